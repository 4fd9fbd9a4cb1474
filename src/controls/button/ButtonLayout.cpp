/*
 * Turns a button's size in twips and the extents of its caption and picture into whole-pixel
 * rectangles and top-left corners. setControlSize has to run before LayoutContent, which centres
 * within the client rectangle and converts the picture with the twips per pixel stored there.
 */
#include "controls/button/ButtonLayout.h"

#include <cmath>

namespace bmi::controls {

namespace {
constexpr double kTwipsPerHimetric = 1440.0 / 2540.0;
} // namespace

std::int32_t nearest(double value) {
    // nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

void ButtonLayout::setControlSize(double widthTwips, double heightTwips, double twipsPerPixelX,
                                  double twipsPerPixelY) {
    m_twipsPerPixelX = twipsPerPixelX;
    m_twipsPerPixelY = twipsPerPixelY;
    m_ClientRect.left = 0;
    m_ClientRect.top = 0;
    // Both operands are rounded before an integer division that drops a partial pixel: 1000 twips
    // at 15 a pixel give 66. The twips per pixel must not round to zero.
    m_ClientRect.bottom = nearest(heightTwips) / nearest(twipsPerPixelY);
    m_ClientRect.right = nearest(widthTwips) / nearest(twipsPerPixelX);
    m_FocusRect = {3, 3, m_ClientRect.right - 3, m_ClientRect.bottom - 3};
    m_HeightTwips = nearest(heightTwips);
    m_WidthTwips = nearest(widthTwips);
}

void ButtonLayout::LayoutContent(QSize captionExtent, std::optional<QSize> pictureHimetric,
                                 std::int32_t orientation) {
    if (pictureHimetric) {
        // A height of 847 HIMETRIC is 480.19 twips, rounded to 480, which at 15 twips a pixel
        // gives 32 pixels.
        m_PictureHeight =
            nearest(pictureHimetric->height() * kTwipsPerHimetric) / nearest(m_twipsPerPixelY);
        m_PictureWidth =
            nearest(pictureHimetric->width() * kTwipsPerHimetric) / nearest(m_twipsPerPixelX);
    } else {
        m_PictureWidth = 0;
        m_PictureHeight = 0;
    }
    m_CaptionWidth = captionExtent.width();
    m_CaptionHeight = captionExtent.height();

    // Only the widths decide whether there is a gap.
    const std::int32_t g = m_CaptionWidth > 0 && m_PictureWidth > 0 ? kCaptionPictureGap : 0;
    const std::int32_t w = m_ClientRect.right;
    const std::int32_t h = m_ClientRect.bottom;
    const std::int32_t cw = m_CaptionWidth;
    const std::int32_t ch = m_CaptionHeight;
    const std::int32_t pw = m_PictureWidth;
    const std::int32_t ph = m_PictureHeight;

    switch (orientation) {
    case PictureTop:
        m_PictureX = (w - pw) / 2;
        // Picture, gap and caption are centred as one block: with h 40, ph 16, ch 13 and g 5 the
        // picture starts at 3 and the caption at 24.
        m_PictureY = (h - (ph + ch + g)) / 2;
        m_CaptionX = (w - cw) / 2;
        m_CaptionY = m_PictureY + ph + g;
        break;
    case PictureBottom:
        m_CaptionX = (w - cw) / 2;
        m_CaptionY = (h - (ch + ph + g)) / 2;
        m_PictureX = (w - pw) / 2;
        m_PictureY = m_CaptionY + ch + g;
        break;
    case PictureLeft:
        m_PictureX = (w - (pw + cw + g)) / 2;
        m_PictureY = (h - ph) / 2;
        m_CaptionX = m_PictureX + pw + g;
        m_CaptionY = (h - ch) / 2;
        break;
    case PictureRight:
        m_CaptionX = (w - (pw + cw + g)) / 2;
        m_CaptionY = (h - ch) / 2;
        m_PictureX = m_CaptionX + cw + g;
        m_PictureY = (h - ph) / 2;
        break;
    default:
        // The positions of the last layout stay.
        break;
    }
}

} // namespace bmi::controls
