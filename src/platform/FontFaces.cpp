#include "platform/FontFaces.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <array>

namespace bmi::platform {

#ifndef Q_OS_WIN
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
constexpr std::array kFallbacks = {
    Fallbacks{QLatin1String("Verdana"), {QLatin1String("DejaVu Sans Condensed")}},
    Fallbacks{QLatin1String("Tahoma"), {QLatin1String("DejaVu Sans Condensed")}},
    Fallbacks{QLatin1String("MS Sans Serif"), {QLatin1String("DejaVu Sans")}},
};

} // namespace

QString chooseFace(const QString &face, const QStringList &installed) {
    if (installed.contains(face, Qt::CaseInsensitive))
        return face;
    for (const Fallbacks &entry : kFallbacks) {
        if (face.compare(entry.face, Qt::CaseInsensitive) != 0)
            continue;
        for (QLatin1String fallback : entry.faces) {
            if (installed.contains(fallback, Qt::CaseInsensitive))
                return fallback;
        }
    }
    return face;
}
#endif

QString drawnFace(const QString &face) {
#ifdef Q_OS_WIN
    // Windows has every face the windows name, and its own font mapper
    // stands in for one a user has removed.
    return face;
#else
    // One list of families for the whole run: asking the database about one
    // family at a time would have it look up aliases through the system's
    // font configuration each time.
    static const QStringList installed = QFontDatabase::families();
    static QHash<QString, QString> resolved;
    auto it = resolved.constFind(face);
    if (it == resolved.constEnd())
        it = resolved.insert(face, chooseFace(face, installed));
    return *it;
#endif
}

QFont faceFont(const QString &face, double points, bool bold, bool italic) {
    QFont font(drawnFace(face));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace bmi::platform
