/*
 * Tests the finished button widget, from Qt input and property writes through to the pixels it
 * draws. The fixture puts a 150 x 50 button into a larger host window with a palette of distinct
 * colours; tests then change a property or move the pointer, and look at the surface, the event
 * list and the paint count. Reading the surface also does any drawing still pending, which a
 * hidden button puts off. Tests that depend on focus or on immediate drawing call showHost first.
 * The DrawPicture tests paint into a plain image, without a widget.
 */
#include "controls/button/KDWButton.h"
#include "controls/button/ButtonPicture.h"
#include "support/Pointer.h"
#include "support/QtPrinters.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace bmi::platform;
using namespace bmi::controls;

namespace {

// The system colours the control is drawn in, distinct so every pixel tells
// which one it took.
const QRgb kFace = qRgb(200, 200, 200);         // button face
const QRgb kText = qRgb(0, 0, 0);               // button text
const QRgb kHighlight = qRgb(0, 0, 200);        // highlight: the default hover colour
const QRgb kBtnHighlight = qRgb(255, 255, 255); // 3-D highlight
const QRgb k3DLight = qRgb(230, 230, 230);
const QRgb kBtnShadow = qRgb(128, 128, 128);
const QRgb kDarkShadow = qRgb(20, 20, 20);

// Qt's bevel roles carry other names than the system colours: Light is the 3-D highlight, Midlight
// the 3-D light, Dark the shadow and Shadow the dark shadow. Swapping two of them would change the
// edge colours that the tests expect.
QPalette systemPalette() {
    QPalette p;
    p.setColor(QPalette::Button, kFace);
    p.setColor(QPalette::ButtonText, kText);
    p.setColor(QPalette::Highlight, kHighlight);
    p.setColor(QPalette::Light, kBtnHighlight);
    p.setColor(QPalette::Midlight, k3DLight);
    p.setColor(QPalette::Dark, kBtnShadow);
    p.setColor(QPalette::Shadow, kDarkShadow);
    return p;
}

// Forces the alpha byte to opaque, because the comparison colours come from qRgb, which sets it to
// 255.
QRgb rgb(const QImage &image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

int countOf(const QImage &image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += rgb(image, x, y) == (color | 0xFF000000u) ? 1 : 0;
    return n;
}

// The smallest rectangle holding every pixel of `color` (within `area`, if
// given); empty when none.
QRect boxOf(const QImage &image, QRgb color, QRect area = {}) {
    // A default QRect has no width or height and is null, which here means the whole image.
    if (area.isNull())
        area = image.rect();
    // A null rectangle joined with another gives the other, so the first match sets the box and
    // later ones widen it.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (area.contains(x, y) && rgb(image, x, y) == (color | 0xFF000000u))
                box |= QRect(x, y, 1, 1);
    return box;
}

// A bitmap of pure red (the default mask colour) with a 4 x 4 blue square
// at (8, 3); blue counts as dark.
PictureRef squarePicture() {
    // Format_RGB32 holds no alpha, so leaving out the red pixels depends on the mask colour alone.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    for (int y = 3; y < 7; ++y)
        for (int x = 8; x < 12; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return std::make_shared<StdPicture>(PictureType::Bitmap, image);
}

class KDWButtonTest : public ::testing::Test {
protected:
    // The palette and the size come before InitProperties so that the defaults are laid out and
    // drawn with them. The events are connected last, so the list holds nothing from the setup.
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(300, 100);
        AmbientProperties ambient;
        ambient.font = makeFont(QStringLiteral("DejaVu Sans"), 9);
        ambient.displayName = QStringLiteral("KDWButton1");
        button = new KDWButton(ambient, host.get());
        button->setPalette(systemPalette());
        button->setGeometry(10, 10, 150, 50);
        button->InitProperties();
        // The three signals share one type, so a single loop connects them and compares the member
        // pointer to find the name. With the button as context object, the connection ends when
        // the button is destroyed.
        for (auto signal : {&KDWButton::Click, &KDWButton::MouseEnter, &KDWButton::MouseLeave}) {
            QObject::connect(button, signal, button, [this, signal] {
                events << (signal == &KDWButton::Click        ? "Click"
                           : signal == &KDWButton::MouseEnter ? "MouseEnter"
                                                              : "MouseLeave");
            });
        }
    }

    void showHost() {
        host->show();
        host->activateWindow();
        // ASSERT leaves only this helper, not the test that called it; the caller goes on after a
        // failure here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    const QImage &surface() const { return button->surface(); }
    QRect captionBox() const {
        const auto &l = button->contentLayout();
        return {l.captionX(), l.captionY(), l.captionWidth(), l.captionHeight()};
    }
    // Qt drops a move to where the pointer already is, so each hover comes
    // from outside the control.
    void hover() {
        // The button covers x 10 to 159 and y 10 to 59 of the host, so (280, 90) is well outside
        // it.
        bmi::test::movePointer(host.get(), QPoint(280, 90));
        bmi::test::movePointer(button, QPoint(20, 20));
    }

    // Declared first so it outlives the control, which still raises
    // MouseLeave when its window goes.
    QStringList events;
    std::unique_ptr<QWidget> host;
    // Owned by host as its child and deleted with it, so it must not be deleted here.
    KDWButton *button = nullptr;
};

TEST_F(KDWButtonTest, ANewInstanceTakesItsNameAndTheDefaults) {
    EXPECT_EQ(button->Caption(), QStringLiteral("KDWButton1"));
    EXPECT_TRUE(button->Enabled());
    EXPECT_FALSE(button->ShowFocus());
    EXPECT_EQ(button->TextColor(), 0x80000012u);
    EXPECT_EQ(button->HoverColor(), 0x8000000Du);
    EXPECT_EQ(button->BackColor(), 0x8000000Fu);
    EXPECT_EQ(button->ButtonBorderStyle(), BorderNone);
    EXPECT_EQ(button->ButtonPicture(), nullptr);
    EXPECT_EQ(button->PictureMaskColor(), 0x000000FFu);
    EXPECT_EQ(button->PictureOrientation(), PictureTop);
    EXPECT_EQ(button->Font(), button->ambient().font);
}

TEST_F(KDWButtonTest, BeforeItsPropertiesAreSetEverythingIsZero) {
    // Built without InitProperties, so no default has been applied: Enabled is false here although
    // an initialised instance starts enabled.
    KDWButton fresh;
    EXPECT_EQ(fresh.Caption(), QString());
    EXPECT_FALSE(fresh.Enabled());
    EXPECT_EQ(fresh.PictureMaskColor(), 0u);
    EXPECT_EQ(fresh.TextColor(), 0u);
}

// Several rows, such as Caption and Enabled, write the value the property already has; a setter
// that returned early on an equal value would fail the counts.
TEST_F(KDWButtonTest, EachSetterStoresRepaintsAndSignalsAndOnlyFourLayOut) {
    using Set = std::function<void(KDWButton &)>;
    struct Row {
        const char *property;
        Set set;
        bool laysOut;
    };
    const Row rows[] = {
        {"Caption", [](KDWButton &b) { b.setCaption(QStringLiteral("KDWButton1")); }, true},
        {"Font", [](KDWButton &b) { b.model().setFont(b.Font()); }, true},
        {"ButtonPicture", [](KDWButton &b) { b.setButtonPicture(nullptr); }, true},
        {"PictureOrientation", [](KDWButton &b) { b.setPictureOrientation(0); }, true},
        {"Enabled", [](KDWButton &b) { b.model().setEnabled(true); }, false},
        {"ShowFocus", [](KDWButton &b) { b.setShowFocus(false); }, false},
        {"TextColor", [](KDWButton &b) { b.setTextColor(0xFF); }, false},
        {"HoverColor", [](KDWButton &b) { b.setHoverColor(0xFF); }, false},
        {"BackColor", [](KDWButton &b) { b.setBackColor(0xFF); }, false},
        {"ButtonBorderStyle", [](KDWButton &b) { b.setButtonBorderStyle(7); }, false},
        {"PictureMaskColor", [](KDWButton &b) { b.setPictureMaskColor(0); }, false},
    };
    // On the screen, where a change of look is drawn at once.
    showHost();
    for (const Row &r : rows) {
        // The font object grows in place; only a new layout measures it.
        button->Font()->size = 9;
        // Lays the caption out at size 9, which gives the width to compare against. Raising the
        // size in the shared object afterwards touches nothing until a setter measures again, so a
        // changed width means that the setter laid out.
        button->model().setFont(button->Font());
        const int width = button->contentLayout().captionWidth();
        button->Font()->size = 18;

        QSignalSpy changed(button, &KDWButton::propertyChanged);
        const int paints = button->paintCount();
        r.set(*button);
        EXPECT_EQ(button->paintCount(), paints + 1) << r.property;
        ASSERT_EQ(changed.count(), 1) << r.property;
        EXPECT_EQ(changed[0][0].toString(), QLatin1String(r.property));
        EXPECT_EQ(button->contentLayout().captionWidth() != width, r.laysOut) << r.property;
    }
}

// Qt's enabled state and the Enabled property cannot drift apart, whichever
// is written; the container's own state is not the control's.
TEST_F(KDWButtonTest, QtsEnabledStateAndTheEnabledPropertyAreOne) {
    struct Row {
        const char *name;
        std::function<void()> write;
        bool enabled;
        int signalled;
    };
    PropertyBag disabledDesign;
    // The third argument is the default; false differs from it, so the value is really stored in
    // the bag.
    disabledDesign.writeProperty(QStringLiteral("Enabled"), false, true);
    const Row rows[] = {
        {"QWidget::setEnabled", [this] { static_cast<QWidget *>(button)->setEnabled(false); },
         false, 1},
        {"the property", [this] { button->model().setEnabled(false); }, false, 1},
        {"the saved design", [&] { button->ReadProperties(disabledDesign); }, false, 1},
        {"disabling the container", [this] { host->setEnabled(false); }, true, 0},
    };
    // An etched border uses the shadow colour as well, so the border is turned off before that
    // colour is taken as the sign of an engraved caption.
    button->setButtonBorderStyle(BorderNone);
    for (const Row &r : rows) {
        QSignalSpy changed(button, &KDWButton::propertyChanged);
        r.write();
        EXPECT_EQ(button->Enabled(), r.enabled) << r.name;
        // isEnabledTo leaves the host's own state out, so disabling the container does not count
        // against the button.
        EXPECT_EQ(button->isEnabledTo(host.get()), r.enabled) << r.name;
        EXPECT_EQ(boxOf(surface(), kBtnShadow, captionBox()).isEmpty(), r.enabled)
            << r.name << ": the engraved caption of the disabled look";
        // Reading a saved design signals other properties too, so the Enabled signals are counted
        // apart from the rest.
        int enabledSignals = 0;
        for (const QList<QVariant> &args : changed)
            enabledSignals += args[0].toString() == QLatin1String("Enabled") ? 1 : 0;
        EXPECT_EQ(enabledSignals, r.signalled) << r.name;
        // Qt reports a child of a disabled parent as disabled, so the host is put back before the
        // button.
        host->setEnabled(true);
        button->setEnabled(true);
        ASSERT_TRUE(button->Enabled());
    }
}

// The same for the font: a font set on the control becomes its Font, and the
// Font property becomes Qt's font; the container's font is its ambient font,
// which the control does not follow.
TEST_F(KDWButtonTest, QtsFontAndTheFontPropertyAreOne) {
    button->setCaption(QStringLiteral("Donate"));
    const FontRef before = button->Font();
    const int normalWidth = button->contentLayout().captionWidth();
    QSignalSpy changed(button, &KDWButton::propertyChanged);

    QFont containers(QStringLiteral("DejaVu Serif"), 20);
    // Qt passes down what the control's own font leaves open.
    containers.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    host->setFont(containers);
    // Proof that the host's font did reach the button through Qt; without it the two checks below
    // could pass for lack of any font change.
    ASSERT_EQ(button->font().letterSpacing(), 2);
    EXPECT_EQ(button->Font(), before) << "the same font object";
    EXPECT_EQ(changed.count(), 0);

    QFont large(QStringLiteral("DejaVu Serif"), 20);
    large.setBold(true);
    static_cast<QWidget *>(button)->setFont(large);
    ASSERT_TRUE(button->Font());
    EXPECT_EQ(button->Font()->name, QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(button->Font()->size, 20);
    EXPECT_EQ(button->Font()->weight, 700);
    EXPECT_GT(button->contentLayout().captionWidth(), normalWidth) << "laid out in the new font";
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("Font"));

    // This write also changes Qt's font, which makes Qt send the control a font change event; the
    // control must not take that echo for a second write.
    button->model().setFont(makeFont(QStringLiteral("DejaVu Sans Mono"), 7));
    EXPECT_EQ(button->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 7);
    EXPECT_EQ(changed.count(), 2) << "once for the property, not again for Qt's font";
}

TEST_F(KDWButtonTest, AHiddenButtonDrawsItsLoadedDesignOnceWhenItIsNeeded) {
    // Reading a saved design writes one property after another; a button
    // that is not on the screen yet draws the result once, not every step.
    PropertyBag design;
    button->WriteProperties(design);
    // The defaults given here and in the next line, an empty caption and 0, differ from the
    // values, so both are stored.
    design.writeProperty(QStringLiteral("Caption"), QStringLiteral("Donate"), QString());
    design.writeProperty(QStringLiteral("TextColor"), std::int32_t{0xFF}, std::int32_t{0});
    const int paints = button->paintCount();
    button->ReadProperties(design);
    EXPECT_EQ(button->paintCount(), paints) << "nothing drawn while hidden";

    const QImage drawn = surface();
    EXPECT_EQ(button->paintCount(), paints + 1) << "drawn once when its surface is needed";
    (void)surface();
    EXPECT_EQ(button->paintCount(), paints + 1) << "and not again while nothing changed";

    // What was drawn is the loaded design: the caption in its colour.
    bool red = false;
    // One pixel of pure red is enough: smoothing can mix the colour at the edges of letters.
    for (int y = 0; y < drawn.height() && !red; ++y)
        for (int x = 0; x < drawn.width() && !red; ++x)
            red = drawn.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red) << "the caption in the loaded text colour";
}

TEST_F(KDWButtonTest, ReadingAPropertyNeitherRepaintsNorSignals) {
    QSignalSpy changed(button, &KDWButton::propertyChanged);
    const int paints = button->paintCount();
    EXPECT_EQ(button->PictureMaskColor(), 255u);
    (void)button->Caption();
    (void)button->ButtonPicture();
    EXPECT_EQ(button->paintCount(), paints);
    EXPECT_EQ(changed.count(), 0);
}

// Etched and bump edges are two pixels deep, which shows in the colours at (1, 1) and (148, 48);
// the thin raised edge is one pixel deep and leaves the face there. In each bordered row the top
// right corner belongs to the right edge, so it has the bottom right colour.
TEST_F(KDWButtonTest, NormalLookDrawsTheBorderOfItsStyleAndTheCaptionInTextColor) {
    struct Row {
        const char *name;
        std::int32_t style;
        QRgb topLeft, inner, bottomRight, innerBottomRight, topRight;
    };
    const Row rows[] = {
        {"no border", BorderNone, kFace, kFace, kFace, kFace, kFace},
        {"etched", BorderEtched, kBtnShadow, kBtnHighlight, kBtnHighlight, kBtnShadow,
         kBtnHighlight},
        {"bump", BorderBump, k3DLight, kDarkShadow, kDarkShadow, k3DLight, kDarkShadow},
        {"thin soft raised", BorderRaised, kBtnHighlight, kFace, kDarkShadow, kFace, kDarkShadow},
        {"any other value draws none", 7, kFace, kFace, kFace, kFace, kFace},
    };
    for (const Row &r : rows) {
        button->setButtonBorderStyle(r.style);
        // Read anew for each row: the host is hidden here, and this call draws what the setter
        // left pending.
        const QImage &s = surface();
        EXPECT_EQ(rgb(s, 0, 0), r.topLeft) << r.name;
        EXPECT_EQ(rgb(s, 1, 1), r.inner) << r.name;
        EXPECT_EQ(rgb(s, 149, 49), r.bottomRight) << r.name;
        EXPECT_EQ(rgb(s, 148, 48), r.innerBottomRight) << r.name;
        EXPECT_EQ(rgb(s, 149, 0), r.topRight) << r.name;
        EXPECT_EQ(rgb(s, 10, 25), kFace) << r.name;
    }
    const QRect text = boxOf(surface(), kText);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(captionBox().contains(text));
    EXPECT_TRUE(boxOf(surface(), kHighlight).isEmpty());
}

TEST_F(KDWButtonTest, HoverLookRaisesTheEdgeAndUsesTheHoverColour) {
    showHost();
    // With no border of its own on the button, the raised edge checked below can be put down to
    // the hover look.
    button->setButtonBorderStyle(BorderNone);
    hover();
    ASSERT_EQ(events, QStringList{"MouseEnter"});
    EXPECT_EQ(rgb(surface(), 0, 0), kBtnHighlight);
    EXPECT_EQ(rgb(surface(), 149, 49), kDarkShadow);
    EXPECT_EQ(rgb(surface(), 1, 1), kFace);
    const QRect hoverText = boxOf(surface(), kHighlight);
    ASSERT_FALSE(hoverText.isEmpty());
    EXPECT_TRUE(captionBox().contains(hoverText));
    EXPECT_TRUE(boxOf(surface(), kText).isEmpty());
}

TEST_F(KDWButtonTest, PressedLookSinksTheEdgeAndShiftsCaptionAndPictureByOnePixel) {
    showHost();
    button->setCaption(QStringLiteral("Pay"));
    button->setButtonPicture(squarePicture());
    hover();
    const QRect hoverText = boxOf(surface(), kHighlight);
    // The blue square marks the picture: its red surround is the mask colour and does not show.
    const QRect hoverSquare = boxOf(surface(), qRgb(0, 0, 255));
    ASSERT_EQ(hoverSquare.size(), QSize(4, 4));

    // Pressing swaps the two edge colours of the hover look and keeps the hover colour of the
    // text.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(rgb(surface(), 0, 0), kDarkShadow);
    EXPECT_EQ(rgb(surface(), 149, 49), kBtnHighlight);
    EXPECT_EQ(boxOf(surface(), kHighlight), hoverText.translated(1, 1));
    EXPECT_EQ(boxOf(surface(), qRgb(0, 0, 255)), hoverSquare.translated(1, 1));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
}

TEST_F(KDWButtonTest, DisabledLookEngravesTheCaptionAndShowsNoFocusRectangle) {
    button->setButtonBorderStyle(BorderEtched);
    // Set before the focus arrives, because that is when the machine decides whether to show the
    // rectangle.
    button->setShowFocus(true);
    showHost();
    button->setFocus();
    ASSERT_TRUE(button->state().hasFocus());
    const QRect normalText = boxOf(surface(), kText);
    button->setEnabled(false);
    const QImage &s = surface();
    EXPECT_EQ(rgb(s, 0, 0), kBtnShadow) << "the style's border stays";
    EXPECT_EQ(rgb(s, 3, 3), kFace) << "no focus rectangle";
    // The shadow copy where the caption was; the highlight copy shows one
    // pixel further right and down.
    const QRect around = captionBox().adjusted(0, 0, 1, 1);
    // Only the caption area is searched because the etched border has both colours too. The shadow
    // copy keeps the full box of the normal text, so the highlight copy does not hide its outer
    // pixels.
    EXPECT_EQ(boxOf(s, kBtnShadow, around), normalText);
    const QRect highlight = boxOf(s, kBtnHighlight, around);
    EXPECT_EQ(highlight.bottomRight(), normalText.bottomRight() + QPoint(1, 1));
    EXPECT_TRUE(boxOf(s, kText).isEmpty());
}

TEST_F(KDWButtonTest, FocusRectangleIsDottedAndFollowsShowFocus) {
    showHost();
    // XOR with white turns the face grey of 200 into 55 in each channel, the colour of an inverted
    // dot.
    const QRgb inverted = kFace ^ 0x00FFFFFFu;
    button->setFocus();
    EXPECT_EQ(rgb(surface(), 3, 3), kFace) << "ShowFocus is off";

    button->setShowFocus(true);
    EXPECT_EQ(rgb(surface(), 3, 3), kFace) << "shown only once the focus comes back";
    host->setFocus();
    button->setFocus();
    EXPECT_EQ(rgb(surface(), 3, 3), inverted);
    EXPECT_EQ(rgb(surface(), 4, 3), kFace);
    // The focus rectangle is {3, 3, 147, 47} with right and bottom excluded, so its last pixel is
    // (146, 46).
    EXPECT_EQ(rgb(surface(), 146, 46), inverted);
    EXPECT_EQ(rgb(surface(), 146, 47), kFace) << "inside the focus rectangle only";

    // Turning the property off acts at once, unlike turning it on.
    button->setShowFocus(false);
    EXPECT_EQ(rgb(surface(), 3, 3), kFace);
}

// Six pixels less 3 on each side leave nothing, so the button has the focus but draws no dot, and
// all 6 x 6 = 36 pixels keep the face colour. The caption is emptied because its text would colour
// some of them.
TEST_F(KDWButtonTest, ATinyControlHasNoFocusRectangle) {
    showHost();
    button->setCaption(QString());
    button->setGeometry(10, 10, 6, 6);
    button->setShowFocus(true);
    host->setFocus();
    button->setFocus();
    ASSERT_TRUE(button->state().hasFocus());
    EXPECT_EQ(surface().size(), QSize(6, 6));
    EXPECT_EQ(countOf(surface(), kFace), 36);
}

TEST_F(KDWButtonTest, InADesignerTheHoverLookShowsWithoutThePointer) {
    AmbientProperties designer = button->ambient();
    designer.userMode = false;
    // With userMode false the hover colours replace the normal look, though the host is not shown
    // here and no input arrives.
    button->setAmbient(designer);
    button->setButtonBorderStyle(BorderNone);
    EXPECT_EQ(rgb(surface(), 0, 0), kBtnHighlight);
    EXPECT_FALSE(boxOf(surface(), kHighlight).isEmpty());
}

TEST_F(KDWButtonTest, PictureShowsTheFaceThroughItsMaskColour) {
    button->setCaption(QString());
    button->setButtonPicture(squarePicture());
    // A 20 x 10 picture centred in 150 x 50: at (65, 20).
    EXPECT_EQ(boxOf(surface(), qRgb(0, 0, 255)), QRect(73, 23, 4, 4));
    EXPECT_TRUE(boxOf(surface(), qRgb(255, 0, 0)).isEmpty());
    EXPECT_EQ(rgb(surface(), 65, 20), kFace);

    button->setPictureMaskColor(0x00FF0000); // blue
    // Colours have red in the low byte, so 0x00FF0000 is blue: the square becomes the hole, and
    // the box of red pixels spans the whole 20 x 10.
    EXPECT_EQ(boxOf(surface(), qRgb(255, 0, 0)), QRect(65, 20, 20, 10));
    EXPECT_TRUE(boxOf(surface(), qRgb(0, 0, 255)).isEmpty());
}

TEST_F(KDWButtonTest, DisabledPictureIsAnEmbossedSilhouette) {
    button->setCaption(QString());
    button->setButtonPicture(squarePicture());
    button->setEnabled(false);
    const QImage &s = surface();
    // Blue counts as dark and is drawn as a shadow at (73, 23) over a highlight copy at (74, 24).
    // The highlight is left in column 77 and row 27, whose common box is still 4 x 4.
    EXPECT_EQ(boxOf(s, kBtnShadow), QRect(73, 23, 4, 4));
    // The highlight copy shows below and right of the square only.
    EXPECT_EQ(boxOf(s, kBtnHighlight), QRect(74, 24, 4, 4));
    EXPECT_EQ(rgb(s, 77, 24), kBtnHighlight);
    EXPECT_EQ(rgb(s, 74, 27), kBtnHighlight);
    EXPECT_EQ(rgb(s, 75, 25), kBtnShadow);
    EXPECT_TRUE(boxOf(s, qRgb(0, 0, 255)).isEmpty()) << "the picture's own colours never show";
    EXPECT_TRUE(boxOf(s, qRgb(255, 0, 0)).isEmpty());
}

TEST_F(KDWButtonTest, AnUnsupportedPictureLeavesTheRestOfThePaint) {
    button->setButtonBorderStyle(BorderEtched);
    QImage pixels(20, 10, QImage::Format_RGB32);
    pixels.fill(qRgb(0, 0, 255));
    // A metafile has a size, so the layout makes room for it, but drawing it raises an error. The
    // control must get past that error and still show its border and caption.
    button->setButtonPicture(std::make_shared<StdPicture>(PictureType::Metafile, pixels));
    EXPECT_EQ(button->contentLayout().pictureWidth(), 20) << "its place is still reserved";
    EXPECT_EQ(rgb(surface(), 0, 0), kBtnShadow);
    EXPECT_FALSE(boxOf(surface(), kText).isEmpty());
    EXPECT_TRUE(boxOf(surface(), qRgb(0, 0, 255)).isEmpty());
}

TEST(DrawPicture, AnAbsentOrUnsupportedPictureRaisesError481AndDrawsNothing) {
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(kFace);
    const QImage before = target;
    RasterDc dc = RasterDc::lend(target);
    QImage pixels(4, 4, QImage::Format_RGB32);
    pixels.fill(qRgb(0, 0, 255));
    const PictureRef pictures[] = {
        nullptr,
        std::make_shared<StdPicture>(PictureType::Metafile, pixels),
        std::make_shared<StdPicture>(PictureType::EnhancedMetafile, pixels),
    };
    for (const PictureRef &picture : pictures) {
        try {
            DrawPictureMasked(dc, 0, 0, 4, 4, picture, 0, 0, 0xFF, systemPalette());
            ADD_FAILURE() << "no error";
        } catch (const InvalidPictureError &e) {
            EXPECT_EQ(e.number(), 481);
        }
        EXPECT_THROW(DrawPictureDisabled(dc, 0, 0, 4, 4, picture, 0, 0, 0xFF, 0x80000014,
                                         0x80000010, systemPalette()),
                     InvalidPictureError);
    }
    EXPECT_EQ(target, before);
}

// On a target twice as dense, positions and sizes stay in control pixels;
// the picture is drawn at the target's resolution, from its high-density
// pixels where it has them, with its mask colour still left out.
TEST(DrawPicture, OnADenserTargetThePicturesHighDensityPixelsAreDrawn) {
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 160, 0);
    // Pure red (the mask colour) beside blue; the variant has a green row
    // that only it shows.
    QImage plain(2, 1, QImage::Format_RGB32);
    plain.setPixel(0, 0, red);
    plain.setPixel(1, 0, blue);
    QImage dense(4, 2, QImage::Format_RGB32);
    dense.fill(red);
    // The dense image holds the same 2 x 1 picture at twice the size. Its right half is green
    // above and blue below, so a green pixel proves that the variant was used.
    for (int x = 2; x < 4; ++x) {
        dense.setPixel(x, 0, green);
        dense.setPixel(x, 1, blue);
    }
    struct Row {
        const char *name;
        bool variant;
        QRgb top;
    };
    const Row rows[] = {{"with a variant", true, green}, {"without, as blocks", false, blue}};
    for (const Row &r : rows) {
        auto picture = std::make_shared<StdPicture>(PictureType::Bitmap, plain);
        if (r.variant) {
            ASSERT_TRUE(picture->addHighDensityImage(dense, 2));
        }
        QImage target(8, 4, QImage::Format_RGB32);
        target.fill(kFace);
        RasterDc dc = RasterDc::lend(target, 2);
        DrawPictureMasked(dc, 1, 0, 2, 1, picture, 0, 0, 0xFF, systemPalette());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                // Drawing at x = 1 with width 2 covers device columns 2 to 5 and rows 0 and 1.
                // Columns 2 and 3 are mask colour and stay face, so the picture shows in columns 4
                // and 5.
                const bool shown = x >= 4 && x < 6 && y < 2;
                EXPECT_EQ(rgb(target, x, y), !shown   ? kFace
                                             : y == 0 ? r.top
                                                      : blue)
                    << r.name << " at " << x << "," << y;
            }
    }
}

