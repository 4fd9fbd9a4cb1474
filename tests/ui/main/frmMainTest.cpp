/*
 * Drives the calculator's main window with simulated keys and clicks, then checks what it shows,
 * which windows and addresses it opens, and in what order. Most tests use the fixture, which
 * starts a window before the test body runs; the shutdown and load tests build their own, because
 * they need the event loop or must set things up before construction. The seams object records
 * beeps, message boxes and opened addresses, and a ModalWatcher acts on a modal window while the
 * click or key that opened it is still waiting. The Calculate buttons are enabled by timers, so a
 * test has to wait for them after typing.
 */
#include "ui/main/frmMain.h"
#include "controls/button/KDWButton.h"
#include "controls/linklabel/KLinkLabel.h"
#include "external/tooltip/TipServerCtl.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"
#include "support/Centring.h"
#include "support/MainWindowTest.h"
#include "support/ModalWatcher.h"
#include "support/Recorders.h"
#include "support/StoredUnits.h"
#include "support/TempSettings.h"
#include "support/Wait.h"
#include "tray/clsSysTray.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Tests reach the window through the base class helpers. The helpers added here only send input;
// waiting for the result is left to the test.
class FrmMainTest : public bmi::test::MainWindowTest {
protected:
    void SetUp() override { start(); }
    // The default locale belongs to the whole process. Without this reset the German locale set by
    // the comma test would reach later tests, and "25.0" would no longer match there.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Despite the name this does not wait: the timers may not have run when it returns, so callers
    // poll for an enabled button afterwards. The text goes in at the cursor and the box is not
    // cleared first, so a second call adds to what is there.
    void typeAndSettle(QLineEdit *box, const QString &text) {
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    // Enter pressed and released on the focused control, as a person does.
    void pressEnter(QWidget *w, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Both events go to w even if the press moves the focus elsewhere. Tests where the release
        // lands on another widget send the two halves themselves.
        w->setFocus();
        QTest::keyPress(w, Qt::Key_Return, mods);
        QTest::keyRelease(w, Qt::Key_Return, mods);
    }
};

TEST_F(FrmMainTest, StartsWithVersionCaptionDisabledButtonsAndFocusInWeight) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvane Inc. BMI/THR Calculator v1.0.17"));
    EXPECT_FALSE(calc()->isEnabled());
    EXPECT_FALSE(thr()->isEnabled());
    EXPECT_EQ(window->focusWidget(), weight());
    // This is the client area in pixels. The frame around it is measured in the centring test,
    // where it adds 4 pixels to each dimension.
    EXPECT_EQ(window->size(), QSize(359, 387));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

// What a control shows: its caption, tool tip, whether its text is bold and
// the colour its text is drawn in.
struct Shown {
    QString caption;
    QString tip;
    bool bold = false;
    QColor color;
};

// Reads a control through the first cast that fits and returns what a user would see of it. The
// table test compares this with its rows, so a control type with a caption needs a branch here, or
// its caption is reported as empty.
Shown shownBy(QWidget *w) {
    using bmi::platform::translateOleColor;
    const QPalette &pal = w->palette();
    // KLinkLabel and KDWButton are tried before the Qt classes because their caption, font and
    // colour come from properties of their own. A missing Font() counts as not bold, and a weight
    // of 700 is where bold starts.
    if (auto *link = qobject_cast<KLinkLabel *>(w))
        return {link->Caption(), w->toolTip(), link->Font() && link->Font()->weight >= 700,
                translateOleColor(link->NormTextColor(), pal)};
    if (auto *button = qobject_cast<KDWButton *>(w))
        return {button->Caption(), w->toolTip(), button->Font() && button->Font()->weight >= 700,
                translateOleColor(button->TextColor(), pal)};
    // This is the resolved font, which Qt hands down from parent to child. That is why a container
    // without text, such as Picture7 inside the bold Frame3, is listed as bold in the table.
    const bool bold = w->font().bold();
    if (auto *label = qobject_cast<QLabel *>(w))
        return {label->text(), w->toolTip(), bold, pal.color(QPalette::WindowText)};
    if (auto *box = qobject_cast<QLineEdit *>(w))
        return {box->text(), w->toolTip(), bold, pal.color(QPalette::Text)};
    if (auto *button = qobject_cast<QPushButton *>(w))
        return {button->text(), w->toolTip(), bold, pal.color(QPalette::ButtonText)};
    if (auto *option = qobject_cast<QRadioButton *>(w))
        return {option->text(), w->toolTip(), bold, pal.color(QPalette::WindowText)};
    if (auto *frame = qobject_cast<QGroupBox *>(w))
        return {frame->title(), w->toolTip(), bold, pal.color(QPalette::WindowText)};
    // Plain containers and pictures end here. They have no caption to compare, so the table lists
    // them with an empty one.
    return {QString(), w->toolTip(), bold, pal.color(QPalette::WindowText)};
}

// Every control of the main window as it opens: where it sits (its parent
// and its rectangle in twips), what it shows and what screen readers call
// it. A control missing from the table fails too.
TEST_F(FrmMainTest, EveryControlSitsInItsPlaceAndShowsItsDesign) {
    using namespace bmi::platform;
    constexpr OleColor kText = systemColor(ColorWindowText);
    constexpr OleColor kButtonText = systemColor(ColorButtonText);
    constexpr OleColor kBlack = rgbColor(0, 0, 0);
    // An OleColor holds blue in the high byte and red in the low one, so 0xC00000 is blue 192 with
    // no green or red. Read as the usual RRGGBB it would be a dark red.
    constexpr OleColor kDarkBlue = 0xC00000;
    constexpr OleColor kNavy = 0x800000;
    // The name is the object name used to find the widget, and parent is the object name of its
    // direct parent. The colour may be a system colour, which is resolved against the widget's own
    // palette when compared.
    struct Row {
        const char *name;
        const char *parent;
        // Relative to the parent's top left corner, not to the window. Moving a container
        // therefore changes its own row and leaves the rows of its children alone.
        QRect twips;
        const char *caption;
        const char *tip;
        bool bold;
        OleColor color;
        const char *accessibleName;
    };
    // A control added to, renamed in or moved within the window needs its row changed here.
    // Captions are compared exactly, including the spaces around group titles such as " BMI ".
    const Row rows[] = {
        {"Picture1", "frmMain", {0, 0, 5415, 5895}, "", "", false, kText, ""},
        {"Frame1", "Picture1", {120, 0, 5155, 3855}, "", "", false, kText, ""},
        {"Image1",
         "Frame1",
         {120, 150, 4950, 450},
         "",
         "",
         false,
         kText,
         "Kelvane Inc. BMI/THR Calculator"},
        {"KLinkLabel2",
         "Frame1",
         {120, 645, 1575, 195},
         "Email Kelvane Inc.",
         "",
         false,
         kNavy,
         "Email Kelvane Inc."},
        {"KLinkLabel1",
         "Frame1",
         {3330, 645, 1710, 195},
         "www.kelvane.example",
         "",
         false,
         kNavy,
         "www.kelvane.example"},
        {"Picture2", "Frame1", {50, 840, 5055, 2535}, "", "", false, kText, ""},
        {"Frame3", "Picture2", {60, 80, 4935, 1320}, " BMI ", "", true, kText, ""},
        {"Picture7", "Frame3", {120, 240, 2450, 300}, "", "", true, kText, ""},
        {"optInch",
         "Picture7",
         {50, 55, 1455, 195},
         "Inches/Pnds.",
         "American units of measure.",
         false,
         kText,
         ""},
        {"optMetric",
         "Picture7",
         {1470, 55, 975, 195},
         "Metrics",
         "For our European friends.",
         false,
         kText,
         ""},
        {"Lbl1", "Frame3", {120, 600, 1725, 195}, "Enter your weight in", "", false, kText, ""},
        {"lblWUnits", "Frame3", {1920, 600, 735, 255}, "pounds:", "Pounds", false, kText, ""},
        {"txtWeight", "Frame3", {2640, 590, 615, 285}, "", "", false, kBlack, "Weight"},
        {"Lbl2", "Frame3", {120, 960, 1705, 195}, "Enter your height in", "", false, kText, ""},
        {"lblHUnits", "Frame3", {1920, 960, 735, 255}, "inches:", "Inches", false, kText, ""},
        {"txtHeight", "Frame3", {2640, 930, 615, 285}, "", "", false, kBlack, "Height"},
        {"Picture6", "Frame3", {3300, 120, 1565, 375}, "", "", true, kText, ""},
        {"KDWButton1",
         "Picture6",
         {80, 80, 1455, 255},
         "Clear",
         "Click to reset the boxes.",
         false,
         kButtonText,
         ""},
        {"LblResult", "Frame3", {3360, 600, 1455, 255}, "", "", true, kDarkBlue, ""},
        {"Picture5", "Frame3", {3360, 840, 1485, 375}, "", "", true, kText, ""},
        {"cmdCalc",
         "Picture5",
         {0, 80, 1455, 285},
         "Calculate",
         "Click to display your Body Mass Index result.",
         false,
         kButtonText,
         "Calculate BMI"},
        {"Frame2",
         "Picture2",
         {60, 1560, 4935, 975},
         " Target Heart Rate (Beats Per Minute) ",
         "",
         true,
         kText,
         ""},
        {"Label1", "Frame2", {120, 600, 1455, 195}, "Enter your Age:", "", false, kText, ""},
        {"txtAge", "Frame2", {2640, 570, 615, 285}, "", "", false, kBlack, "Age"},
        {"LblTHR", "Frame2", {3360, 240, 1455, 255}, "", "", true, kDarkBlue, ""},
        {"Picture4", "Frame2", {3360, 500, 1485, 375}, "", "", true, kText, ""},
        {"cmdTHR",
         "Picture4",
         {0, 80, 1455, 285},
         "Calculate",
         "Click to display your Target Heart Rate.",
         false,
         kButtonText,
         "Calculate THR"},
        {"Picture3", "Frame1", {30, 3370, 5105, 450}, "", "", false, kText, ""},
        {"cmdWhatIs",
         "Picture3",
         {80, 120, 1575, 255},
         "What is a BMI?",
         "Click to see a description of what a BMI is.",
         false,
         kButtonText,
         ""},
        {"cmdAbout",
         "Picture3",
         {1750, 120, 1575, 255},
         "About",
         "Click to view information about this program.",
         false,
         kButtonText,
         ""},
        {"cmdExit",
         "Picture3",
         {3470, 120, 1575, 255},
         "Exit",
         "Click to Exit this program.",
         false,
         kButtonText,
         ""},
        {"KDWButton2", "Picture1", {1560, 4080, 2250, 750}, "", "", false, kButtonText, "Donate"},
        {"Label2",
         "Picture1",
         {120, 4920, 5055, 855},
         "If you use this calculator often, please consider a donation of any size. It helps us "
         "keep improving this program and writing new ones.",
         "",
         false,
         kText,
         ""},
    };
    // Gathers the names from the table for the reverse check at the end, which looks for widgets
    // that have no row.
    QStringList listed;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        listed << QLatin1String(r.name);
        auto *w = window->findChild<QWidget *>(QLatin1String(r.name));
        // A missing widget ends the whole test, so the rows after it and the reverse check do not
        // run. The plain EXPECTs below let the remaining rows report as well.
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->parentWidget(), nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(r.parent));
        // The rows are in twips and the geometry in pixels, 15 twips to the pixel: KDWButton2's
        // {1560, 4080, 2250, 750} becomes x 104, y 272, width 150 and height 50, the same
        // rectangle the donation button test expects.
        EXPECT_EQ(w->geometry(),
                  twipsRect(r.twips.x(), r.twips.y(), r.twips.width(), r.twips.height()));
        const Shown shown = shownBy(w);
        EXPECT_EQ(shown.caption, QString::fromUtf8(r.caption));
        EXPECT_EQ(shown.tip, QString::fromUtf8(r.tip));
        EXPECT_EQ(shown.bold, r.bold);
        // name() gives the "#rrggbb" form, so two colours that differ only in alpha or in how they
        // are stored compare equal.
        EXPECT_EQ(shown.color.name(), translateOleColor(r.color, w->palette()).name());
        EXPECT_EQ(w->accessibleName(), QString::fromUtf8(r.accessibleName));
    }
    // Nothing the window shows is left out of the table; only the tray's
    // invisible hook and Qt's own inner parts carry other names.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // The search goes through children at every depth, so widgets that Qt creates inside a
        // control turn up too. Those without a name are skipped along with the qt_ ones.
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
            name == QLatin1String("pichook"))
            continue;
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is not in the table";
    }
}

