#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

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
    // A variant drawn at `scale` times the pixels, for screens of that many
    // device pixels a pixel ("name@2x.bmp" beside "name.bmp"). The picture's
    // size, kind and own pixels stay as they are. Refused (false) unless it
    // is exactly `scale` times the picture's size.
    bool addHighDensityImage(QImage image, int scale);
    // The pixels to draw where each pixel of the picture covers `ratio`
    // device pixels: the variant made for that ratio, else the picture's own
    // pixels enlarged to blocks (no colour blended, so a mask colour stays
    // exact), kept for the next time.
    const QImage &imageForRatio(qreal ratio) const;

    // Where the picture was loaded from, if anywhere; saved designs refer to
    // pictures by it.
    const QString &source() const { return m_source; }
    void setSource(const QString &source) { m_source = source; }

private:
    // Bitmaps are kept as RGB32, icons as ARGB32 with their transparency.
    QImage normalized(QImage image) const;

    struct Variant {
        qreal ratio;
        QImage image;
    };

    PictureType m_type;
    QImage m_image;
    std::vector<Variant> m_highDensity;
    // Enlargements made for ratios without a variant; a deque, so the
    // images handed out stay where they are.
    mutable std::deque<Variant> m_enlarged;
    int m_widthHimetric = 0;
    int m_heightHimetric = 0;
    std::uint32_t m_handle = 0;
    QString m_source;
};

using PictureRef = std::shared_ptr<const StdPicture>;

// Loads a picture file: ".ico" files become icons, other images bitmaps. A
// readable "name@2x.ext" beside "name.ext" of twice its size becomes its
// high-density variant. Returns null when the file cannot be read.
PictureRef loadPicture(const QString &path);

int pixelsToHimetric(int pixels, double dpi = 96.0);

} // namespace bmi::platform
