/*
 * Checks the button's geometry as pure arithmetic: a size in twips goes in through setControlSize,
 * caption and picture sizes go in through LayoutContent, and pixel rectangles, sizes and positions
 * come out. LayoutContent centres its content in the size set earlier, so the size must be set
 * first. The table rows each use a fresh layout, since an earlier one would leave its positions
 * behind.
 */
#include "controls/button/ButtonLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include <optional>

using namespace bmi::controls;
using bmi::platform::PixelRect;

namespace {

// The size is first rounded to whole twips, half to even, so 22.5 becomes 22 and 37.5 becomes 38.
// Then 15 twips make a pixel and the rest is cut: 2264 gives 150, 744 gives 49. The focus
// rectangle is the client rectangle moved in by 3 on each side and may turn inside out when the
// control is small, as in {3, 3, -2, -1}.
TEST(ButtonLayout, GeometryComesFromTheSizeInTwips) {
    struct Row {
        const char *name;
        double widthTwips, heightTwips;
        PixelRect client, focus;
        int widthTwipsOut, heightTwipsOut;
    };
    const Row rows[] = {
        {"the donation button", 2250, 750, {0, 0, 150, 50}, {3, 3, 147, 47}, 2250, 750},
        {"a part pixel is dropped", 2264, 744, {0, 0, 150, 49}, {3, 3, 147, 46}, 2264, 744},
        {"twips round half to even", 22.5, 37.5, {0, 0, 1, 2}, {3, 3, -2, -1}, 22, 38},
        {"six pixels give an empty focus rectangle", 90, 90, {0, 0, 6, 6}, {3, 3, 3, 3}, 90, 90},
    };
    for (const Row &r : rows) {
        ButtonLayout layout;
        layout.setControlSize(r.widthTwips, r.heightTwips);
        EXPECT_EQ(layout.clientRect(), r.client) << r.name;
        EXPECT_EQ(layout.focusRect(), r.focus) << r.name;
        EXPECT_EQ(layout.widthTwips(), r.widthTwipsOut) << r.name;
        EXPECT_EQ(layout.heightTwips(), r.heightTwipsOut) << r.name;
    }
}

// HIMETRIC sizes of pictures w x h pixels at 96 dots per inch.
QSize himetric(int w, int h) {
    // 20 pixels become 529 (from 529.17) and 10 become 265 (from 264.58); the layout has to turn
    // these rounded sizes back into 20 and 10.
    return {static_cast<int>(std::lround(w * 2540.0 / 96)),
            static_cast<int>(std::lround(h * 2540.0 / 96))};
}

struct Placement {
    int captionX, captionY, pictureX, pictureY;
    bool operator==(const Placement &) const = default;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Placement.
void PrintTo(const Placement &p, std::ostream *os) {
    *os << "caption (" << p.captionX << ", " << p.captionY << ") picture (" << p.pictureX << ", "
        << p.pictureY << ")";
}

Placement placementOf(const ButtonLayout &l) {
    return {l.captionX(), l.captionY(), l.pictureX(), l.pictureY()};
}

// With both parts present the block is 10 + 5 + 13 = 28 high, so PictureTop puts the picture at y
// = (50 - 28) / 2 = 11 and the caption at 11 + 10 + 5 = 26. On the other axis each part is centred
// by itself.
TEST(ButtonLayout, LayoutContentPlacesCaptionAndPictureByOrientation) {
    struct Row {
        const char *name;
        QSize caption;
        std::optional<QSize> picture;
        int orientation;
        Placement expected;
    };
    // A 150 x 50 control; caption 40 x 13, picture 20 x 10.
    const Row rows[] = {
        {"picture above the caption, 5 apart",
         {40, 13},
         himetric(20, 10),
         PictureTop,
         {55, 26, 65, 11}},
        {"picture below the caption", {40, 13}, himetric(20, 10), PictureBottom, {55, 11, 65, 29}},
        {"picture left of the caption", {40, 13}, himetric(20, 10), PictureLeft, {67, 18, 42, 20}},
        {"picture right of the caption",
         {40, 13},
         himetric(20, 10),
         PictureRight,
         {42, 18, 87, 20}},
        {"a caption alone is centred without a gap",
         {40, 13},
         std::nullopt,
         PictureLeft,
         {55, 18, 55, 25}},
        {"a picture alone is centred without a gap",
         {0, 0},
         himetric(20, 10),
         PictureBottom,
         {75, 20, 65, 20}},
        {"a zero-width caption gives no gap even with a height",
         {0, 13},
         himetric(20, 10),
         PictureTop,
         {75, 23, 65, 13}},
        {"the worked example: a 150 x 52 picture in 150 x 50",
         {0, 0},
         QSize(3969, 1376),
         PictureTop,
         {75, 51, 0, -1}},
        {"a wide caption spills over both sides",
         {200, 13},
         std::nullopt,
         PictureRight,
         {-25, 18, 175, 25}},
        {"quotients truncate toward zero", {153, 13}, std::nullopt, PictureTop, {-1, 18, 75, 18}},
    };
    for (const Row &r : rows) {
        ButtonLayout layout;
        layout.setControlSize(2250, 750);
        layout.LayoutContent(r.caption, r.picture, r.orientation);
        EXPECT_EQ(placementOf(layout), r.expected) << r.name;
    }
}

// 3969 HIMETRIC round to 2250 twips, hence 150 pixels; 1376 round to 780 twips, hence 52. The
// second layout has no picture and must clear that size.
TEST(ButtonLayout, PictureSizeComesFromHimetricThroughTwips) {
    ButtonLayout layout;
    layout.setControlSize(2250, 750);
    layout.LayoutContent({}, QSize(3969, 1376), PictureTop);
    EXPECT_EQ(layout.pictureWidth(), 150);
    EXPECT_EQ(layout.pictureHeight(), 52);
    layout.LayoutContent({31, 14}, std::nullopt, PictureTop);
    EXPECT_EQ(layout.pictureWidth(), 0);
    EXPECT_EQ(layout.pictureHeight(), 0);
    EXPECT_EQ(layout.captionWidth(), 31);
    EXPECT_EQ(layout.captionHeight(), 14);
}

// Values outside the four orientations, here 9 and -1, still store both sizes but leave the
// positions of the last valid layout, or zeros when there was none.
TEST(ButtonLayout, OtherOrientationKeepsThePositionsButTakesTheSizes) {
    ButtonLayout layout;
    layout.setControlSize(2250, 750);
    layout.LayoutContent({40, 13}, himetric(20, 10), 9);
    EXPECT_EQ(placementOf(layout), (Placement{0, 0, 0, 0})) << "never laid out";
    EXPECT_EQ(layout.pictureWidth(), 20);

    layout.LayoutContent({40, 13}, himetric(20, 10), PictureLeft);
    const Placement left = placementOf(layout);
    layout.LayoutContent({60, 15}, std::nullopt, -1);
    EXPECT_EQ(placementOf(layout), left);
    EXPECT_EQ(layout.captionWidth(), 60);
    EXPECT_EQ(layout.pictureWidth(), 0);
}

} // namespace
