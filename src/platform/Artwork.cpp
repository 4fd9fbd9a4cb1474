#include "platform/Artwork.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

namespace bmi::platform {

namespace {
const QString kIcon = QStringLiteral(":/icons/bmi.png");
} // namespace

QString doubleSizePath(const QString &path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype slash = path.lastIndexOf(u'/');
    if (dot <= slash + 1)
        return path + QLatin1String("@2x");
    return path.left(dot) + QLatin1String("@2x") + path.mid(dot);
}

QPixmap loadArtwork(const QString &path, qreal devicePixelRatio) {
    if (devicePixelRatio > 1.0) {
        const QString doubled = doubleSizePath(path);
        if (QFile::exists(doubled)) {
            QPixmap pixmap(doubled);
            if (!pixmap.isNull()) {
                pixmap.setDevicePixelRatio(2.0);
                return pixmap;
            }
        }
    }
    return QPixmap(path);
}

QPixmap loadArtwork(const QString &path) {
    return loadArtwork(path, qApp ? qApp->devicePixelRatio() : 1.0);
}

QIcon programIcon() {
    // An icon picks among its pictures by their sizes in pixels and applies
    // the screen's ratio itself; the reader marks the "@2x" file with ratio
    // 2, so both pictures are added at ratio 1.
    QIcon icon;
    for (const QString &path : {kIcon, doubleSizePath(kIcon)}) {
        QImage image(path);
        image.setDevicePixelRatio(1.0);
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

} // namespace bmi::platform
