#pragma once

#include "platform/Raster.h"

#include <QSize>

#include <cstdint>
#include <optional>

namespace bmi::controls {

// ButtonBorderStyle values; any other value draws no border, as BorderNone.
inline constexpr std::int32_t BorderNone = 0;
inline constexpr std::int32_t BorderEtched = 1;
inline constexpr std::int32_t BorderBump = 2;
inline constexpr std::int32_t BorderRaised = 3;

// PictureOrientation values; any other value keeps the previous placement.
inline constexpr std::int32_t PictureTop = 0;
inline constexpr std::int32_t PictureBottom = 1;
inline constexpr std::int32_t PictureLeft = 2;
inline constexpr std::int32_t PictureRight = 3;

// nearest(v): the nearest integer, a half going to the even neighbour.
std::int32_t nearest(double value);

// Where the custom-drawn button puts things, in pixels: its client and focus
// rectangles and its size in twips (from the control's size), and the size
// and top-left corner of its caption and picture (from LayoutContent). Pure
// arithmetic: the caption's extent is measured by the caller. Quotients are
// truncated toward zero, so content larger than the control gets negative
// positions and is centred across both edges.
class ButtonLayout {
public:
    static constexpr int kCaptionPictureGap = 5;

    // The geometry for a control of the given size in twips.
    void setControlSize(double widthTwips, double heightTwips, double twipsPerPixelX = 15,
                        double twipsPerPixelY = 15);

    // Sizes and positions of caption and picture. `captionExtent` is the
    // caption's extent in the current font ((0, 0) for an empty caption);
    // `pictureHimetric` the picture's size in HIMETRIC, none without a
    // picture.
    void LayoutContent(QSize captionExtent, std::optional<QSize> pictureHimetric,
                       std::int32_t orientation);

    const platform::PixelRect &clientRect() const { return m_ClientRect; }
    const platform::PixelRect &focusRect() const { return m_FocusRect; }
    std::int32_t heightTwips() const { return m_HeightTwips; }
    std::int32_t widthTwips() const { return m_WidthTwips; }
    std::int32_t captionX() const { return m_CaptionX; }
    std::int32_t captionY() const { return m_CaptionY; }
    std::int32_t captionWidth() const { return m_CaptionWidth; }
    std::int32_t captionHeight() const { return m_CaptionHeight; }
    std::int32_t pictureX() const { return m_PictureX; }
    std::int32_t pictureY() const { return m_PictureY; }
    std::int32_t pictureWidth() const { return m_PictureWidth; }
    std::int32_t pictureHeight() const { return m_PictureHeight; }

private:
    platform::PixelRect m_ClientRect;
    platform::PixelRect m_FocusRect;
    std::int32_t m_HeightTwips = 0;
    std::int32_t m_WidthTwips = 0;
    double m_twipsPerPixelX = 15;
    double m_twipsPerPixelY = 15;
    std::int32_t m_CaptionX = 0;
    std::int32_t m_CaptionY = 0;
    std::int32_t m_CaptionWidth = 0;
    std::int32_t m_CaptionHeight = 0;
    std::int32_t m_PictureX = 0;
    std::int32_t m_PictureY = 0;
    std::int32_t m_PictureWidth = 0;
    std::int32_t m_PictureHeight = 0;
};

} // namespace bmi::controls
