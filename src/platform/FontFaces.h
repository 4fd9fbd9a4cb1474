#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The faces text is drawn in. The windows name their faces (Verdana, Tahoma,
// MS Sans Serif); a named face that is installed is used as it is, otherwise
// the first installed face of a short list chosen because its widths fit the
// same boxes at the same sizes. Each name is resolved once per run, so the
// toolkit never searches the system again for a face that is not there. It
// chooses faces only, never sizes or styles.
namespace bmi::platform {

// The installed face to draw `face` in: `face` itself where it is installed,
// else its first installed fallback, else `face` (the toolkit's own fallback
// then decides).
QString drawnFace(const QString &face);

// Which fallbacks stand in for a missing face: the free faces of a Linux
// desktop, or the faces every Windows has (a copy of Windows, or Wine, may
// lack Verdana; the system's own font mapper would then draw a serif face
// whose captions run past their boxes).
enum class FaceFallbacks { FreeDesktop, Windows };
#ifdef Q_OS_WIN
inline constexpr FaceFallbacks kSystemFallbacks = FaceFallbacks::Windows;
#else
inline constexpr FaceFallbacks kSystemFallbacks = FaceFallbacks::FreeDesktop;
#endif

// The rule behind drawnFace, given the installed families: `face` where it
// is among them, else its first fallback that is, else `face`.
QString chooseFace(const QString &face, const QStringList &installed,
                   FaceFallbacks fallbacks = kSystemFallbacks);

// A font of `face`, resolved as drawnFace does, at `points` in the given style.
QFont faceFont(const QString &face, double points, bool bold = false, bool italic = false);

} // namespace bmi::platform
