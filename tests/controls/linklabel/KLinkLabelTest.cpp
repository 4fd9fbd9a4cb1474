/*
 * Drives a KLinkLabel in a small exposed window and checks what it paints, how it answers the
 * pointer, what it tells its container and what it exposes to screen readers. The fixture loads
 * the label from an empty property bag, gives it fixed colours, font, caption and URL, and shows
 * the window before a test body runs. Tests then act through real pointer moves, directly sent
 * events, property writes or the accessibility interface. Results are read from the label's
 * painted surface, its model, its change signal, and the recorder that collects the URLs it opens.
 */
#include "controls/linklabel/KLinkLabel.h"
#include "controls/linklabel/HandCursor.h"
#include "support/Pointer.h"
#include "support/Recorders.h"
#include "support/Wait.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QBitmap>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace bmi::platform;

namespace {

constexpr OleColor kWhite = 0xFFFFFF;
// The byte order is blue, green, red from high to low: 0x800000 is red 0, green 0, blue 0x80,
// which the tests look for on the surface as QColor(0, 0, 0x80).
constexpr OleColor kNavy = 0x800000;
constexpr OleColor kBlue = 0xFF0000;

// Normal and hover text have different colours on a white background, so a test can tell which
// look was painted by counting pixels of one exact colour.
class KLinkLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(200, 60);
        label = new KLinkLabel(window.get());
        label->setGeometry(10, 10, 105, 13); // 1575 x 195 twips
        // The load comes before the setters because reading a bag also applies the defaults of
        // what the bag leaves out; loading afterwards could undo the values set below.
        label->ReadProperties(PropertyBag{},
                              KLinkLabel::ambientOf(window.get(), QStringLiteral("KLinkLabel1")));
        label->model().setFont(makeFont(QStringLiteral("DejaVu Sans"), 8.25));
        label->setBackColor(kWhite);
        label->setNormTextColor(kNavy);
        label->setHoverTextColor(kBlue);
        label->setCaption(QStringLiteral("Email Kelvane Inc."));
        label->setURL(QStringLiteral("mailto:sales@kelvane.example"));
        window->show();
        // A fatal failure here makes the framework skip the test body, so no test sends pointer
        // input to a window that is not yet on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // How many pixels of the surface have exactly this colour.
    int count(const QColor &color) const {
        // The match is exact: edge pixels blended between text and background count for neither
        // colour. Tests therefore ask for more than zero text pixels, not for a fixed number.
        const QImage &image = label->surface();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == color;
        return n;
    }
    // Pixels that are not the background, in one column.
    int inkInColumn(int x) const {
        // Unlike the exact colour count, this includes blended edge pixels, so even a faint glyph
        // edge counts as ink.
        const QImage &image = label->surface();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += image.pixelColor(x, y) != QColor(Qt::white);
        return n;
    }
    // Sends the event straight to the label and returns once it is handled. The real pointer stays
    // where it was, and the position may lie outside the label, which a plain pointer move would
    // not deliver to it.
    void move(QPoint pos) {
        QMouseEvent event(QEvent::MouseMove, pos, label->mapToGlobal(pos), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &event);
    }

    // Declared before the window so that it is destroyed after it; the recorder outlives the
    // label, which the window owns as its parent.
    bmi::test::SeamRecorder seams;
    std::unique_ptr<QWidget> window;
    KLinkLabel *label = nullptr;
};

TEST_F(KLinkLabelTest, DrawsTheCaptionFromTheTopLeftAndCutsItAtTheEdge) {
    const QImage &image = label->surface();
    ASSERT_EQ(image.size(), QSize(105, 13));
    EXPECT_GT(count(QColor(0, 0, 0x80)), 0) << "caption in its normal colour";
    EXPECT_EQ(count(QColor(0, 0, 0xFF)), 0);
    // Stays -1 if no column has ink. The lower bound below is needed for that case, since -1 would
    // pass the check against 2.
    int firstInk = -1;
    for (int x = 0; x < image.width() && firstInk < 0; ++x)
        if (inkInColumn(x) > 0)
            firstInk = x;
    EXPECT_GE(firstInk, 0);
    EXPECT_LE(firstInk, 2) << "starts at the left edge";

    label->setCaption(QStringLiteral("www.kelvane.example/a-very-long-address"));
    // Two columns are added up because the very last one alone may fall in the gap between two
    // letters.
    EXPECT_GT(inkInColumn(image.width() - 1) + inkInColumn(image.width() - 2), 0)
        << "text runs on to the edge and is cut there";
}

TEST_F(KLinkLabelTest, EmptyCaptionDrawsOnlyTheBackground) {
    label->setCaption(QString());
    EXPECT_EQ(count(QColor(Qt::white)), 105 * 13);
}

