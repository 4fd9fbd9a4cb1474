#include "controls/button/ButtonPicture.h"

#include <QPainter>

namespace bmi::controls {

using platform::PictureRef;
using platform::PictureType;
using platform::RasterDc;

namespace {

// Hands the copy routine a surface that holds the picture and the source
// offset to read it from.
template <typename Copy>
void withPictureSource(int width, int height, const PictureRef &picture, int sx, int sy,
                       QRgb maskColor, Copy copy) {
    if (!picture ||
        (picture->type() != PictureType::Bitmap && picture->type() != PictureType::Icon))
        throw InvalidPictureError();
    if (picture->type() == PictureType::Bitmap) {
        // The picture's own pixels are only read, never changed.
        QImage pixels = picture->image();
        RasterDc source = RasterDc::lend(pixels);
        copy(source, sx, sy);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    // An icon: drawn over the mask colour, so its transparent parts and its
    // own mask-coloured pixels both show the target.
    RasterDc work = RasterDc::colorBitmap(width, height);
    platform::fillRect(work, {0, 0, width, height}, maskColor);
    {
        QPainter painter(&work.image());
        painter.drawImage(0, 0, picture->image());
    }
    copy(work, 0, 0);
}

} // namespace

void DrawPictureMasked(RasterDc &target, int x, int y, int width, int height,
                       const PictureRef &picture, int sx, int sy, platform::OleColor maskColor,
                       const QPalette &colors) {
    const QRgb mask = platform::translateOleColor(maskColor, colors).rgb();
    withPictureSource(
        width, height, picture, sx, sy, mask, [&](const RasterDc &source, int fromX, int fromY) {
            platform::CopyRectMasked(target, x, y, width, height, source, fromX, fromY, mask);
        });
}

void DrawPictureDisabled(RasterDc &target, int x, int y, int width, int height,
                         const PictureRef &picture, int sx, int sy, platform::OleColor maskColor,
                         platform::OleColor highlightColor, platform::OleColor shadowColor,
                         const QPalette &colors) {
    const QRgb mask = platform::translateOleColor(maskColor, colors).rgb();
    const QRgb highlight = platform::translateOleColor(highlightColor, colors).rgb();
    const QRgb shadow = platform::translateOleColor(shadowColor, colors).rgb();
    withPictureSource(width, height, picture, sx, sy, mask,
                      [&](const RasterDc &source, int fromX, int fromY) {
                          platform::CopyRectEmbossed(target, x, y, width, height, source, fromX,
                                                     fromY, mask, highlight, shadow);
                      });
}

} // namespace bmi::controls
