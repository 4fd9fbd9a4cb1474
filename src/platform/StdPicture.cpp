#include "platform/StdPicture.h"

#include <QImageReader>

#include <atomic>
#include <cmath>

namespace bmi::platform {

namespace {
std::uint32_t nextHandle() {
    static std::atomic<std::uint32_t> counter{0x1000};
    return counter.fetch_add(4) + 4;
}
} // namespace

int pixelsToHimetric(int pixels, double dpi) {
    return static_cast<int>(std::lround(pixels * 2540.0 / dpi));
}

StdPicture::StdPicture(PictureType type, QImage image, double dpi)
    : m_type(type), m_image(std::move(image)), m_handle(nextHandle()) {
    if (!m_image.isNull()) {
        if (m_type == PictureType::Bitmap && m_image.format() != QImage::Format_RGB32)
            m_image = m_image.convertToFormat(QImage::Format_RGB32);
        else if (m_type == PictureType::Icon && m_image.format() != QImage::Format_ARGB32)
            m_image = m_image.convertToFormat(QImage::Format_ARGB32);
        m_widthHimetric = pixelsToHimetric(m_image.width(), dpi);
        m_heightHimetric = pixelsToHimetric(m_image.height(), dpi);
    }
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
    return picture;
}

} // namespace bmi::platform
