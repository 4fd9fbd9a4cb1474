#include "platform/Raster.h"

#include "platform/OleColor.h"
#include "platform/RasterDirect.h"
#include "platform/RasterPixels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bmi::platform {

using namespace pixels;

namespace {

QImage newMonoImage(int width, int height, QRgb color0, QRgb color1) {
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_Mono);
    image.setColorTable({color0 | kOpaque, color1 | kOpaque});
    image.fill(0);
    return image;
}

// The colour a source pixel stands for when it is copied into a colour
// image whose context is `target`.
QRgb colorOf(const RasterDc &source, int x, int y, const RasterDc &target) {
    const QImage &image = source.image();
    if (!source.isMono())
        return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] | kOpaque;
    const int bit = image.pixelIndex(x, y);
    if (source.isDibSection())
        return image.color(bit) | kOpaque;
    return bit ? target.backColor() : target.textColor();
}

// The bit a source pixel becomes when it is copied into a one-bit image.
int bitOf(const RasterDc &source, int x, int y, const RasterDc &target) {
    if (source.isMono() && !source.isDibSection() && !target.isDibSection())
        return source.image().pixelIndex(x, y);
    // A colour, or the colour a DIB section's bit stands for.
    const QRgb color = source.isMono() ? source.image().color(source.image().pixelIndex(x, y))
                                       : colorOf(source, x, y, target);
    if (target.isDibSection()) {
        const QImage &t = target.image();
        return squaredDistance(color, t.color(1)) < squaredDistance(color, t.color(0)) ? 1 : 0;
    }
    return sameColor(color, source.backColor()) ? 1 : 0;
}

std::uint32_t combine(std::uint32_t src, std::uint32_t dst, RasterOp op) {
    switch (op) {
    case RasterOp::SrcCopy:
        return src;
    case RasterOp::SrcAnd:
        return src & dst;
    case RasterOp::SrcPaint:
        return src | dst;
    case RasterOp::DestAndNotSrc:
        return dst & ~src;
    }
    return dst;
}

} // namespace

RasterDc::RasterDc(QImage owned, bool dibSection)
    : m_own(std::move(owned)), m_image(&m_own), m_dibSection(dibSection) {}

RasterDc RasterDc::colorBitmap(int width, int height) {
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.fill(kBlack);
    return RasterDc(std::move(image), false);
}

RasterDc RasterDc::monoBitmap(int width, int height) {
    return RasterDc(newMonoImage(width, height, kBlack, kWhite), false);
}

RasterDc RasterDc::monoDibSection(int width, int height, QRgb color0, QRgb color1) {
    return RasterDc(newMonoImage(width, height, color0, color1), true);
}

void RasterDc::setDibColorTable(QRgb color0, QRgb color1) {
    if (m_dibSection)
        m_image->setColorTable({color0 | kOpaque, color1 | kOpaque});
}

void bitBlt(RasterDc &target, int x, int y, int width, int height, const RasterDc &source, int sx,
            int sy, RasterOp op) {
    QImage &dst = target.image();
    const QImage &src = source.image();
    // Only the part that lies inside both images takes part.
    const int i0 = std::max({0, -x, -sx});
    const int j0 = std::max({0, -y, -sy});
    const int i1 = std::min({width, dst.width() - x, src.width() - sx});
    const int j1 = std::min({height, dst.height() - y, src.height() - sy});
    if (i0 >= i1 || j0 >= j1)
        return;
    for (int j = j0; j < j1; ++j) {
        for (int i = i0; i < i1; ++i) {
            if (target.isMono()) {
                const int s = bitOf(source, sx + i, sy + j, target);
                const int d = dst.pixelIndex(x + i, y + j);
                dst.setPixel(x + i, y + j, combine(s, d, op) & 1u);
            } else {
                auto *line = reinterpret_cast<QRgb *>(dst.scanLine(y + j));
                const QRgb s = colorOf(source, sx + i, sy + j, target);
                line[x + i] = (combine(s, line[x + i], op) & kRgbMask) | kOpaque;
            }
        }
    }
}

void fillRect(RasterDc &dc, const PixelRect &rect, QRgb color) {
    QImage &image = dc.image();
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, image.width());
    const int bottom = std::min(rect.bottom, image.height());
    if (left >= right || top >= bottom)
        return;
    if (dc.isMono()) {
        const uint bit = sameColor(color, image.color(1)) ? 1 : 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                image.setPixel(x, y, bit);
        return;
    }
    // Rows found from the first: scanLine checks for sharing on every call.
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = top; y < bottom; ++y) {
        auto *line = reinterpret_cast<QRgb *>(bits + y * stride);
        std::fill(line + left, line + right, color | kOpaque);
    }
}