TEST_F(KLinkLabelTest, PointerOverTheLabelShowsTheHoverLookUntilItLeaves) {
    // From outside: Qt drops a move to where an earlier test left the pointer.
    bmi::test::movePointer(window.get(), QPoint(190, 50));
    bmi::test::movePointer(label, QPoint(20, 6));
    BMI_EXPECT_SOON(label->model().isHovered());
    EXPECT_GT(count(QColor(0, 0, 0xFF)), 0);
    EXPECT_EQ(count(QColor(0, 0, 0x80)), 0);
    // Under X11 a grab with no button held takes every click meant for
    // other programs.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "hovering takes no pointer grab";

    // Taken once the hover look is already painted, so the comparison covers only the move inside
    // the label.
    const int paints = label->paintCount();
    move({30, 6});
    EXPECT_EQ(label->paintCount(), paints) << "moving within the label repaints nothing";

    // The label's pixels run from 0 to 104 across and 0 to 12 down, so (105, 13) is one past the
    // last pixel each way. The hover test includes both limits.
    move({105, 13}); // the far corner counts as inside
    EXPECT_TRUE(label->model().isHovered());
    // No leave event is sent: the position alone, 45 pixels past the right edge and 17 below the
    // bottom, has to end the hover.
    move({150, 30}); // as the platform's implicit grab brings it while a button is held
    EXPECT_FALSE(label->model().isHovered());
    EXPECT_GT(count(QColor(0, 0, 0x80)), 0);
    EXPECT_EQ(count(QColor(0, 0, 0xFF)), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The real pointer is still at (20, 6), because the moves in between were only sent as events;
    // one pixel further makes this a new position.
    bmi::test::movePointer(label, QPoint(21, 6)); // Qt drops a move to where the pointer is
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(21, 6));
    EXPECT_TRUE(label->model().isHovered());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "nor does a click";
}

TEST_F(KLinkLabelTest, ClickHandsTheUrlOverOnceEvenForADoubleClick) {
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    // Comparing the whole list checks the address and the number of openings together; a second
    // opening would make the list longer.
    EXPECT_EQ(seams.urls, QStringList{QStringLiteral("mailto:sales@kelvane.example")});
    seams.urls.clear();
    // Through the window, as the platform delivers a double click: press,
    // release, double click, release.
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                       label->mapTo(window.get(), QPoint(5, 5)));
    EXPECT_EQ(seams.urls, QStringList{QStringLiteral("mailto:sales@kelvane.example")});
    seams.urls.clear();
    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(seams.urls.isEmpty()) << "the right button opens nothing";
    // The press at (5, 5) is inside and the release at (150, 40) is outside, so a press alone must
    // not open the URL.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(150, 40));
    EXPECT_TRUE(seams.urls.isEmpty()) << "released away from the label";
}

TEST_F(KLinkLabelTest, DisabledTakesNoMouseInputAndLooksAsWhenEnabled) {
    // A system colour shows the fault of drawing from the disabled palette.
    label->setNormTextColor(systemColor(ColorButtonText));
    // A deep copy, so that the repaint below cannot change the picture it is compared with.
    const QImage enabledLook = label->surface().copy();
    label->setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    label->setCaption(label->Caption()); // repaint while disabled
    EXPECT_EQ(label->surface(), enabledLook);

    bmi::test::movePointer(label, QPoint(20, 6));
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(label->model().isHovered());
    EXPECT_TRUE(seams.urls.isEmpty());
}

TEST_F(KLinkLabelTest, PointerIsOurMonochromeHandWithItsHotSpotOnTheFingertip) {
    const QCursor cursor = label->cursor();
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(12, 9));
    // Converting both one-bit images to RGB lets the helpers below tell set from clear pixels by a
    // grey value under or over 128.
    const QImage bitmap = cursor.bitmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage mask = cursor.mask().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(bitmap.size(), QSize(32, 32));
    ASSERT_EQ(mask.size(), QSize(32, 32));
    // In a cursor bitmap, set (black) pixels are black where the mask is set,
    // clear pixels white; a clear mask pixel is transparent.
    const auto black = [&](int x, int y) {
        return qGray(bitmap.pixel(x, y)) < 128 && qGray(mask.pixel(x, y)) < 128;
    };
    const auto white = [&](int x, int y) {
        return qGray(bitmap.pixel(x, y)) >= 128 && qGray(mask.pixel(x, y)) < 128;
    };
    const auto clear = [&](int x, int y) { return qGray(mask.pixel(x, y)) >= 128; };
    EXPECT_TRUE(black(12, 9)) << "the fingertip's outline is the hot spot";
    EXPECT_TRUE(clear(12, 8)) << "nothing above the fingertip";
    EXPECT_TRUE(white(12, 12)) << "the finger is white inside";
    EXPECT_TRUE(black(15, 28)) << "the black cuff";
    EXPECT_TRUE(clear(0, 0));
    int rowsWithInk = 0;
    // Counts the rows with at least one opaque pixel. Rows 0 to 8 must be empty, which leaves 23
    // rows, and at least 16 of them must have ink; a nearly blank cursor fails even if the sampled
    // points are right.
    for (int y = 0; y < 32; ++y) {
        bool ink = false;
        for (int x = 0; x < 32; ++x)
            ink = ink || !clear(x, y);
        rowsWithInk += ink;
        if (y < 9) {
            EXPECT_FALSE(ink) << "row " << y << " is above the fingertip";
        }
    }
    EXPECT_GT(rowsWithInk, 15);
}

