#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

// A picture object shared by reference: a bitmap or an icon (or another kind
// that the drawing code does not support), with its size in HIMETRIC units
// (1/2540 inch) and a handle that identifies it while it lives.
namespace bmi::platform {

enum class PictureType : int { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, EnhancedMetafile = 4 };

class StdPicture {
public:
    StdPicture(PictureType type, QImage image, double dpi = 96.0);

    PictureType type() const { return m_type; }
    // Pixels of a bitmap (RGB32) or an icon (ARGB32 with its transparency).
    const QImage &image() const { return m_image; }
    int widthHimetric() const { return m_widthHimetric; }
    int heightHimetric() const { return m_heightHimetric; }
    // Non-zero and unique among the pictures of this process.
    std::uint32_t handle() const { return m_handle; }
    // Where the picture was loaded from, if anywhere; saved designs refer to
    // pictures by it.
    const QString &source() const { return m_source; }
    void setSource(const QString &source) { m_source = source; }

private:
    PictureType m_type;
    QImage m_image;
    int m_widthHimetric = 0;
    int m_heightHimetric = 0;
    std::uint32_t m_handle = 0;
    QString m_source;
};

using PictureRef = std::shared_ptr<const StdPicture>;

// Loads a picture file: ".ico" files become icons, other images bitmaps.
// Returns null when the file cannot be read.
PictureRef loadPicture(const QString &path);

int pixelsToHimetric(int pixels, double dpi = 96.0);

} // namespace bmi::platform