void CopyRectMasked(RasterDc &target, int x, int y, int width, int height, const RasterDc &source,
                    int sx, int sy, QRgb maskColor) {
    if (width <= 0 || height <= 0)
        return;
    // The chain below is the reference; where the direct path serves, it
    // draws the same pixels without the intermediate bitmaps.
    if (direct::serves(target, source)) {
        direct::copyMasked(target, x, y, width, height, source, sx, sy, maskColor);
        return;
    }
    // B: what the target shows under the rectangle.
    RasterDc background = RasterDc::colorBitmap(width, height);
    bitBlt(background, 0, 0, width, height, target, x, y);
    // P: the source block in colour; a one-bit source expands with the
    // source's own colours.
    RasterDc picture = RasterDc::colorBitmap(width, height);
    picture.setBackColor(source.backColor());
    picture.setTextColor(source.textColor());
    bitBlt(picture, 0, 0, width, height, source, sx, sy);
    // K: 1 where P has the mask colour.
    RasterDc mask = RasterDc::monoBitmap(width, height);
    picture.setBackColor(maskColor);
    picture.setTextColor(kWhite);
    bitBlt(mask, 0, 0, width, height, picture, 0, 0);
    // P black where masked; B black where not.
    picture.setTextColor(kBlack);
    picture.setBackColor(kWhite);
    bitBlt(picture, 0, 0, width, height, mask, 0, 0, RasterOp::DestAndNotSrc);
    bitBlt(background, 0, 0, width, height, mask, 0, 0, RasterOp::SrcAnd);
    bitBlt(background, 0, 0, width, height, picture, 0, 0, RasterOp::SrcPaint);
    bitBlt(target, x, y, width, height, background, 0, 0);
}

bool isDarkColor(QRgb color) {
    return squaredDistance(color, kBlack) < squaredDistance(color, kWhite);
}

