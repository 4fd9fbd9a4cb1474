#include "platform/Artwork.h"
#include "support/EveryWindow.h"
#include "support/Recorders.h"
#include "support/TempSettings.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Every picture the windows show.
const char *const kPictures[] = {
    ":/icons/bmi.png",
    ":/images/banner.png",
    ":/pictures/donate.bmp",
    ":/images/ad-accelerator-banner.jpg",
    ":/images/ad-accelerator.jpg",
    ":/images/ad-toolkit-banner.jpg",
    ":/images/ad-toolkit.jpg",
};

// How far two pictures of the same size are apart: the mean difference of
// their channels, alpha included, from 0 (equal) to 255.
double meanDifference(const QImage &a, const QImage &b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    }
    return sum / (4.0 * x.width() * x.height());
}

TEST(ArtworkTest, EveryPictureHasAVariantOfTwiceItsSizeDrawnTheSame) {
    for (const char *path : kPictures) {
        SCOPED_TRACE(path);
        const QImage plain(QString::fromLatin1(path));
        const QImage doubled(bmi::platform::doubleSizePath(QString::fromLatin1(path)));
        ASSERT_FALSE(plain.isNull());
        ASSERT_FALSE(doubled.isNull());
        ASSERT_EQ(doubled.size(), plain.size() * 2);
        // The same drawing: brought down to the plain size, the variant
        // differs from the plain picture only where edges and letters fall
        // on different pixels.
        const QImage reduced =
            doubled.convertToFormat(QImage::Format_ARGB32)
                .scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(reduced, plain), 12.0);
    }
}

TEST(ArtworkTest, TheVariantIsLoadedWhereTheRatioAsksForItAtTheSameLayoutSize) {
    struct Row {
        qreal ratio;
        qreal pictureRatio;
    };
    const QString path = QStringLiteral(":/images/banner.png");
    for (const Row row : {Row{1.0, 1.0}, Row{1.5, 2.0}, Row{2.0, 2.0}, Row{3.0, 2.0}}) {
        SCOPED_TRACE(row.ratio);
        const QPixmap pixmap = bmi::platform::loadArtwork(path, row.ratio);
        EXPECT_EQ(pixmap.devicePixelRatio(), row.pictureRatio);
        EXPECT_EQ(pixmap.size(), QSize(330, 30) * row.pictureRatio);
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(330, 30));
    }
}

TEST(ArtworkTest, APictureWithoutVariantIsLoadedAsItIs) {
    const QPixmap pixmap = bmi::platform::loadArtwork(QStringLiteral(":/icons/bmi-missing.png"), 2);
    EXPECT_TRUE(pixmap.isNull());
    EXPECT_EQ(bmi::platform::doubleSizePath(QStringLiteral(":/a.b/c")),
              QStringLiteral(":/a.b/c@2x"));
}

// The window icon carries its larger picture only where the screen draws at
// more than one pixel per pixel; the notification area, which asks for
// 32 x 32 at ratio 1, gets exactly the 32 x 32 picture either way.
TEST(ArtworkTest, TheProgramIconHasItsLargerPictureWhereTheRatioAsksForIt) {
    const auto premultiplied = QImage::Format_ARGB32_Premultiplied;
    const QImage small = QImage(QStringLiteral(":/icons/bmi.png")).convertToFormat(premultiplied);
    struct Row {
        qreal ratio;
        QList<QSize> sizes;
    };
    for (const Row &row : {Row{1.0, {QSize(32, 32)}}, Row{2.0, {QSize(32, 32), QSize(64, 64)}}}) {
        SCOPED_TRACE(row.ratio);
        const QIcon icon = bmi::platform::programIcon(row.ratio);
        EXPECT_EQ(icon.availableSizes(), row.sizes);
        EXPECT_EQ(icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(premultiplied), small);
    }
    EXPECT_EQ(bmi::platform::programIcon(2.0).pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
}

// Run with QT_SCALE_FACTOR=2 (its own CTest entry): every picture shown in
// the four windows is the sharp variant, laid out at the size of the plain one.
TEST(HighDensityTest, EveryWindowShowsTheDoubleSizePicturesAtTheirPlainSize) {
    if (qApp->devicePixelRatio() < 2)
        GTEST_SKIP() << "needs a device pixel ratio of 2 (QT_SCALE_FACTOR=2)";
    bmi::test::TempSettings settings;
    bmi::test::SeamRecorder seams;
    int pictures = 0;
    for (const auto &make : bmi::test::everyWindow()) {
        const std::unique_ptr<QWidget> window = make();
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            const QPixmap pixmap = label->pixmap();
            if (pixmap.isNull())
                continue;
            ++pictures;
            SCOPED_TRACE((window->objectName() + u'.' + label->objectName()).toStdString());
            EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
            EXPECT_EQ(pixmap.deviceIndependentSize().toSize() * 2, pixmap.size());
        }
        EXPECT_FALSE(window->windowIcon().availableSizes().isEmpty());
        EXPECT_EQ(window->windowIcon().pixmap(QSize(32, 32)).size(), QSize(64, 64));
    }
    // Banner, About's logo, and the promotional window's four pictures.
    EXPECT_EQ(pictures, 6);
}

} // namespace
