/*
 * Shows the button and the link at two device pixels to a pixel and reads back the images they
 * draw. Layout has to stay in plain pixels while the images have twice the size, with captions and
 * pictures drawn on the finer grid and not enlarged. A test sets its control up in the fixture's
 * window, shows the window, waits until it is exposed and then reads the surface.
 */
#include "controls/button/KDWButton.h"
#include "controls/linklabel/KLinkLabel.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace bmi::platform;

// Run with QT_SCALE_FACTOR=2: two device pixels a pixel each way.
namespace {

// QImage::pixel counts device pixels whatever the image's ratio. Setting the alpha byte leaves the
// colour alone to be compared.
QRgb rgb(const QImage &image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

// Whether some 2 x 2 block of device pixels inside `area` (in pixels) holds
// more than one colour: drawing made at one pixel and enlarged never does.
bool hasFinerDetailThanPixels(const QImage &surface, QRect area) {
    // QRect's bottom and right are the last row and column inside, so <= covers the area exactly:
    // a width of 105 ends at x = 104 and reads device columns 208 and 209.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = rgb(surface, 2 * x, 2 * y);
            if (rgb(surface, 2 * x + 1, 2 * y) != c || rgb(surface, 2 * x, 2 * y + 1) != c ||
                rgb(surface, 2 * x + 1, 2 * y + 1) != c)
                return true;
        }
    return false;
}

class DenseScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running. Qt reads the variable when the
        // application starts, so it is too late to set it in the test.
        ASSERT_EQ(qApp->devicePixelRatio(), 2) << "run with QT_SCALE_FACTOR=2";
        window = std::make_unique<QWidget>();
        window->resize(300, 100);
    }
    // Owns the controls too: they are created with it as their parent and deleted with it.
    std::unique_ptr<QWidget> window;
};

TEST_F(DenseScreenTest, TheButtonKeepsItsLayoutAndDrawsCaptionAndPictureAtTheDevicesPixels) {
    AmbientProperties ambient;
    ambient.font = makeFont(QStringLiteral("DejaVu Sans"), 9);
    ambient.displayName = QStringLiteral("KDWButton1");
    auto *button = new KDWButton(ambient, window.get());
    button->setGeometry(10, 10, 150, 50);
    button->InitProperties();
    button->setButtonBorderStyle(bmi::controls::BorderEtched);
    button->setPictureOrientation(bmi::controls::PictureLeft);
    // A 10 x 10 picture whose variant has a pixel of detail in each 2 x 2
    // block.
    QImage plain(10, 10, QImage::Format_RGB32);
    plain.fill(qRgb(0, 0, 255));
    QImage dense(20, 20, QImage::Format_RGB32);
    // A checkerboard, green where x + y is even: (0, 0) is green and (1, 0) is blue.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            dense.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 255) : qRgb(0, 160, 0));
    auto picture = std::make_shared<StdPicture>(PictureType::Bitmap, plain);
    ASSERT_TRUE(picture->addHighDensityImage(dense, 2));
    button->setButtonPicture(picture);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const QImage &surface = button->surface();
    EXPECT_EQ(surface.size(), QSize(300, 100));
    EXPECT_EQ(surface.devicePixelRatio(), 2);
    const auto &l = button->contentLayout();
    EXPECT_EQ(l.clientRect(), (PixelRect{0, 0, 150, 50})) << "the layout counts pixels";
    EXPECT_EQ(l.pictureWidth(), 10);
    // The etched edge's outer line: one pixel, so two device pixels wide.
    EXPECT_EQ(rgb(surface, 0, 0), rgb(surface, 1, 1));
    // Device pixel (2, 2) is the next pixel inwards on the diagonal, so a line two pixels wide
    // would fail here.
    EXPECT_NE(rgb(surface, 2, 2), rgb(surface, 0, 0));
    // The plain picture is blue all over, so green shows that the dense variant is used, and blue
    // one device pixel further on shows that it is not enlarged.
    EXPECT_EQ(rgb(surface, 2 * l.pictureX(), 2 * l.pictureY()), qRgb(0, 160, 0));
    EXPECT_EQ(rgb(surface, 2 * l.pictureX() + 1, 2 * l.pictureY()), qRgb(0, 0, 255));
    EXPECT_TRUE(hasFinerDetailThanPixels(
        surface, {l.captionX(), l.captionY(), l.captionWidth(), l.captionHeight()}))
        << "the caption is drawn at the device's pixels, not enlarged";
}

TEST_F(DenseScreenTest, TheLinkDrawsItsCaptionAtTheDevicesPixels) {
    auto *label = new KLinkLabel(window.get());
    label->setGeometry(10, 10, 105, 13);
    label->ReadProperties(PropertyBag{}, KLinkLabel::ambientOf(window.get(), "KLinkLabel1"));
    label->model().setFont(makeFont(QStringLiteral("DejaVu Sans"), 8.25));
    label->setCaption(QStringLiteral("Email Kelvane Inc."));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(label->surface().size(), QSize(210, 26));
    EXPECT_TRUE(hasFinerDetailThanPixels(label->surface(), {0, 0, 105, 13}));
}

} // namespace