void CopyRectEmbossed(RasterDc &target, int x, int y, int width, int height, const RasterDc &source,
                      int sx, int sy, QRgb maskColor, QRgb highlight, QRgb shadow) {
    if (width <= 0 || height <= 0)
        return;
    if (direct::serves(target, source)) {
        direct::copyEmbossed(target, x, y, width, height, source, sx, sy, maskColor, highlight,
                             shadow);
        return;
    }
    // D: 0 at the dark pixels, 1 at the light ones; masked pixels arrive as
    // white.
    RasterDc dark = RasterDc::monoDibSection(width, height, kBlack, kWhite);
    if (sameColor(maskColor, kWhite)) {
        bitBlt(dark, 0, 0, width, height, source, sx, sy);
    } else {
        RasterDc work = RasterDc::colorBitmap(width, height);
        fillRect(work, {0, 0, width, height}, kWhite);
        CopyRectMasked(work, 0, 0, width, height, source, sx, sy, maskColor);
        bitBlt(dark, 0, 0, width, height, work, 0, 0);
    }
    // R: the target's own pixels, drawn over and copied back at the end.
    RasterDc result = RasterDc::colorBitmap(width, height);
    bitBlt(result, 0, 0, width, height, target, x, y);
    // A colour that is neither of the two drawn, left out as transparent.
    QRgb key = kBlack;
    for (QRgb candidate : {kBlack, qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        if (!sameColor(candidate, shadow) && !sameColor(candidate, highlight)) {
            key = candidate;
            break;
        }
    }
    // With the table swapped a dark pixel reads as white, so S is 1 exactly
    // at the dark pixels.
    dark.setDibColorTable(kWhite, kBlack);
    RasterDc silhouette = RasterDc::monoBitmap(width, height);
    bitBlt(silhouette, 0, 0, width, height, dark, 0, 0);

    silhouette.setBackColor(highlight);
    silhouette.setTextColor(key);
    CopyRectMasked(result, 1, 1, width, height, silhouette, 0, 0, key);
    silhouette.setBackColor(shadow);
    silhouette.setTextColor(key);
    CopyRectMasked(result, 0, 0, width, height, silhouette, 0, 0, key);

    bitBlt(target, x, y, width, height, result, 0, 0);
}

namespace {

// System colour indexes of the edge tables; -1 draws nothing.
constexpr int kLight = 22;     // 3-D light
constexpr int kHighlight = 20; // button highlight
constexpr int kShadow = 16;    // button shadow
constexpr int kDark = 21;      // 3-D dark shadow
constexpr int kNone = -1;

// Indexed by the border kind: one row per inner kind (none, raised, sunken,
// both), one column per outer kind. The colour of each of the four lines the
// platform draws.
using EdgeTable = std::array<int, 16>;
// clang-format off
constexpr EdgeTable kLtInnerNormal = {
    kNone,  kNone,      kNone,      kNone,
    kNone,  kHighlight, kHighlight, kNone,
    kNone,  kDark,      kDark,      kNone,
    kNone,  kNone,      kNone,      kNone};
constexpr EdgeTable kLtOuterNormal = {
    kNone,      kLight, kShadow, kNone,
    kHighlight, kLight, kShadow, kNone,
    kDark,      kLight, kShadow, kNone,
    kNone,      kLight, kShadow, kNone};
constexpr EdgeTable kRbInnerNormal = {
    kNone,  kNone,   kNone,   kNone,
    kNone,  kShadow, kShadow, kNone,
    kNone,  kLight,  kLight,  kNone,
    kNone,  kNone,   kNone,   kNone};
constexpr EdgeTable kRbOuterNormal = {
    kNone,   kDark, kHighlight, kNone,
    kShadow, kDark, kHighlight, kNone,
    kLight,  kDark, kHighlight, kNone,
    kNone,   kDark, kHighlight, kNone};
// Soft edges change only the top-left lines.
constexpr EdgeTable kLtInnerSoft = {
    kNone,  kNone,   kNone,   kNone,
    kNone,  kLight,  kLight,  kNone,
    kNone,  kShadow, kShadow, kNone,
    kNone,  kNone,   kNone,   kNone};
constexpr EdgeTable kLtOuterSoft = {
    kNone,   kHighlight, kDark, kNone,
    kLight,  kHighlight, kDark, kNone,
    kShadow, kHighlight, kDark, kNone,
    kNone,   kHighlight, kDark, kNone};
// clang-format on

// Control pixels to the device pixels they cover.
int toDevice(int v, qreal scale) {
    return static_cast<int>(std::lround(v * scale));
}

PixelRect toDevice(const PixelRect &r, qreal scale) {
    return {toDevice(r.left, scale), toDevice(r.top, scale), toDevice(r.right, scale),
            toDevice(r.bottom, scale)};
}

// A one-pixel line from (x0, y0) up to but not including (x1, y1); the
// lines here are horizontal or vertical.
void line(RasterDc &dc, int x0, int y0, int x1, int y1, int colorIndex, const QPalette &colors) {
    if (colorIndex == kNone)
        return;
    const QRgb color = translateOleColor(systemColor(colorIndex), colors).rgb();
    if (y0 == y1)
        fillRect(dc, toDevice({std::min(x0, x1), y0, std::max(x0, x1), y0 + 1}, dc.scale()), color);
    else
        fillRect(dc, toDevice({x0, std::min(y0, y1), x0 + 1, std::max(y0, y1)}, dc.scale()), color);
}

} // namespace

void drawEdge(RasterDc &dc, const PixelRect &rect, unsigned edge, unsigned flags,
              const QPalette &colors) {
    const unsigned kind = edge & 0x0Fu;
    const bool soft = (flags & BfSoft) != 0;
    const int ltInner = soft ? kLtInnerSoft[kind] : kLtInnerNormal[kind];
    const int ltOuter = soft ? kLtOuterSoft[kind] : kLtOuterNormal[kind];
    const int rbInner = kRbInnerNormal[kind];
    const int rbOuter = kRbOuterNormal[kind];
    const bool left = flags & BfLeft;
    const bool top = flags & BfTop;
    const bool right = flags & BfRight;
    const bool bottom = flags & BfBottom;
    // The inner lines stop short of a corner where both of its sides are
    // drawn.
    const int ltPlus = left && top ? 1 : 0;
    const int rtPlus = right && top ? 1 : 0;
    const int lbPlus = left && bottom ? 1 : 0;
    const int rbPlus = right && bottom ? 1 : 0;
    const PixelRect r = rect;

    if (top)
        line(dc, r.left, r.top, r.right, r.top, ltOuter, colors);
    if (left)
        line(dc, r.left, r.top, r.left, r.bottom, ltOuter, colors);
    if (bottom)
        line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, rbOuter, colors);
    if (right)
        line(dc, r.right - 1, r.top, r.right - 1, r.bottom, rbOuter, colors);

    if (top)
        line(dc, r.left + ltPlus, r.top + 1, r.right - rtPlus, r.top + 1, ltInner, colors);
    if (left)
        line(dc, r.left + 1, r.top + ltPlus, r.left + 1, r.bottom - lbPlus, ltInner, colors);
    if (bottom)
        line(dc, r.left + lbPlus, r.bottom - 2, r.right - rbPlus, r.bottom - 2, rbInner, colors);
    if (right)
        line(dc, r.right - 2, r.top + rtPlus, r.right - 2, r.bottom - rbPlus, rbInner, colors);
}

void drawFocusRect(RasterDc &dc, const PixelRect &rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    QImage &image = dc.image();
    const qreal scale = dc.scale();
    auto invertPixel = [&image](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return;
        if (image.format() == QImage::Format_Mono) {
            image.setPixel(x, y, image.pixelIndex(x, y) ^ 1);
            return;
        }
        auto *p = reinterpret_cast<QRgb *>(image.scanLine(y)) + x;
        *p = (*p ^ kRgbMask) | kOpaque;
    };
    // A control pixel: the device pixels it covers.
    auto invert = [&](int x, int y) {
        if ((x + y) % 2 != 0)
            return;
        for (int j = toDevice(y, scale); j < toDevice(y + 1, scale); ++j)
            for (int i = toDevice(x, scale); i < toDevice(x + 1, scale); ++i)
                invertPixel(i, j);
    };
    // Each outline pixel once, so corners are not inverted twice.
    for (int x = rect.left; x < rect.right; ++x) {
        invert(x, rect.top);
        if (rect.bottom - 1 != rect.top)
            invert(x, rect.bottom - 1);
    }
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        invert(rect.left, y);
        if (rect.right - 1 != rect.left)
            invert(rect.right - 1, y);
    }
}

} // namespace bmi::platform