// Tab walks the whole chain from the weight box and wraps round to it;
// Shift+Tab walks it backwards. Disabled "Calculate" buttons are passed over,
// and of the two unit options only the selected one takes the focus.
TEST_F(FrmMainTest, TabWalksTheWholeChainAndWrapsRound) {
    // Both rows run on the same window in this order. The first needs the boxes still empty, and
    // the second then adds the metric choice and the text.
    struct Row {
        const char *sentence;
        bool buttonsEnabled;
        bool metric;
        // Starts and ends with the weight box, so the same list read backwards is the expected
        // walk for Shift+Tab.
        QStringList chain; // from the weight box back to it
    };
    const Row rows[] = {
        {"as the window opens",
         false,
         false,
         {"txtWeight", "txtHeight", "txtAge", "KDWButton2", "cmdWhatIs", "cmdAbout", "cmdExit",
          "KDWButton1", "optInch", "txtWeight"}},
        {"with both Calculate buttons enabled and metric units",
         true,
         true,
         {"txtWeight", "txtHeight", "txtAge", "cmdTHR", "KDWButton2", "cmdWhatIs", "cmdAbout",
          "cmdExit", "KDWButton1", "optMetric", "cmdCalc", "txtWeight"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.sentence);
        if (r.metric)
            QTest::mouseClick(child<QRadioButton>("optMetric"), Qt::LeftButton);
        if (r.buttonsEnabled) {
            typeAndSettle(weight(), QStringLiteral("70"));
            typeAndSettle(height(), QStringLiteral("175"));
            typeAndSettle(age(), QStringLiteral("30"));
            // Ends the test if the buttons stay disabled, since Tab would pass over them and the
            // walk would fail for a misleading reason.
            BMI_ASSERT_SOON(calc()->isEnabled() && thr()->isEnabled());
        }
        // Walks the row twice, once with each key. Backtab is what Qt reports for Shift+Tab.
        for (auto [key, chain] :
             {std::pair{Qt::Key_Tab, r.chain},
              std::pair{Qt::Key_Backtab, QStringList(r.chain.rbegin(), r.chain.rend())}}) {
            weight()->setFocus();
            QStringList walked = {window->focusWidget()->objectName()};
            // The starting box is already in the list, so there is one key press fewer than there
            // are names: 9 for the first row's 10 names and 11 for the second row's 12.
            for (qsizetype i = 1; i < chain.size(); ++i) {
                // The key goes to whichever widget has the focus now, so one wrong step shifts the
                // rest of the walk. The lists are compared whole at the end to show where it went
                // astray.
                QTest::keyClick(window->focusWidget(), key);
                walked << window->focusWidget()->objectName();
            }
            EXPECT_EQ(walked, chain) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        }
    }
}

TEST_F(FrmMainTest, FilterDiscardsCharactersOutsideEachBoxSet) {
    // The age box drops the letter and the minus sign and keeps the digits, leaving "123".
    typeAndSettle(age(), QStringLiteral("12a-3"));
    EXPECT_EQ(age()->text(), QStringLiteral("123"));
    // The filter judges single characters, not the number they form, so a second point is let
    // through. Such a value is refused later, when the calculation is run.
    typeAndSettle(weight(), QStringLiteral("7.5.5"));
    EXPECT_EQ(weight()->text(), QStringLiteral("7.5.5"));
    // The comma and the space are both dropped, which leaves "18".
    typeAndSettle(height(), QStringLiteral("1, 8"));
    EXPECT_EQ(height()->text(), QStringLiteral("18"));
    QTest::keyClick(height(), Qt::Key_Backspace);
    EXPECT_EQ(height()->text(), QStringLiteral("1"));
    // Home puts the cursor before the remaining "1" so that Delete has something to remove. Both
    // keys have to pass the filter for the box to end up empty.
    QTest::keyClick(height(), Qt::Key_Home);
    QTest::keyClick(height(), Qt::Key_Delete);
    // A null QString compares equal to an empty one, so this and the similar checks below just
    // mean that no text is left.
    EXPECT_EQ(height()->text(), QString());
}

// Backspace is told by its key, whatever text the platform gives it: macOS
// sends U+007F, X11 and Windows U+0008.
TEST_F(FrmMainTest, BackspaceEditsWhateverTextItCarries) {
    for (const char *text : {"\b", "\x7f", ""}) {
        // The box still holds "1" from the round before, and typing would add to it.
        age()->clear();
        typeAndSettle(age(), QStringLiteral("12"));
        // sendKeyEvent lets the test choose the text that travels with the key. keyClick would
        // fill it in by itself and the three cases would be the same.
        QTest::sendKeyEvent(QTest::Click, age(), Qt::Key_Backspace, QString::fromLatin1(text),
                            Qt::NoModifier);
        // On failure this prints the character code that was sent: 8, 127, or 0 for the empty
        // text.
        EXPECT_EQ(age()->text(), QStringLiteral("1")) << int(text[0]);
    }
}

// Ctrl+Backspace makes a control character too; Qt would delete a word.
TEST_F(FrmMainTest, CtrlBackspaceDeletesNothingInAnyBox) {
    const std::pair<QLineEdit *, Qt::KeyboardModifiers> rows[] = {
        {weight(), Qt::ControlModifier},
        {height(), Qt::ControlModifier},
        {age(), Qt::ControlModifier},
        {weight(), Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const auto &[box, modifiers] : rows) {
        // The weight box appears in two rows. Without clearing, the last row would start from "70"
        // and end with "7070".
        box->clear();
        typeAndSettle(box, QStringLiteral("70"));
        QTest::keyClick(box, Qt::Key_Backspace, modifiers);
        EXPECT_EQ(box->text(), QStringLiteral("70")) << box->objectName().toStdString();
        // The cursor still standing after both digits shows that the key did not move it either.
        EXPECT_EQ(box->cursorPosition(), 2) << box->objectName().toStdString();
    }
}

TEST_F(FrmMainTest, CtrlLettersDoNothingButAContextMenuPasteGetsThrough) {
    typeAndSettle(weight(), QStringLiteral("70"));
    // With the text selected, Ctrl+X would empty the box if it reached Qt's own cut, so unchanged
    // text proves that the key was stopped.
    weight()->selectAll();
    QTest::keyClick(weight(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(weight()->text(), QStringLiteral("70"));
    QTest::keyClick(weight(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(weight(), Qt::Key_Escape);
    EXPECT_EQ(weight()->text(), QStringLiteral("70"));
    // insert() replaces the selection, so the result is "abc" only if the selection made above
    // outlived the three keys. Had it been lost, the text would join the old "70".
    weight()->insert(QStringLiteral("abc")); // what a paste does: not filtered
    EXPECT_EQ(weight()->text(), QStringLiteral("abc"));
}

TEST_F(FrmMainTest, TimersEnableEachButtonOnlyWhileItsBoxesHoldText) {
    typeAndSettle(weight(), QStringLiteral("70"));
    // There is no change to wait for when a button should stay disabled, so a fixed pause is used.
    // At the 5 ms interval of the timer it leaves room for several ticks.
    QTest::qWait(30);
    EXPECT_FALSE(calc()->isEnabled()) << "height still empty";
    typeAndSettle(height(), QStringLiteral("175"));
    BMI_EXPECT_SOON(calc()->isEnabled());
    // One digit, so that the single Backspace below empties the box again and the button has to be
    // disabled.
    typeAndSettle(age(), QStringLiteral("3"));
    BMI_EXPECT_SOON(thr()->isEnabled());
    QTest::keyClick(age(), Qt::Key_Backspace);
    BMI_EXPECT_SOON(!thr()->isEnabled());
    // Spaces or a lone "." count as text.
    age()->setText(QStringLiteral(" "));
    // The space was put in with setText, which does not pass through the key filter; typed into
    // the age box it would not count as a digit.
    BMI_EXPECT_SOON(thr()->isEnabled());
}

TEST_F(FrmMainTest, TimersStopOnceTheirButtonIsSettled) {
    auto *timer1 = window->findChild<QTimer *>(QStringLiteral("Timer1"));
    auto *timer2 = window->findChild<QTimer *>(QStringLiteral("Timer2"));
    ASSERT_TRUE(timer1 && timer2);
    EXPECT_EQ(timer1->interval(), 5);
    // Both timers have to be idle first. Otherwise finding Timer1 active after the change would
    // not show that the change had started it.
    BMI_EXPECT_SOON(!timer1->isActive() && !timer2->isActive());
    weight()->setText(QStringLiteral("1"));
    // Checked straight after setText, before the event loop can run a tick. Timer1 belongs to the
    // weight and height side, so Timer2 has to stay stopped.
    EXPECT_TRUE(timer1->isActive());
    EXPECT_FALSE(timer2->isActive());
    // The height is still empty, so the Calculate button stays disabled. The timer stops all the
    // same once the button's state agrees with the boxes.
    BMI_EXPECT_SOON(!timer1->isActive());
}

TEST_F(FrmMainTest, EnterReleasedInABoxRunsItsCalculation) {
    typeAndSettle(weight(), QStringLiteral("150"));
    typeAndSettle(height(), QStringLiteral("65"));
    typeAndSettle(age(), QStringLiteral("30"));
    BMI_EXPECT_SOON(calc()->isEnabled() && thr()->isEnabled());

    height()->setFocus();
    // Press and release are sent apart here to see which of the two runs the calculation.
    QTest::keyPress(height(), Qt::Key_Return);
    EXPECT_EQ(bmiResult()->text(), QString()) << "runs on the release, not the press";
    QTest::keyRelease(height(), Qt::Key_Return);
    // 150 pounds at 65 inches comes to a body mass index of about 24.96, shown with one decimal as
    // 25.0.
    EXPECT_EQ(bmiResult()->text(), QStringLiteral("Your BMI: 25.0"));

    // A modifier held with Enter makes no difference. The expected 142 matches three quarters of
    // 220 minus the age, 0.75 * 190 = 142.5, without its half.
    pressEnter(age(), Qt::ShiftModifier);
    EXPECT_EQ(thrResult()->text(), QStringLiteral("Your THR: 142"));
}

// The three boxes hold the same text on purpose, so nothing but the focused box can decide which
// calculation runs.
TEST_F(FrmMainTest, EnterInTheAgeBoxRunsTheThrWhateverTheBoxesHold) {
    typeAndSettle(weight(), QStringLiteral("70"));
    typeAndSettle(height(), QStringLiteral("70"));
    typeAndSettle(age(), QStringLiteral("70"));
    BMI_EXPECT_SOON(calc()->isEnabled() && thr()->isEnabled());
    pressEnter(age(), Qt::ControlModifier);
    // By the same arithmetic as for age 30, 0.75 * 150 = 112.5 gives 112.
    EXPECT_EQ(thrResult()->text(), QStringLiteral("Your THR: 112"));
    EXPECT_EQ(bmiResult()->text(), QString());
}

TEST_F(FrmMainTest, EnterWithTheButtonDisabledOrOnAnOptionOrTheDonationButtonDoesNothing) {
    typeAndSettle(weight(), QStringLiteral("70"));
    // Gives the timers time to tick, so that Enter meets a button left disabled by the empty
    // height and not one that has merely not been updated yet.
    QTest::qWait(20);
    pressEnter(weight());
    EXPECT_EQ(bmiResult()->text(), QString());
    typeAndSettle(height(), QStringLiteral("175"));
    BMI_EXPECT_SOON(calc()->isEnabled());
    // Calculate is enabled by now, so an Enter that leaked from one of these controls to the
    // calculation would show up in the result label.
    for (const char *name : {"optInch", "optMetric", "KDWButton2"}) {
        pressEnter(child<QWidget>(name));
        EXPECT_EQ(bmiResult()->text(), QString()) << name;
        // Enter on optMetric must not select it either; the units stay imperial throughout.
        EXPECT_TRUE(child<QRadioButton>("optInch")->isChecked()) << name;
    }
    EXPECT_TRUE(seams.urls.isEmpty());
    EXPECT_TRUE(seams.boxes.empty());
}

// The focused push button is the default button: the press of Enter presses
// it, once, in every window. What each button does is pinned elsewhere; here
// it is enough that it was pressed and that the windows it opens were shown.
TEST_F(FrmMainTest, EnterPressesTheFocusedPushButton) {
    typeAndSettle(weight(), QStringLiteral("150"));
    typeAndSettle(height(), QStringLiteral("65"));
    typeAndSettle(age(), QStringLiteral("30"));
    BMI_ASSERT_SOON(calc()->isEnabled() && thr()->isEnabled());
    struct Row {
        const char *button;
        QStringList windowsShown;
    };
    // Exit last: it ends with the main window hidden.
    const Row rows[] = {
        {"cmdCalc", {}},
        {"cmdTHR", {}},
        {"KDWButton1", {}},
        {"cmdWhatIs", {QStringLiteral("frmDescribe")}},
        {"cmdAbout", {QStringLiteral("frmAbout")}},
        {"cmdExit", {QStringLiteral("frmAD")}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.button);
        auto *button = child<QPushButton>(r.button);
        ASSERT_NE(button, nullptr);
        QSignalSpy clicks(button, &QPushButton::clicked);
        // Has to exist before the key is pressed, because the press does not return until the
        // opened window is closed. Each of the three windows closes with a button of its own named
        // cmdExit. A new watcher per row starts with an empty list of shown windows.
        bmi::test::ModalWatcher closer([](QWidget *w) {
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdExit")),
                              Qt::LeftButton);
        });
        button->setFocus();
        QTest::keyPress(button, Qt::Key_Return);
        EXPECT_EQ(clicks.count(), 1) << "on the press";
        EXPECT_EQ(closer.shown, r.windowsShown);
        QTest::keyRelease(button, Qt::Key_Return);
        // Counting the clicks again after the release catches a button that reacts to both halves
        // of the key.
        EXPECT_EQ(clicks.count(), 1) << "not again on the release";
    }
    EXPECT_EQ(bmiResult()->text(), QString()) << "Clear came after Calculate";
    EXPECT_EQ(thrResult()->text(), QStringLiteral("Your THR: 142"));
    EXPECT_FALSE(window->isVisible()) << "Exit";
    EXPECT_TRUE(seams.boxes.empty());
}

// A person holds Enter a moment: the window that its press opened is in
// front when it is released, with the focus on a button of its own. Neither
// the release nor that button may act on the same key.
TEST_F(FrmMainTest, TheEnterThatOpensAWindowIsNotTakenAgainThere) {
    struct Row {
        const char *button;
        const char *window;
    };
    const Row rows[] = {
        {"cmdWhatIs", "frmDescribe"},
        {"cmdAbout", "frmAbout"},
        {"cmdExit", "frmAD"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.button);
        QString focusAtRelease;
        bool openAfterRelease = false;
        // Runs while the new window is open and the press is still being handled. It sends the
        // release to that window's focused button, where a real one would land, and then looks
        // whether the window is still there.
        bmi::test::ModalWatcher watcher([&](QWidget *w) {
            QWidget *focus = w->focusWidget();
            ASSERT_NE(focus, nullptr);
            focusAtRelease = focus->objectName();
            QTest::keyRelease(focus, Qt::Key_Return);
            openAfterRelease = w->isVisible();
            // Clicks only if the release has not already closed the window. The check after the
            // press then reports the failure.
            if (w->isVisible())
                QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdExit")),
                                  Qt::LeftButton);
        });
        child<QPushButton>(r.button)->setFocus();
        QTest::keyPress(child<QPushButton>(r.button), Qt::Key_Return);
        EXPECT_EQ(watcher.shown, QStringList{QLatin1String(r.window)});
        EXPECT_TRUE(openAfterRelease)
            << "closed by the release, on " << focusAtRelease.toStdString();
    }
    EXPECT_TRUE(seams.urls.isEmpty()) << "the promotional window's default button was pressed";
}

// Enter pressed on a button and released in a box (the focus moved while
// the key was down) was spent on the button: the box's calculation does
// not run.
TEST_F(FrmMainTest, AnEnterSpentOnAButtonRunsNoCalculationOnItsRelease) {
    typeAndSettle(age(), QStringLiteral("30"));
    // THR has to be enabled, or the empty result at the end would prove nothing. Clear does not
    // touch the age, so it stays enabled.
    BMI_ASSERT_SOON(thr()->isEnabled());
    auto *clear = child<QPushButton>("KDWButton1");
    clear->setFocus();
    QTest::keyPress(clear, Qt::Key_Return);
    age()->setFocus();
    QTest::keyRelease(age(), Qt::Key_Return);
    EXPECT_EQ(thrResult()->text(), QString());
}

// The button is enabled and the box has the focus, so the missing press is the one thing that can
// hold the calculation back.
TEST_F(FrmMainTest, AReleaseWithoutItsPressRunsNothing) {
    typeAndSettle(age(), QStringLiteral("30"));
    BMI_EXPECT_SOON(thr()->isEnabled());
    age()->setFocus();
    QTest::keyRelease(age(), Qt::Key_Return);
    EXPECT_EQ(thrResult()->text(), QString());
}

TEST_F(FrmMainTest, ErrorBoxLeavesEveryCaptionAsItWas) {
    typeAndSettle(weight(), QStringLiteral("150"));
    typeAndSettle(height(), QStringLiteral("65"));
    typeAndSettle(age(), QStringLiteral("30"));
    BMI_EXPECT_SOON(calc()->isEnabled() && thr()->isEnabled());
    // Two good results are put in place first, so the test can see that the failed calculations
    // further down leave them standing.
    QTest::mouseClick(calc(), Qt::LeftButton);
    QTest::mouseClick(thr(), Qt::LeftButton);

    // setText goes around the key filter. "1.2.3" is no number, hence the type mismatch.
    height()->setText(QStringLiteral("1.2.3"));
    // 220 - 32989 is -32769, one below the smallest signed 16-bit value, which fits the expected
    // overflow. An age of 32988 would give exactly -32768.
    age()->setText(QStringLiteral("32989"));
    QTest::mouseClick(calc(), Qt::LeftButton);
    QTest::mouseClick(thr(), Qt::LeftButton);

    // Stops here if the count is off, since the lines below index into the list.
    ASSERT_EQ(seams.boxes.size(), 2u);
    EXPECT_EQ(seams.boxes[0].text,
              QStringLiteral("Type mismatch, Please enter different Information."));
    EXPECT_EQ(seams.boxes[1].text, QStringLiteral("Overflow, Please enter different Information."));
    for (const auto &box : seams.boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Kelvane Inc. BMI & THR Calculator"));
        EXPECT_EQ(box.icon, bmi::platform::MessageIcon::Critical);
    }
    EXPECT_EQ(bmiResult()->text(), QStringLiteral("Your BMI: 25.0"));
    EXPECT_EQ(thrResult()->text(), QStringLiteral("Your THR: 142"));
    // The rejected text stays in the box so that the user can correct it.
    EXPECT_EQ(height()->text(), QStringLiteral("1.2.3"));
}

// A real message box closes on the press of Enter; the release that follows
// lands on the window. It must not open the box again.
TEST_F(FrmMainTest, EnterThatClosesTheErrorBoxDoesNotReopenIt) {
    typeAndSettle(age(), QStringLiteral("32989"));
    BMI_EXPECT_SOON(thr()->isEnabled());
    int shown = 0;
    // Replaces the recorder's plain answer with a real QMessageBox, so that the key really travels
    // through a modal window.
    seams.onMessageBox = [&](const bmi::platform::MessageBoxRequest &r) {
        ++shown;
        QMessageBox box(QMessageBox::Critical, r.title, r.text, QMessageBox::Ok, r.parent);
        // Fires inside exec(), once the box has its own event loop. Only the press is sent: it
        // closes the box, and the matching release is sent by hand to the age box afterwards.
        QTimer::singleShot(0, &box, [&box] { QTest::keyPress(&box, Qt::Key_Return); });
        box.exec();
    };
    pressEnter(age());
    EXPECT_EQ(shown, 1);
    // The box is gone; the release of the Enter that closed it reaches the age box.
    QTest::keyRelease(age(), Qt::Key_Return);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(thrResult()->text(), QString());
    // A fresh Enter still works.
    pressEnter(age());
    // The stray release must not leave the box ignoring Enter: a full press and release runs the
    // calculation again and shows the second error.
    EXPECT_EQ(shown, 2);
}

TEST_F(FrmMainTest, ClearEmptiesTheBmiSideOnly) {
    typeAndSettle(weight(), QStringLiteral("150"));
    typeAndSettle(height(), QStringLiteral("65"));
    typeAndSettle(age(), QStringLiteral("30"));
    BMI_EXPECT_SOON(calc()->isEnabled() && thr()->isEnabled());
    QTest::mouseClick(calc(), Qt::LeftButton);
    QTest::mouseClick(thr(), Qt::LeftButton);
    age()->setFocus();
    QTest::mouseClick(child<QPushButton>("KDWButton1"), Qt::LeftButton);
    EXPECT_EQ(weight()->text(), QString());
    EXPECT_EQ(height()->text(), QString());
    EXPECT_EQ(bmiResult()->text(), QString());
    EXPECT_EQ(age()->text(), QStringLiteral("30"));
    EXPECT_EQ(thrResult()->text(), QStringLiteral("Your THR: 142"));
    // The buttons follow the boxes through the timer, not at once, so this has to be polled. The
    // age is unchanged and its button stays enabled.
    BMI_EXPECT_SOON(!calc()->isEnabled());
    EXPECT_TRUE(thr()->isEnabled());
}

TEST_F(FrmMainTest, CommaLocaleShowsTheCutResultWithItsSeparator) {
    // The window already exists at this point, so the separator has to be looked up when the
    // result is shown and not when the window is built.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    typeAndSettle(weight(), QStringLiteral("160"));
    typeAndSettle(height(), QStringLiteral("65"));
    BMI_EXPECT_SOON(calc()->isEnabled());
    QTest::mouseClick(calc(), Qt::LeftButton);
    // 160 pounds at 65 inches comes to about 26.62, shown with one decimal.
    EXPECT_EQ(bmiResult()->text(), QStringLiteral("Your BMI: 26,6"));
}

TEST_F(FrmMainTest, CloseBeepsAndHidesTheWindow) {
    // Closing the main window opens another window modally. Without this watcher close() would
    // wait for someone to close that one.
    bmi::test::ModalWatcher closer([](QWidget *w) { w->close(); });
    window->close();
    EXPECT_EQ(seams.beeps, 1);
    EXPECT_FALSE(window->isVisible());
}

// Each navigation button opens its window modally, in front of the main
// window, which stays visible; the window is created for the showing and
// gone once closed.
TEST_F(FrmMainTest, AboutBeepsFirstAndWhatIsOpensWithoutABeep) {
    struct Row {
        const char *button;
        QStringList events;
    };
    const Row rows[] = {
        {"cmdAbout", {"beep", "shown:frmAbout", "main visible", "closed"}},
        {"cmdWhatIs", {"shown:frmDescribe", "main visible", "closed"}},
    };
    for (const Row &r : rows) {
        seams.events.clear();
        // The watcher adds its "shown:" entry to the same list the seams write to, so the order of
        // beep and window can be read from one sequence.
        bmi::test::ModalWatcher watcher(
            [&](QWidget *w) {
                if (window->isVisible())
                    seams.events << QStringLiteral("main visible");
                EXPECT_EQ(w->parentWidget(), window.get()) << r.button;
                auto *close = w->findChild<QPushButton *>(QStringLiteral("cmdExit"));
                ASSERT_NE(close, nullptr) << r.button;
                QTest::mouseClick(close, Qt::LeftButton);
            },
            &seams.events);
        QTest::mouseClick(child<QPushButton>(r.button), Qt::LeftButton);
        // Added after the click has returned. Being last in the expected list, it shows that the
        // click waits until the window is closed.
        seams.events << QStringLiteral("closed");
        EXPECT_EQ(seams.events, r.events) << r.button;
        // Looks for dialogs still parented to the main window. One that was merely hidden would be
        // found here.
        EXPECT_EQ(window->findChildren<QDialog *>().size(), 0) << r.button << " left a window";
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(FrmMainTest, ExitAndTheCloseBoxShutDownTheSameWay) {
    struct Row {
        const char *how;
        std::function<void()> close;
    };
    const Row rows[] = {
        {"Exit", [&] { QTest::mouseClick(child<QPushButton>("cmdExit"), Qt::LeftButton); }},
        {"close box", [&] { window->close(); }},
    };
    for (const Row &r : rows) {
        // The row before ended with the window hidden, so it is brought back for the next one.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        seams.events.clear();
        bmi::test::ModalWatcher watcher(
            [&](QWidget *w) {
                // Noted while the promotional window is open: the main window has to be hidden
                // before it appears, not after it closes.
                seams.events << (window->isVisible() ? QStringLiteral("main visible")
                                                     : QStringLiteral("main hidden"));
                auto *close = w->findChild<QPushButton *>(QStringLiteral("cmdExit"));
                ASSERT_NE(close, nullptr);
                QTest::mouseClick(close, Qt::LeftButton);
            },
            &seams.events);
        r.close();
        seams.events << QStringLiteral("returned");
        EXPECT_EQ(seams.events, QStringList({"beep", "shown:frmAD", "main hidden", "returned"}))
            << r.how;
        EXPECT_FALSE(window->isVisible()) << r.how;
        // A window without a parent would not be found among the main window's children, so the
        // application's top-level list is searched.
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_NE(w->objectName(), QStringLiteral("frmAD")) << r.how << ": not destroyed";
    }
}

// The real end: in the application's own event loop, closing the main window
// and then the promotional window (by its close box as well as by "CLOSE")
// leaves no window open, and the loop returns.
TEST(FrmMainShutdown, TheProgramEndsOnceThePromotionalWindowCloses) {
    for (const char *how : {"CLOSE", "close box"}) {
        // Settings and seams are made before the window and so destroyed after it, which keeps
        // them in place for its whole life, including its closing.
        bmi::test::TempSettings settings;
        bmi::test::SeamRecorder seams;
        frmMain window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        bmi::test::ModalWatcher watcher([how](QWidget *w) {
            if (QLatin1String(how) == QLatin1String("CLOSE"))
                QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdExit")),
                                  Qt::LeftButton);
            else
                w->close();
        });
        // Waits in the queue until exec() runs, so the closing happens inside the application's
        // loop and not before it starts.
        QTimer::singleShot(0, &window, [&window] { window.close(); });
        // Should the program not end, this fails the test instead of hanging it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Exit code 99 tells a forced stop from a normal end, which returns 0. The timer lives for
        // one round, so it cannot fire into the next.
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(60000);
        EXPECT_EQ(QApplication::exec(), 0) << how;
        EXPECT_EQ(watcher.shown, QStringList{QStringLiteral("frmAD")}) << how;
        EXPECT_FALSE(window.isVisible()) << how;
    }
}

TEST_F(FrmMainTest, DonationButtonSitsInItsPlaceWithItsPicture) {
    auto *donate = child<KDWButton>("KDWButton2");
    ASSERT_NE(donate, nullptr);
    EXPECT_EQ(donate->parentWidget()->objectName(), QStringLiteral("Picture1"));
    EXPECT_EQ(donate->geometry(), QRect(104, 272, 150, 50));
    EXPECT_EQ(donate->Caption(), QString()) << "stored empty, not its name";
    EXPECT_EQ(donate->ButtonBorderStyle(), 1);
    EXPECT_TRUE(donate->Enabled());
    EXPECT_EQ(donate->toolTip(), QString());
    EXPECT_EQ(donate->accessibleName(), QStringLiteral("Donate"));
    ASSERT_NE(donate->ButtonPicture(), nullptr);
    EXPECT_EQ(donate->ButtonPicture()->image().size(), QSize(150, 52));
    // The picture fills the button; its pure red corners show the face.
    const QImage &face = donate->surface();
    // The picture is 52 pixels high on a button of 50, so centring puts its top at (50 - 52) / 2 =
    // -1. Row 25 of the button therefore shows row 26 of the picture, as the next check reads.
    EXPECT_EQ(donate->contentLayout().pictureY(), -1);
    EXPECT_EQ(face.pixel(75, 25), donate->ButtonPicture()->image().pixel(75, 26));
    // Goes over the whole drawn surface. The mask removes the alpha byte, so pure red is found
    // whatever its opacity, and the first red pixel ends the test with its position.
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            ASSERT_NE(face.pixel(x, y) & 0xFFFFFF, 0xFF0000u) << x << "," << y;
}

TEST_F(FrmMainTest, DonationButtonTakesTheFocusBetweenTheThrButtonAndWhatIs) {
    auto *donate = child<KDWButton>("KDWButton2");
    // With no age typed the THR button is disabled and Tab passes over it, so the link is read
    // from the focus chain itself.
    EXPECT_EQ(thr()->nextInFocusChain(), donate);
    donate->setFocus();
    QTest::keyClick(donate, Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget()->objectName(), QStringLiteral("cmdWhatIs"));
    QTest::keyClick(window->focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(window->focusWidget(), donate);
}

TEST_F(FrmMainTest, ClickingTheDonationButtonOpensTheDonationPageOnce) {
    auto *donate = child<KDWButton>("KDWButton2");
    // The middle of the 150 x 50 button.
    QTest::mouseClick(donate, Qt::LeftButton, {}, QPoint(75, 25));
    // Comparing the whole list also shows that the page was opened once. The return address inside
    // the query stays percent-encoded: its own ? and & are written %3F and %26, so they do not
    // split the outer query.
    EXPECT_EQ(seams.urls,
              QStringList{QStringLiteral(
                  "https://www.payments.example/xclick/business=sales%40kelvane.example"
                  "&item_name=Donation+to+Kelvane+Inc.&amount=10.00&page_style=Kelvane"
                  "&no_shipping=0&return=http%3A//www.kelvane.example/index.php%3Fname%3DThanks"
                  "%26op%3Ddonation&no_note=1&tax=0&currency_code=USD")});
    EXPECT_EQ(seams.events.size(), 1) << "no beep, no box";
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FrmMainTest, SpaceOnTheDonationButtonOpensThePageToo) {
    auto *donate = child<KDWButton>("KDWButton2");
    donate->setFocus();
    QTest::keyClick(donate, Qt::Key_Space);
    EXPECT_EQ(seams.urls.size(), 1);
    // Enter on this button does nothing, so the count stays at the one page that Space opened.
    QTest::keyClick(donate, Qt::Key_Return);
    EXPECT_EQ(seams.urls.size(), 1);
}

// The frame, title bar included, is what is centred. The offscreen
// platform gives windows a frame of its own, so the test sees the difference.
TEST_F(FrmMainTest, TheWholeFrameIsCentredOnTheScreen) {
    const QRect frame = window->frameGeometry();
    // If the frame were no larger than the client area, a window centred by its client area would
    // pass as well.
    ASSERT_NE(frame, window->geometry()) << "the platform draws no frame";
    EXPECT_TRUE(bmi::test::frameIsCentred(*window));
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // The frame is 363 x 391, 2 pixels on each side of the 359 x 387 client area. (800 - 363)
        // / 2 = 218.5 and (800 - 391) / 2 = 204.5, both rounded down.
        EXPECT_EQ(frame, QRect(218, 204, 363, 391)) << "on a screen of 800 x 800 pixels";
    }
}

// Screen readers hear a result label's caption alone: nothing while it is
// empty, not the title of the frame it sits in. (That each change is
// announced is seen on the accessibility bus, in the end-to-end test: the
// offscreen platform delivers no accessibility events.)
TEST_F(FrmMainTest, ResultLabelsAreNamedByTheirCaptionAlone) {
    auto iface = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w); };
    for (QLabel *result : {bmiResult(), thrResult()}) {
        EXPECT_EQ(iface(result)->text(QAccessible::Name), QString());
        EXPECT_EQ(iface(result)->role(), QAccessible::StaticText);
    }
    // The description is there even while the name is empty, so an empty label can still be told
    // apart.
    EXPECT_EQ(iface(bmiResult())->text(QAccessible::Description), QStringLiteral("BMI result"));

    typeAndSettle(weight(), QStringLiteral("150"));
    typeAndSettle(height(), QStringLiteral("65"));
    typeAndSettle(age(), QStringLiteral("30"));
    BMI_EXPECT_SOON(calc()->isEnabled() && thr()->isEnabled());
    QTest::mouseClick(calc(), Qt::LeftButton);
    QTest::mouseClick(thr(), Qt::LeftButton);
    EXPECT_EQ(iface(bmiResult())->text(QAccessible::Name), QStringLiteral("Your BMI: 25.0"));
    EXPECT_EQ(iface(thrResult())->text(QAccessible::Name), QStringLiteral("Your THR: 142"));
    QTest::mouseClick(child<QPushButton>("KDWButton1"), Qt::LeftButton);
    // Clear has to empty the spoken name along with the text, or a reader would go on announcing
    // the old result.
    EXPECT_EQ(iface(bmiResult())->text(QAccessible::Name), QString());
}

TEST(FrmMainLoad, CallsTheTooltipServerOnceAfterTheCaption) {
    bmi::test::TempSettings settings;
    QStringList seen;
    // Installed before the window is built, because the call comes during construction. The
    // window's title is noted at that moment, so finding the version in it shows that the caption
    // was set first.
    auto previous = TipServerCtl::setCallObserver(
        [&](const TipServerCtl &ctl, int id, const QVariantList &args) {
            auto *w = qobject_cast<QWidget *>(ctl.parent());
            seen << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(ctl.objectName())
                        .arg(id, 0, 16)
                        .arg(args.value(0).toString())
                        .arg(w ? w->windowTitle() : QString())
                        .arg(ctl.icon());
        });
    frmMain window;
    // The observer refers to local variables of this test, so the previous one is put back as soon
    // as the window is built.
    TipServerCtl::setCallObserver(previous);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0],
              QStringLiteral(
                  "TipServerCtl1 6003000e Information Kelvane Inc. BMI/THR Calculator v1.0.17 1"));
}

// Steps 4 to 7 of the load in their order: when the tooltip server is called
// the tray already holds the window's icon and the version caption as its
// tip, and the saved units ("Metric" here) are not restored yet, as that is
// the last step.
TEST(FrmMainLoad, AtTheTooltipServerCallTheTrayIsReadyAndTheUnitsNotYetRestored) {
    bmi::test::TempSettings settings;
    bmi::test::SeamRecorder seams;
    // The units have to be stored before the window exists, as it reads them while loading.
    ASSERT_TRUE(bmi::test::storeUnitsText(settings, "Metric"));
    QStringList seen;
    auto previous =
        TipServerCtl::setCallObserver([&](const TipServerCtl &ctl, int, const QVariantList &) {
            auto *w = qobject_cast<frmMain *>(ctl.parent());
            ASSERT_NE(w, nullptr);
            const clsSysTray *tray = w->sysTray();
            ASSERT_NE(tray, nullptr);
            // Adds three entries per call, so comparing the whole list at the end also fails if
            // the server is called twice or not at all.
            seen << QStringLiteral("icon set: %1").arg(tray->Icon() != 0)
                 << QStringLiteral("tip: ") + tray->ToolTip()
                 << QStringLiteral("units: %1 %2")
                        .arg(w->findChild<QRadioButton *>(QStringLiteral("optMetric"))->isChecked()
                                 ? QStringLiteral("metric")
                                 : QStringLiteral("imperial"),
                             w->findChild<QLabel *>(QStringLiteral("lblWUnits"))->text());
        });
    frmMain window;
    TipServerCtl::setCallObserver(previous);
    EXPECT_EQ(seen, QStringList({QStringLiteral("icon set: 1"),
                                 QStringLiteral("tip: Kelvane Inc. BMI/THR Calculator v1.0.17"),
                                 QStringLiteral("units: imperial pounds:")}));
    EXPECT_TRUE(window.findChild<QRadioButton *>(QStringLiteral("optMetric"))->isChecked())
        << "restored last";
}

} // namespace
