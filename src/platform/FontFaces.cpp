#include "platform/FontFaces.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <array>

#ifdef Q_OS_WIN
#include <windows.h>

#include <algorithm>
#include <string>
#endif

namespace bmi::platform {

namespace {

struct Fallbacks {
    QLatin1String face;
    std::array<QLatin1String, 2> faces;
};

// Measured against every caption of the four windows at the sizes they ask
// for: DejaVu Sans Condensed keeps the look of the wide humanist faces the
// windows were drawn for and fits every box, where plain DejaVu Sans, the
// system's usual stand-in, cuts the longer links at their right edge.
// MS Sans Serif sets no caption, only where a frame's edge is drawn; it keeps
// the face the system would give it, found here without a search.
constexpr std::array kFreeDesktopFallbacks = {
    Fallbacks{QLatin1String("Verdana"), {QLatin1String("DejaVu Sans Condensed"), {}}},
    Fallbacks{QLatin1String("Tahoma"), {QLatin1String("DejaVu Sans Condensed"), {}}},
    Fallbacks{QLatin1String("MS Sans Serif"), {QLatin1String("DejaVu Sans"), {}}},
};

// Tahoma is Verdana's narrower sibling, so every caption set in Verdana fits
// its box in Tahoma; Microsoft Sans Serif has Tahoma's widths. Both come
// with Windows. A Wine without its own fonts draws the host's: there the
// free desktop's stand-in serves as it does on Linux.
constexpr std::array kWindowsFallbacks = {
    Fallbacks{QLatin1String("Verdana"),
              {QLatin1String("Tahoma"), QLatin1String("DejaVu Sans Condensed")}},
    Fallbacks{QLatin1String("Tahoma"),
              {QLatin1String("Microsoft Sans Serif"), QLatin1String("DejaVu Sans Condensed")}},
    Fallbacks{QLatin1String("MS Sans Serif"),
              {QLatin1String("Microsoft Sans Serif"), QLatin1String("DejaVu Sans")}},
};

template <std::size_t N>
QString firstInstalled(const std::array<Fallbacks, N> &table, const QString &face,
                       const QStringList &installed) {
    for (const Fallbacks &entry : table) {
        if (face.compare(entry.face, Qt::CaseInsensitive) != 0)
            continue;
        for (QLatin1String fallback : entry.faces) {
            if (!fallback.isEmpty() && installed.contains(fallback, Qt::CaseInsensitive))
                return fallback;
        }
    }
    return face;
}

#ifdef Q_OS_WIN
// Whether Windows draws `name` in that face itself: the face its font mapper
// selects for the name, as the system reports it. Neither the toolkit's list
// of families nor its font information is proof: under Wine both name
// Verdana, which Wine lacks, and the text comes out in a serif face.
bool drawnAsItself(const QString &name) {
    LOGFONTW wanted{};
    wanted.lfHeight = -11;
    wanted.lfCharSet = DEFAULT_CHARSET;
    const std::wstring wide = name.left(LF_FACESIZE - 1).toStdWString();
    std::copy(wide.begin(), wide.end(), wanted.lfFaceName);
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectW(&wanted);
    wchar_t selected[LF_FACESIZE] = {};
    if (dc && font) {
        HGDIOBJ previous = SelectObject(dc, font);
        GetTextFaceW(dc, LF_FACESIZE, selected);
        SelectObject(dc, previous);
    }
    if (font)
        DeleteObject(font);
    if (dc)
        DeleteDC(dc);
    return name.compare(QString::fromWCharArray(selected), Qt::CaseInsensitive) == 0;
}

// The faces of the table that Windows draws as themselves.
QStringList facesDrawnAsThemselves() {
    QStringList drawn;
    for (const Fallbacks &entry : kWindowsFallbacks) {
        QStringList names{entry.face};
        for (QLatin1String fallback : entry.faces) {
            if (!fallback.isEmpty())
                names.append(fallback);
        }
        for (const QString &name : names) {
            if (!drawn.contains(name, Qt::CaseInsensitive) && drawnAsItself(name))
                drawn.append(name);
        }
    }
    return drawn;
}
#endif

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
#ifdef Q_OS_WIN
    static const QStringList installed = facesDrawnAsThemselves();
#else
    static const QStringList installed = QFontDatabase::families();
#endif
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
