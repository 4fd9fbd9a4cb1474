#include "platform/FontFaces.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <array>

namespace bmi::platform {

namespace {

struct Fallbacks {
    QLatin1String face;
    std::array<QLatin1String, 1> faces;
};

// Measured against every caption of the four windows at the sizes they ask
// for: DejaVu Sans Condensed keeps the look of the wide humanist faces the
// windows were drawn for and fits every box, where plain DejaVu Sans, the
// system's usual stand-in, cuts the longer links at their right edge.
// MS Sans Serif sets no caption, only where a frame's edge is drawn; it keeps
// the face the system would give it, found here without a search.
constexpr std::array kFreeDesktopFallbacks = {
    Fallbacks{QLatin1String("Verdana"), {QLatin1String("DejaVu Sans Condensed")}},
    Fallbacks{QLatin1String("Tahoma"), {QLatin1String("DejaVu Sans Condensed")}},
    Fallbacks{QLatin1String("MS Sans Serif"), {QLatin1String("DejaVu Sans")}},
};

// Tahoma is Verdana's narrower sibling, so every caption set in Verdana fits
// its box in Tahoma; Microsoft Sans Serif has Tahoma's widths. Both come
// with every Windows and with Wine.
constexpr std::array kWindowsFallbacks = {
    Fallbacks{QLatin1String("Verdana"), {QLatin1String("Tahoma")}},
    Fallbacks{QLatin1String("Tahoma"), {QLatin1String("Microsoft Sans Serif")}},
    Fallbacks{QLatin1String("MS Sans Serif"), {QLatin1String("Microsoft Sans Serif")}},
};

template <std::size_t N>
QString firstInstalled(const std::array<Fallbacks, N> &table, const QString &face,
                       const QStringList &installed) {
    for (const Fallbacks &entry : table) {
        if (face.compare(entry.face, Qt::CaseInsensitive) != 0)
            continue;
        for (QLatin1String fallback : entry.faces) {
            if (installed.contains(fallback, Qt::CaseInsensitive))
                return fallback;
        }
    }
    return face;
}

} // namespace

QString chooseFace(const QString &face, const QStringList &installed, FaceFallbacks fallbacks) {
    if (installed.contains(face, Qt::CaseInsensitive))
        return face;
    return fallbacks == FaceFallbacks::Windows
               ? firstInstalled(kWindowsFallbacks, face, installed)
               : firstInstalled(kFreeDesktopFallbacks, face, installed);
}

QString drawnFace(const QString &face) {
    // One list of families for the whole run: asking the database about one
    // family at a time would have it look up aliases through the system's
    // font configuration each time.
    static const QStringList installed = QFontDatabase::families();
    static QHash<QString, QString> resolved;
    auto it = resolved.constFind(face);
    if (it == resolved.constEnd())
        it = resolved.insert(face, chooseFace(face, installed));
    return *it;
}

QFont faceFont(const QString &face, double points, bool bold, bool italic) {
    QFont font(drawnFace(face));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace bmi::platform
