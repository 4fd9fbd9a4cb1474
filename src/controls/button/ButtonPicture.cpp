#include "controls/button/ButtonPicture.h"

#include <QPainter>

#include <cmath>

namespace bmi::controls {

using platform::PictureRef;
using platform::PictureType;
using platform::RasterDc;

namespace {

// Control pixels to the device pixels of a surface `scale` times as dense.
int toDevice(int v, qreal scale) {
    return static_cast<int>(std::lround(v * scale));
}

// Hands the copy routine a surface that holds the picture, the source offset
// to read it from and the target block, all in the target's device pixels.
// On a denser surface the picture's high-density pixels are used where it
// has them, and the block is as many device pixels as the control pixels it
// covers.
template <typename Copy>
void withPictureSource(RasterDc &target, int x, int y, int width, int height,
                       const PictureRef &picture, int sx, int sy, QRgb maskColor, Copy copy) {
    if (!picture ||
        (picture->type() != PictureType::Bitmap && picture->type() != PictureType::Icon))
        throw InvalidPictureError();
    const qreal scale = target.scale();
    const QRect block(toDevice(x, scale), toDevice(y, scale), toDevice(width, scale),
                      toDevice(height, scale));
    const QImage &pixels = picture->imageForRatio(scale);
    if (picture->type() == PictureType::Bitmap) {
        // The picture's own pixels are only read, never changed.
        QImage shared = pixels;
        RasterDc source = RasterDc::lend(shared);
        copy(source, block, toDevice(sx, scale), toDevice(sy, scale));
        return;
    }
    if (block.width() <= 0 || block.height() <= 0)
        return;
    // An icon: drawn over the mask colour, so its transparent parts and its
    // own mask-coloured pixels both show the target.
    RasterDc work = RasterDc::colorBitmap(block.width(), block.height());
    platform::fillRect(work, {0, 0, block.width(), block.height()}, maskColor);
    {
        QPainter painter(&work.image());
        painter.drawImage(0, 0, pixels);
    }
    copy(work, block, 0, 0);
}

} // namespace

void DrawPictureMasked(RasterDc &target, int x, int y, int width, int height,
                       const PictureRef &picture, int sx, int sy, platform::OleColor maskColor,
                       const QPalette &colors) {
    const QRgb mask = platform::translateOleColor(maskColor, colors).rgb();
    withPictureSource(target, x, y, width, height, picture, sx, sy, mask,
                      [&](const RasterDc &source, const QRect &block, int fromX, int fromY) {
                          platform::CopyRectMasked(target, block.x(), block.y(), block.width(),
                                                   block.height(), source, fromX, fromY, mask);
                      });
}

void DrawPictureDisabled(RasterDc &target, int x, int y, int width, int height,
                         const PictureRef &picture, int sx, int sy, platform::OleColor maskColor,
                         platform::OleColor highlightColor, platform::OleColor shadowColor,
                         const QPalette &colors) {
    const QRgb mask = platform::translateOleColor(maskColor, colors).rgb();
    const QRgb highlight = platform::translateOleColor(highlightColor, colors).rgb();
    const QRgb shadow = platform::translateOleColor(shadowColor, colors).rgb();
    withPictureSource(target, x, y, width, height, picture, sx, sy, mask,
                      [&](const RasterDc &source, const QRect &block, int fromX, int fromY) {
                          platform::CopyRectEmbossed(target, block.x(), block.y(), block.width(),
                                                     block.height(), source, fromX, fromY, mask,
                                                     highlight, shadow);
                      });
}

} // namespace bmi::controls
