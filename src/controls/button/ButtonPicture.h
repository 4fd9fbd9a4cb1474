#pragma once

#include "platform/OleColor.h"
#include "platform/Raster.h"
#include "platform/StdPicture.h"

#include <QPalette>

#include <stdexcept>

namespace bmi::controls {

// Run-time error 481: a picture that is absent or of a kind the drawing does
// not support (anything but a bitmap or an icon).
class InvalidPictureError : public std::runtime_error {
public:
    static constexpr int kNumber = 481;
    InvalidPictureError() : std::runtime_error("Invalid picture") {}
    int number() const { return kNumber; }
};

// Draws `picture` at (x, y), width x height, with every pixel of `maskColor`
// left out so the target shows through. A bitmap is read from (sx, sy); an
// icon is first drawn at its own size onto a width x height image filled
// with the mask colour, read from (0, 0). Colours are OLE colours, system
// colours looked up in `colors`. Positions and sizes are control pixels: on
// a denser target (RasterDc::scale) the picture is drawn at the target's own
// resolution, from its high-density pixels where it has them. Throws
// InvalidPictureError before drawing anything for an absent or unsupported
// picture.
void DrawPictureMasked(platform::RasterDc &target, int x, int y, int width, int height,
                       const platform::PictureRef &picture, int sx, int sy,
                       platform::OleColor maskColor, const QPalette &colors);

// The same source as DrawPictureMasked, drawn as the embossed silhouette of
// its dark pixels in the highlight and shadow colours (CopyRectEmbossed). On
// a denser target the silhouette is embossed at the target's resolution: the
// highlight lies one device pixel right and down.
void DrawPictureDisabled(platform::RasterDc &target, int x, int y, int width, int height,
                         const platform::PictureRef &picture, int sx, int sy,
                         platform::OleColor maskColor, platform::OleColor highlightColor,
                         platform::OleColor shadowColor, const QPalette &colors);

} // namespace bmi::controls
