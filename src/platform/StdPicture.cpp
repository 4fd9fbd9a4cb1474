/*
 * Builds picture objects from files or images and finds the pixels to draw for a screen ratio. The
 * constructor converts the pixels to the format of the picture's type and derives the HIMETRIC
 * size; loadPicture then adds a double-size variant where one fits. imageForRatio looks among the
 * variants first, then among enlargements it made before, and makes one only when both lack the
 * ratio.
 */
#include "platform/StdPicture.h"

#include "platform/Artwork.h"

#include <QFileInfo>
#include <QImageReader>

#include <atomic>
#include <cmath>

namespace bmi::platform {

namespace {
std::uint32_t nextHandle() {
    static std::atomic<std::uint32_t> counter{0x1000};
    // Steps of 4 from 0x1000 make the first handle 0x1004; the atomic add keeps handles distinct
    // across threads.
    return counter.fetch_add(4) + 4;
}
} // namespace

int pixelsToHimetric(int pixels, double dpi) {
    // At 96 dpi, 96 pixels give 2540 and 1 pixel gives 26 (26.46 rounded).
    return static_cast<int>(std::lround(pixels * 2540.0 / dpi));
}

// normalized() reads m_type, so m_type has to stay declared before m_image.
StdPicture::StdPicture(PictureType type, QImage image, double dpi)
    : m_type(type), m_image(normalized(std::move(image))), m_handle(nextHandle()) {
    if (!m_image.isNull()) {
        m_widthHimetric = pixelsToHimetric(m_image.width(), dpi);
        m_heightHimetric = pixelsToHimetric(m_image.height(), dpi);
    }
}

QImage StdPicture::normalized(QImage image) const {
    if (image.isNull())
        return image;
    if (m_type == PictureType::Bitmap && image.format() != QImage::Format_RGB32)
        return image.convertToFormat(QImage::Format_RGB32);
    if (m_type == PictureType::Icon && image.format() != QImage::Format_ARGB32)
        return image.convertToFormat(QImage::Format_ARGB32);
    return image;
}

bool StdPicture::addHighDensityImage(QImage image, int scale) {
    if (m_image.isNull() || scale < 2 || image.size() != m_image.size() * scale)
        return false;
    m_highDensity.push_back({qreal(scale), normalized(std::move(image))});
    m_enlarged.clear();
    return true;
}

const QImage &StdPicture::imageForRatio(qreal ratio) const {
    if (ratio == 1 || m_image.isNull())
        return m_image;
    for (const Variant &v : m_highDensity)
        if (v.ratio == ratio)
            return v.image;
    for (const Variant &v : m_enlarged)
        if (v.ratio == ratio)
            return v.image;
    // Halves round away from zero: 10 pixels at ratio 1.25 become 13.
    const QSize size(static_cast<int>(std::lround(m_image.width() * ratio)),
                     static_cast<int>(std::lround(m_image.height() * ratio)));
    m_enlarged.push_back(
        {ratio, m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)});
    return m_enlarged.back().image;
}

PictureRef loadPicture(const QString &path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    const bool icon = path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive);
    auto picture = std::make_shared<StdPicture>(icon ? PictureType::Icon : PictureType::Bitmap,
                                                std::move(image));
    picture->setSource(path);
    const QString dense = doubleSizePath(path);
    // An unreadable file gives a null image, which the size check refuses, and the picture stays
    // usable without a variant.
    if (QFileInfo::exists(dense))
        picture->addHighDensityImage(QImageReader(dense).read(), 2);
    return picture;
}

} // namespace bmi::platform
