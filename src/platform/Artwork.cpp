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

QIcon programIcon(qreal devicePixelRatio) {
    // An icon picks among its pictures by their sizes in pixels and applies
    // the screen's ratio itself; the reader marks the "@2x" file with ratio
    // 2, so each picture is added at ratio 1.
    QIcon icon;
    const auto add = [&icon](const QString &path) {
        QImage image(path);
        image.setDevicePixelRatio(1.0);
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    };
    add(kIcon);
    // Decoding the larger picture costs more than the whole icon at start-up;
    // only a screen that draws at more than one pixel per pixel needs it.
    if (devicePixelRatio > 1.0)
        add(doubleSizePath(kIcon));
    return icon;
}

QIcon programIcon() {
    return programIcon(qApp ? qApp->devicePixelRatio() : 1.0);
}

} // namespace bmi::platform