TEST(DrawPicture, AnIconIsDrawnOverTheMaskColourSoItsTransparencyShowsTheTarget) {
    // Transparent left column, a pure red pixel, green elsewhere.
    QImage icon(3, 2, QImage::Format_ARGB32);
    icon.fill(qRgba(0, 160, 0, 255));
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    icon.setPixel(0, 1, qRgba(0, 0, 0, 0));
    icon.setPixel(2, 1, qRgba(255, 0, 0, 255));
    const auto picture = std::make_shared<StdPicture>(PictureType::Icon, icon);
    QImage target(4, 3, QImage::Format_RGB32);
    target.fill(kFace);
    RasterDc dc = RasterDc::lend(target);
    // The size given is larger than the icon: the rest is mask colour too.
    DrawPictureMasked(dc, 0, 0, 4, 3, picture, 2, 2, 0xFF, systemPalette());
    const QRgb g = qRgb(0, 160, 0);
    // Column 0 is transparent and takes the mask colour, and (2, 1) is red by itself; both are
    // left out in the same way. The last column and the last row lie beyond the 3 x 2 icon and
    // show the face as well.
    const QRgb expected[3][4] = {
        {kFace, g, g, kFace}, {kFace, g, kFace, kFace}, {kFace, kFace, kFace, kFace}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(rgb(target, x, y), expected[y][x]) << x << "," << y;
}

TEST_F(KDWButtonTest, MovingOnAndOffRaisesEnterAndLeave) {
    showHost();
    hover();
    bmi::test::movePointer(button, QPoint(30, 20));
    EXPECT_EQ(events, QStringList{"MouseEnter"}) << "moves within raise nothing";
    // One pixel past the right edge is still inside: 150 pixels are 2250
    // twips. Only a held button's implicit grab brings a move there to the
    // control, so it comes straight to it here.
    QMouseEvent edge(QEvent::MouseMove, QPointF(150, 20), button->mapToGlobal(QPointF(150, 20)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &edge);
    EXPECT_EQ(events, QStringList{"MouseEnter"});
    // 151 pixels are 2265 twips, 15 past the edge.
    bmi::test::movePointer(button, QPoint(151, 20));
    EXPECT_EQ(events, (QStringList{"MouseEnter", "MouseLeave"}));
    EXPECT_EQ(rgb(surface(), 0, 0), kFace);
}

TEST_F(KDWButtonTest, AClickLeavesThenClicksAndTheNextMoveEntersAgain) {
    showHost();
    hover();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(events, (QStringList{"MouseEnter", "MouseLeave", "Click"}));
    // The pointer still rests on the button; the click alone ended the hover.
    EXPECT_FALSE(button->state().isHovered());
    bmi::test::movePointer(button, QPoint(21, 20));
    EXPECT_EQ(events.last(), QStringLiteral("MouseEnter"));
}

// A pointer grab with no button held would take, under X11, every click
// meant for other programs.
TEST_F(KDWButtonTest, NeitherHoverNorAClickTakesAPointerGrab) {
    showHost();
    hover();
    // The state machine asks for the capture on a hover, so the control has to meet that request
    // without a Qt mouse grab.
    ASSERT_TRUE(button->state().isHovered());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "hovered";
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "clicked";
    bmi::test::movePointer(button, QPoint(21, 20));
    ASSERT_TRUE(button->state().isHovered());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "hovered again after the click";
}

// The right and middle buttons click too, which differs from QAbstractButton, where only the left
// one counts.
TEST_F(KDWButtonTest, AnyMouseButtonClicksAndADoubleClickClicksTwice) {
    showHost();
    QTest::mouseClick(button, Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseClick(button, Qt::MiddleButton, {}, QPoint(20, 20));
    EXPECT_EQ(events.count(QStringLiteral("Click")), 2);
    events.clear();
    // Through the window, as the platform delivers a double click: press,
    // release, double click, release. The double click presses again, so its
    // release clicks again.
    QTest::mouseDClick(host->windowHandle(), Qt::LeftButton, {},
                       button->mapTo(host.get(), QPoint(20, 20)));
    EXPECT_EQ(events.count(QStringLiteral("Click")), 2)
        << events.join(QLatin1Char(' ')).toStdString();
}

TEST_F(KDWButtonTest, SpaceClicksOnItsReleaseAndEnterDoesNothing) {
    showHost();
    button->setFocus();
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_TRUE(button->state().isPressed());
    // A held key repeats its release on some desktops; only the real one counts.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    // The last constructor argument, true, marks the event as auto-repeat. If it ended the press,
    // a held Space would click before it was let go.
    QApplication::sendEvent(button, &repeat);
    EXPECT_TRUE(events.isEmpty());
    QTest::keyRelease(button, Qt::Key_Space);
    // MouseLeave comes although no MouseEnter went before it: a release that ends a press raises
    // it in either case.
    EXPECT_EQ(events, (QStringList{"MouseLeave", "Click"}));

    events.clear();
    // Enter sends a key release too, but with nothing pressed that leads to a repaint and no
    // event.
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(KDWButtonTest, ADisabledControlTakesNoInput) {
    showHost();
    button->setEnabled(false);
    // Qt drops mouse and key events for a disabled widget, so even the MouseEnter of this hover is
    // absent.
    hover();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(KDWButtonTest, ScreenReadersSeeAPushButtonThatCanBePressed) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("KDWButton1"));
    button->setAccessibleName(QStringLiteral("Donate"));
    // An accessible name set on the widget goes before the caption, which serves as the name
    // otherwise.
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Donate"));
    ASSERT_NE(iface->actionInterface(), nullptr);
    // Triggers the press action as a screen reader would; it raises the same pair of events as a
    // click by Space.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(events, (QStringList{"MouseLeave", "Click"}));
}

} // namespace
