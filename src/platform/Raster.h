#pragma once

#include <QImage>
#include <QPalette>
#include <QRgb>

#include <cstdint>

// The raster operations the custom-drawn controls use, over QImage: device
// contexts (an image and the two colours that copies between one-bit and
// colour images use), block transfers with a few raster operations, solid
// fills, edges and focus rectangles as the platform draws them, and the
// masked and embossed copies built on them. Pixel-exact and free of any
// window, so it runs without a screen.
//
// Colour images are QImage::Format_RGB32; one-bit images are Format_Mono.
// Everything is true colour: there are no palettes to select or realise.
namespace bmi::platform {

// A rectangle as the platform gives it: right and bottom are exclusive.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PixelRect &) const = default;
};

// A device context. It either draws on an image that the caller keeps
// (`lend`) or owns a new bitmap of its own (`colorBitmap`, `monoBitmap`,
// `monoDibSection`). Not copyable: a context is made for one call.
//
// A one-bit bitmap's bits mean nothing by themselves: copied to a colour
// image a 1 takes the destination's background colour and a 0 its text
// colour, and a colour copied into it gives 1 where it equals the source's
// background colour. A one-bit DIB section instead means the colours of its
// two-entry table, and a colour copied into it becomes the nearer entry.
class RasterDc {
public:
    static RasterDc lend(QImage &image, qreal scale = 1) { return RasterDc(&image, scale); }
    // A new width x height colour bitmap, black, as a fresh bitmap is.
    static RasterDc colorBitmap(int width, int height);
    // A new width x height one-bit bitmap, all bits 0.
    static RasterDc monoBitmap(int width, int height);
    // A new width x height one-bit DIB section with the colour table
    // [color0, color1], all bits 0.
    static RasterDc monoDibSection(int width, int height, QRgb color0, QRgb color1);

    RasterDc(const RasterDc &) = delete;
    RasterDc &operator=(const RasterDc &) = delete;

    QImage &image() { return *m_image; }
    const QImage &image() const { return *m_image; }
    bool isMono() const { return m_image->format() == QImage::Format_Mono; }
    bool isDibSection() const { return m_dibSection; }

    // The colours of a fresh context: background white, text black.
    QRgb backColor() const { return m_backColor; }
    void setBackColor(QRgb color) { m_backColor = color | 0xFF000000u; }
    QRgb textColor() const { return m_textColor; }
    void setTextColor(QRgb color) { m_textColor = color | 0xFF000000u; }

    // SetDIBColorTable: new meaning for the bits of a DIB section.
    void setDibColorTable(QRgb color0, QRgb color1);

    // Device pixels per control pixel, 1 unless lent with another. On a
    // denser surface drawEdge and drawFocusRect take control pixels and draw
    // each as a block of device pixels; block transfers and fills count
    // device pixels whatever the scale.
    qreal scale() const { return m_scale; }

private:
    RasterDc(QImage *lent, qreal scale) : m_image(lent), m_scale(scale) {}
    RasterDc(QImage owned, bool dibSection);

    QImage m_own;
    QImage *m_image = nullptr;
    bool m_dibSection = false;
    QRgb m_backColor = 0xFFFFFFFFu;
    QRgb m_textColor = 0xFF000000u;
    qreal m_scale = 1;
};

// The raster operations in use, by their platform codes.
enum class RasterOp : std::uint32_t {
    SrcCopy = 0x00CC0020,       // source
    SrcAnd = 0x008800C6,        // source AND destination
    SrcPaint = 0x00EE0086,      // source OR destination
    DestAndNotSrc = 0x00220326, // destination AND NOT source
};

// BitBlt: combines the width x height block of `source` at (sx, sy) into
// `target` at (x, y). Pixels that fall outside the target are dropped; where
// the block reaches outside the source the target keeps its pixel. Colours
// cross between one-bit and colour images as RasterDc describes.
void bitBlt(RasterDc &target, int x, int y, int width, int height, const RasterDc &source, int sx,
            int sy, RasterOp op = RasterOp::SrcCopy);

// A solid fill of [left, right) x [top, bottom), clipped to the image.
void fillRect(RasterDc &dc, const PixelRect &rect, QRgb color);

// Target pixel (x + i, y + j) becomes source pixel (sx + i, sy + j), except
// where that source pixel is exactly `maskColor`: there the target keeps its
// own pixel. The comparison is made after the source is copied into a colour
// image, so a one-bit source compares its expanded colours.
void CopyRectMasked(RasterDc &target, int x, int y, int width, int height, const RasterDc &source,
                    int sx, int sy, QRgb maskColor);

// The embossed silhouette of the source block's dark pixels over the
// target's own pixels: every dark pixel is drawn in `shadow`, every pixel
// one to the right and one down of a dark pixel that is not itself dark in
// `highlight`, clipped to the block. Pixels of `maskColor` and light pixels
// are never dark; the source's own colours are never drawn.
void CopyRectEmbossed(RasterDc &target, int x, int y, int width, int height, const RasterDc &source,
                      int sx, int sy, QRgb maskColor, QRgb highlight, QRgb shadow);

// Whether a colour lies nearer black than white (the reduction a two-colour
// black-and-white image applies).
bool isDarkColor(QRgb color);

// DrawEdge's border kinds and flags.
enum EdgeFlag : unsigned {
    BdrRaisedOuter = 0x0001,
    BdrSunkenOuter = 0x0002,
    BdrRaisedInner = 0x0004,
    BdrSunkenInner = 0x0008,
    EdgeRaised = BdrRaisedOuter | BdrRaisedInner,
    EdgeSunken = BdrSunkenOuter | BdrSunkenInner,
    EdgeEtched = BdrSunkenOuter | BdrRaisedInner,
    EdgeBump = BdrRaisedOuter | BdrSunkenInner,

    BfLeft = 0x0001,
    BfTop = 0x0002,
    BfRight = 0x0004,
    BfBottom = 0x0008,
    BfRect = BfLeft | BfTop | BfRight | BfBottom,
    BfSoft = 0x1000,
};

// DrawEdge: one-pixel lines along the chosen sides of `rect`, an outer line
// for the outer border kind and an inner one, one pixel in, for the inner
// kind, in the system 3-D colours (translated through `colors`). The
// top-left lines are drawn first, so the bottom-left and top-right corners
// take the bottom-right colour. Flat, mono, middle, adjust and diagonal
// edges are not supported.
void drawEdge(RasterDc &dc, const PixelRect &rect, unsigned edge, unsigned flags,
              const QPalette &colors);

// DrawFocusRect: inverts every other pixel of the rectangle's one-pixel
// outline, those whose x + y is even. An empty or inverted rectangle draws
// nothing. Drawing the same rectangle twice restores the pixels.
void drawFocusRect(RasterDc &dc, const PixelRect &rect);

} // namespace bmi::platform