TEST_F(KLinkLabelTest, ScreenReadersSeeALinkNamedByItsCaptionThatOpensOnPress) {
    EXPECT_EQ(label->accessibleName(), QStringLiteral("Email Kelvane Inc."));
    label->setCaption(QStringLiteral("www.kelvane.example"));
    EXPECT_EQ(label->accessibleName(), QStringLiteral("www.kelvane.example"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Link);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("www.kelvane.example"));
    QAccessibleActionInterface *actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Opens the link without a mouse event. The expected URL is still the one from the fixture
    // although the caption has changed: the caption gives the name, not the target.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(seams.urls, QStringList{QStringLiteral("mailto:sales@kelvane.example")});
}

// Qt's enabled state and font cannot drift apart from the Enabled and Font
// properties, whichever is written; the container's own state and font are
// not the label's.
TEST_F(KLinkLabelTest, QtsEnabledStateAndFontAndTheirPropertiesAreOne) {
    // Connected after the fixture's own writes, so only changes made in this test are counted.
    QSignalSpy changed(label, &KLinkLabel::propertyChanged);
    // QWidget::setEnabled is not virtual, so the cast makes sure that Qt's own setter is called
    // and not one the label declares under the same name.
    static_cast<QWidget *>(label)->setEnabled(false);
    EXPECT_FALSE(label->Enabled());
    label->setEnabled(true);
    label->model().setEnabled(false);
    // Asks for the label's state relative to the window, which leaves out whether the window
    // itself is enabled.
    EXPECT_FALSE(label->isEnabledTo(window.get()));
    PropertyBag enabledDesign;
    label->ReadProperties(enabledDesign, KLinkLabel::ambientOf(window.get(), "KLinkLabel1"));
    EXPECT_TRUE(label->isEnabledTo(window.get())) << "the saved design's default";
    window->setEnabled(false);
    EXPECT_TRUE(label->Enabled()) << "the container's state";
    window->setEnabled(true);
    // Four changes: off through Qt, on again, off through the model, and on through the reload.
    // Disabling and enabling the window adds none.
    EXPECT_EQ(changed.count(QList<QVariant>{QStringLiteral("Enabled")}), 4);

    const FontRef loaded = label->Font();
    auto *unloaded = new KLinkLabel(window.get()); // no font object yet
    QFont containers(QStringLiteral("DejaVu Serif"), 20);
    // Qt passes down what the label's own font leaves open.
    containers.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    window->setFont(containers);
    // Shows that the window's font did reach the label's Qt font; without this, the unchanged Font
    // property below would prove nothing.
    ASSERT_EQ(label->font().letterSpacing(), 2);
    EXPECT_EQ(label->Font(), loaded) << "the same font object";
    // A label that was never loaded must not gain a font object just because it inherits the
    // container's font.
    EXPECT_EQ(unloaded->Font(), nullptr);
    static_cast<QWidget *>(label)->setFont(QFont(QStringLiteral("DejaVu Serif"), 20));
    ASSERT_TRUE(label->Font());
    EXPECT_EQ(label->Font()->name, QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(label->Font()->size, 20);
    label->model().setFont(makeFont(QStringLiteral("DejaVu Sans Mono"), 7));
    EXPECT_EQ(label->font().family(), QStringLiteral("DejaVu Sans Mono"));
    // The window's font change is not among the three, since it left the label's own Font as it
    // was.
    EXPECT_EQ(changed.count(QList<QVariant>{QStringLiteral("Font")}), 3)
        << "the load's, Qt's font and the property; once each";
}

TEST_F(KLinkLabelTest, WritesTellTheContainer) {
    QSignalSpy spy(label, &KLinkLabel::propertyChanged);
    label->setURL(QStringLiteral("http://www.kelvane.example/"));
    label->setHoverUnderline(false);
    // One notification for each write, in the order written, with the property's name as first
    // argument.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("URL"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("HoverUnderline"));
}

TEST_F(KLinkLabelTest, AmbientFontIsTheContainersFont) {
    QWidget container;
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    container.setFont(font);
    // Needs no label: the ambient values are read from the given widget, and its bold font arrives
    // as weight 700.
    const AmbientProperties ambient =
        KLinkLabel::ambientOf(&container, QStringLiteral("KLinkLabel1"));
    ASSERT_TRUE(ambient.font);
    EXPECT_EQ(ambient.font->name, QStringLiteral("Verdana"));
    EXPECT_DOUBLE_EQ(ambient.font->size, 9.75);
    EXPECT_EQ(ambient.font->weight, 700);
    EXPECT_EQ(ambient.displayName, QStringLiteral("KLinkLabel1"));
}

} // namespace
