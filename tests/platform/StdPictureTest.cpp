/*
 * Checks that a picture takes a denser image only when that image measures exactly its scale times
 * the picture's own size, and that imageForRatio then picks between that image and enlarged own
 * pixels. Two tests add the variant in memory; the last saves bitmaps to a temporary folder and
 * lets loadPicture find the @2x file by name. Variants use seed 5, so none can pass for the plain
 * picture.
 */
#include "platform/StdPicture.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bmi::platform;

namespace {

// Every pixel a colour of its own, so each one is seen where it lands.
QImage distinctPixels(int width, int height, int seed = 0) {
    // With seed 5, pixel (2, 1) is (25, 15, 195). At seed 0 coordinates up to 25 fit a channel.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(10 * x + seed, 10 * y + seed, 200 - seed));
    return image;
}

TEST(StdPicture, AHighDensityVariantIsExactlyItsScaleTimesTheSize) {
    struct Row {
        const char *name;
        QSize size;
        int scale;
        bool taken;
    };
    // The picture is 3 by 2, so scale 2 needs 6 by 4 and scale 3 needs 9 by 6. Scale 1 is refused
    // although its size matches.
    const Row rows[] = {
        {"twice the size at 2", {6, 4}, 2, true},
        {"three times the size at 3", {9, 6}, 3, true},
        {"one pixel too wide", {7, 4}, 2, false},
        {"twice the size said to be 3", {6, 4}, 3, false},
        {"the picture's own size", {3, 2}, 1, false},
    };
    for (const Row &r : rows) {
        StdPicture picture(PictureType::Bitmap, distinctPixels(3, 2));
        const int widthHimetric = picture.widthHimetric();
        EXPECT_EQ(picture.addHighDensityImage(distinctPixels(r.size.width(), r.size.height(), 5),
                                              r.scale),
                  r.taken)
            << r.name;
        EXPECT_EQ(picture.image(), distinctPixels(3, 2)) << r.name;
        EXPECT_EQ(picture.widthHimetric(), widthHimetric) << r.name << ": the size stays";
    }
}

TEST(StdPicture, EachRatioGetsItsVariantOrTheOwnPixelsAsBlocks) {
    StdPicture picture(PictureType::Bitmap, distinctPixels(3, 2));
    const QImage dense = distinctPixels(6, 4, 5);
    ASSERT_TRUE(picture.addHighDensityImage(dense, 2));
    EXPECT_EQ(picture.imageForRatio(1), distinctPixels(3, 2));
    EXPECT_EQ(picture.imageForRatio(2), dense);
    // No variant was added for 3, so each own pixel fills a 3 by 3 block: (7, 4) shows pixel (2,
    // 1).
    const QImage blocks = picture.imageForRatio(3);
    ASSERT_EQ(blocks.size(), QSize(9, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(blocks.pixel(x, y), distinctPixels(3, 2).pixel(x / 3, y / 3))
                << x << "," << y;
}

TEST(LoadPicture, NameAt2xBesideThePictureIsItsVariantWhenItFits) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage dense = distinctPixels(6, 4, 5);
    ASSERT_TRUE(distinctPixels(3, 2).save(dir.filePath("fits.bmp")));
    ASSERT_TRUE(dense.save(dir.filePath("fits@2x.bmp")));
    ASSERT_TRUE(distinctPixels(3, 2).save(dir.filePath("wrong.bmp")));
    // One column short of 6 by 4: the variant is dropped, yet the picture itself must still load.
    ASSERT_TRUE(distinctPixels(5, 4, 5).save(dir.filePath("wrong@2x.bmp")));
    ASSERT_TRUE(distinctPixels(3, 2).save(dir.filePath("alone.bmp")));

    const PictureRef fits = loadPicture(dir.filePath("fits.bmp"));
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->image(), distinctPixels(3, 2));
    EXPECT_EQ(fits->imageForRatio(2), dense);
    for (const char *name : {"wrong.bmp", "alone.bmp"}) {
        const PictureRef picture = loadPicture(dir.filePath(name));
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->imageForRatio(2), distinctPixels(3, 2).scaled(6, 4)) << name;
    }
}

} // namespace
