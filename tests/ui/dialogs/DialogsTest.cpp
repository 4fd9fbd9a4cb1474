/*
 * Builds the three dialogs and checks what each does while loading, how it is sized, framed and
 * centred, how it closes and which pages its controls open. Tests that cover several dialogs look
 * up a row's window name in one table of factories and make a fresh instance for it, while the
 * tests of the promotional window get a shown one from a derived fixture. Clicks on links, buttons
 * and pictures end up as addresses in the fixture's recorder, which is emptied before each click
 * where a test makes several. A modal run blocks its caller, so the watcher that acts on the
 * window has to exist before the run starts.
 */
#include "Version.h"
#include "controls/linklabel/KLinkLabel.h"
#include "external/tooltip/TipServerCtl.h"
#include "support/Centring.h"
#include "support/ModalWatcher.h"
#include "support/Recorders.h"
#include "support/TempSettings.h"
#include "ui/dialogs/frmAD.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmDescribe.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

using bmi::test::arrayMember;
using bmi::test::ModalWatcher;

// Both addresses are written out in full, so a changed address in the program fails here. They
// differ in the last digit alone, so the tests compare whole strings.
const QString kAccelerator =
    QStringLiteral("http://www.kelvane.example/index.php?name=Downloads&d_op=viewdownload&cid=4");
const QString kToolkit =
    QStringLiteral("http://www.kelvane.example/index.php?name=Downloads&d_op=viewdownload&cid=5");

// Lets a test make a window from the name in its row. The loops compare names as strings and make
// nothing for a name they don't find, so a row must use one of the names below exactly.
struct WindowKind {
    const char *name;
    std::function<std::unique_ptr<QDialog>()> make;
};

const WindowKind kWindows[] = {
    {"frmAbout", [] { return std::make_unique<frmAbout>(); }},
    {"frmDescribe", [] { return std::make_unique<frmDescribe>(); }},
    {"frmAD", [] { return std::make_unique<frmAD>(); }},
};

// A missing button fails the test, but the ASSERT returns from this helper alone: the click is
// skipped and the caller runs on.
void clickButton(QWidget *window, const char *name) {
    auto *button = window->findChild<QPushButton *>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Both members exist before a test body makes its first window and outlive the body's local
// windows.
class DialogsTest : public ::testing::Test {
protected:
    bmi::test::TempSettings settings;
    bmi::test::SeamRecorder seams;
};

// What each window's load has done when its tooltip server is called.
TEST_F(DialogsTest, EachLoadCallsTheTooltipServerOnceInItsPlace) {
    struct Row {
        const char *window;
        int icon;
        // What the window holds at the moment of the call.
        QString label2AtCall;
    };
    // The same pattern as in the About window's own test below, filled from the running version's
    // numbers, so a new version needs no change here.
    const QString caption = QStringLiteral("Kelvane Inc. BMI/THR Calculator v%1.%2.%3")
                                .arg(bmi::version::major)
                                .arg(bmi::version::minor)
                                .arg(bmi::version::revision);
    const Row rows[] = {
        // The About window fills its version label before the call.
        {"frmAbout", 1, caption},
        // The description window saves no icon: the component's default.
        {"frmDescribe", TipServerCtl::kDefaultIcon, {}},
        {"frmAD", 1, {}},
    };
    for (const Row &r : rows) {
        QStringList calls;
        // The observer is static and therefore sees the calls of every control. It holds
        // references to this row and its list, so the previous observer must be put back before
        // they go out of scope.
        auto previous = TipServerCtl::setCallObserver([&](const TipServerCtl &ctl, int id,
                                                          const QVariantList &args) {
            auto *window = qobject_cast<QWidget *>(ctl.parent());
            auto *label2 = window ? window->findChild<QLabel *>(QStringLiteral("Label2")) : nullptr;
            // The call's id is printed in base 16, and an argument count other than one shows as
            // "?". Label2's text is recorded just for a row that expects some, so the other
            // windows print '' whatever their own Label2 says.
            calls << QStringLiteral("%1 on %2: %3(%4) icon %5 font %6 %7 label2 '%8'")
                         .arg(ctl.objectName(), window ? window->objectName() : QString())
                         .arg(id, 0, 16)
                         .arg(args.size() == 1 ? args[0].toString() : QStringLiteral("?"))
                         .arg(ctl.icon())
                         .arg(ctl.font() ? ctl.font()->name : QString())
                         .arg(ctl.font() ? ctl.font()->size : 0.0)
                         .arg(label2 && r.label2AtCall.size() ? label2->text() : QString());
        });
        // The window is a temporary that is never shown and dies with the statement. A load that
        // waited for the window to be shown would record nothing.
        for (const WindowKind &kind : kWindows) {
            if (QLatin1String(kind.name) == QLatin1String(r.window))
                kind.make();
        }
        TipServerCtl::setCallObserver(previous);
        // One entry, so a missing call and a second call both fail. For frmDescribe it reads
        // "TipServerCtl1 on frmDescribe: 6003000e(Information) icon", then the default icon, the
        // font and an empty label2.
        const QStringList expected = {
            QStringLiteral("TipServerCtl1 on %1: 6003000e(Information) icon %2 font Tahoma 8.25 "
                           "label2 '%3'")
                .arg(QLatin1String(r.window))
                .arg(r.icon)
                .arg(r.label2AtCall)};
        EXPECT_EQ(calls, expected) << r.window;
    }
}

TEST_F(DialogsTest, EachWindowHasItsClientSizeAndBorder) {
    struct Row {
        const char *window;
        QSize size;
        bool titleBar;
        QString title;
    };
    // At 15 twips to the pixel, 7425 x 6180 is 495 x 412. Three pixels on each side add 6 both
    // ways, so About is 501 x 418.
    const Row rows[] = {
        // 7425 x 6180 twips inside a three-pixel frame of its own.
        {"frmAbout", {495 + 6, 412 + 6}, false, {}},
        {"frmDescribe", {587, 519}, true, QStringLiteral("What is a BMI?")},
        {"frmAD",
         {489, 629},
         true,
         QStringLiteral("Get FREE copies of Kelvane Web Accelerator and Kelvane Wireless Toolkit")},
    };
    for (const Row &r : rows) {
        for (const WindowKind &kind : kWindows) {
            if (QLatin1String(kind.name) != QLatin1String(r.window))
                continue;
            auto window = kind.make();
            // QWidget::size() leaves out the frame the platform adds, so the titled windows are
            // compared by client area. About draws its frame inside its own area, which is why its
            // row includes it.
            EXPECT_EQ(window->size(), r.size) << r.window;
            EXPECT_EQ(window->minimumSize(), window->maximumSize()) << r.window << " is resizable";
            const auto flags = window->windowFlags();
            EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), !r.titleBar) << r.window;
            EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), r.titleBar) << r.window;
            EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint)) << r.window;
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint)) << r.window;
            if (r.titleBar) {
                EXPECT_EQ(window->windowTitle(), r.title) << r.window;
            }
        }
    }
}

// A plain QDialog turns Escape into a reject, which hides it, so these windows have to swallow the
// key to pass.
TEST_F(DialogsTest, EscapeClosesNoWindowAndCloseEndsEach) {
    for (const WindowKind &kind : kWindows) {
        auto window = kind.make();
        // Starts false, so the check below also fails if the watcher never gets a window.
        bool openAfterEscape = false;
        // Runs while the dialog is modal. The visibility is read between the key and the click,
        // because after CLOSE it would say nothing about Escape.
        ModalWatcher watcher([&](QWidget *w) {
            QTest::keyClick(w, Qt::Key_Escape);
            openAfterEscape = w->isVisible();
            // frmAD's CLOSE closes every window; here it is the only one.
            clickButton(w, "cmdExit");
        });
        EXPECT_TRUE(bmi::test::execClosesInTime(*window)) << kind.name << ": CLOSE left it open";
        EXPECT_TRUE(openAfterEscape) << kind.name;
        EXPECT_EQ(watcher.shown, QStringList{QLatin1String(kind.name)});
    }
}

TEST_F(DialogsTest, CloseBoxEndsTheWindowsThatHaveOne) {
    // About is left out because it has no title bar and so no close box.
    for (const char *name : {"frmDescribe", "frmAD"}) {
        for (const WindowKind &kind : kWindows) {
            if (QLatin1String(kind.name) != QLatin1String(name))
                continue;
            auto window = kind.make();
            // close() sends the window the same close event as its title bar's box would.
            ModalWatcher watcher([](QWidget *w) { w->close(); });
            EXPECT_TRUE(bmi::test::execClosesInTime(*window)) << name << ": still open";
            EXPECT_EQ(watcher.shown.size(), 1) << name;
        }
    }
}

// The frame, title bar included, is what is centred. The offscreen
// platform frames the windows that have a title bar (About has none) with
// two pixels each side, on a screen of 800 x 800 pixels: there the frames
// are known to the pixel. Elsewhere the window manager decides the frame.
TEST_F(DialogsTest, EachWindowIsCentredFrameAndAll) {
    struct Row {
        const char *window;
        bool framed;
        QRect frame;
    };
    // Each position is half the space left over, rounded down. About: (800 - 501) / 2 = 149 and
    // (800 - 418) / 2 = 191. frmDescribe is 587 x 519 plus 4 of frame each way, 591 x 523, which
    // gives 104 and 138; frmAD becomes 493 x 633 at 153 and 83.
    const Row rows[] = {
        {"frmAbout", false, {149, 191, 501, 418}},
        {"frmDescribe", true, {104, 138, 591, 523}},
        {"frmAD", true, {153, 83, 493, 633}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.window);
        for (const WindowKind &kind : kWindows) {
            if (QLatin1String(kind.name) != QLatin1String(r.window))
                continue;
            auto window = kind.make();
            window->show();
            // The platform's frame is known for certain only once the window is on the screen, so
            // nothing is measured before that.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            EXPECT_TRUE(bmi::test::frameIsCentred(*window));
            if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                continue;
            // The rows' positions hold for this screen alone; another size stops the test here
            // instead of showing up as a wrong position.
            ASSERT_EQ(window->screen()->availableGeometry(), QRect(0, 0, 800, 800));
            // frameGeometry() includes the title bar and borders and geometry() does not, so the
            // two are equal exactly when the platform adds no frame.
            EXPECT_EQ(window->frameGeometry() != window->geometry(), r.framed);
            EXPECT_EQ(window->frameGeometry(), r.frame);
        }
    }
}

// The window is not shown here, so the caption, font and colour must all be set by the time its
// constructor returns.
TEST_F(DialogsTest, AboutShowsTheRunningVersionCaption) {
    frmAbout about;
    auto *label2 = about.findChild<QLabel *>(QStringLiteral("Label2"));
    ASSERT_NE(label2, nullptr);
    EXPECT_EQ(label2->text(), QStringLiteral("Kelvane Inc. BMI/THR Calculator v%1.%2.%3")
                                  .arg(bmi::version::major)
                                  .arg(bmi::version::minor)
                                  .arg(bmi::version::revision));
    EXPECT_TRUE(label2->font().bold());
    EXPECT_DOUBLE_EQ(label2->font().pointSizeF(), 12.0);
    EXPECT_EQ(label2->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(DialogsTest, AboutLinkCarriesItsSavedValuesAndOpensTheDownloadPage) {
    frmAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    auto *link = about.findChild<KLinkLabel *>(QStringLiteral("KLinkLabel1"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Caption(), QStringLiteral("Click to Download a FREE Copy Right NOW!"));
    EXPECT_EQ(link->URL(), kAccelerator);
    // Blue is the highest of the three bytes: 12582912 is 0xC00000, blue 192 without green or red,
    // and 16711680 is 0xFF0000, blue 255. Read as RGB, both would be reds.
    EXPECT_EQ(link->NormTextColor(), 12582912u) << "dark blue";
    EXPECT_EQ(link->HoverTextColor(), 16711680u) << "blue";
    ASSERT_TRUE(link->Font());
    EXPECT_EQ(link->Font()->name, QStringLiteral("Verdana"));
    EXPECT_DOUBLE_EQ(link->Font()->size, 9.75);
    EXPECT_EQ(link->Font()->weight, 700);
    // Inside the advertisement frame, below its text.
    EXPECT_EQ(link->parentWidget()->objectName(), QStringLiteral("Frame2"));
    EXPECT_EQ(link->geometry(), QRect(80, 112, 313, 17));

    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_EQ(seams.urls, QStringList{kAccelerator});
    EXPECT_TRUE(about.isVisible()) << "the link leaves the window open";
}

// The window draws the raised frame a title-less dialog has: light over
// highlight at the top left, dark shadow over shadow at the bottom right.
TEST_F(DialogsTest, AboutDrawsItsOwnDialogFrame) {
    frmAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QImage image = about.grab().toImage();
    const QPalette &pal = about.palette();
    // The last column and row, not the counts: a 501 x 418 image gives w = 500 and h = 417.
    const int w = image.width() - 1;
    const int h = image.height() - 1;
    struct Row {
        QPoint at;
        QColor color;
    };
    // The frame is two rings, each one pixel wide. The outer one is at 0 and at w or h, the inner
    // one a pixel further in, so {w - 1, h / 2} is (499, 208) on the inner right edge.
    const Row rows[] = {
        {{0, 0}, pal.color(QPalette::Midlight)},     {{w / 2, 0}, pal.color(QPalette::Midlight)},
        {{1, 1}, pal.color(QPalette::Light)},        {{1, h / 2}, pal.color(QPalette::Light)},
        {{w, h}, pal.color(QPalette::Shadow)},       {{w / 2, h}, pal.color(QPalette::Shadow)},
        {{w - 1, h / 2}, pal.color(QPalette::Dark)},
    };
    // name() gives "#rrggbb", so alpha and the way a colour is stored don't count in the
    // comparison.
    for (const Row &r : rows)
        EXPECT_EQ(image.pixelColor(r.at).name(), r.color.name()) << r.at.x() << "," << r.at.y();
}

class FrmADTest : public DialogsTest {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use the window
    // without checking it again.
    void SetUp() override {
        ad = std::make_unique<frmAD>();
        ad->show();
        ad->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ad.get()));
    }
    // Belongs to the derived class, so it is destroyed before the settings and the recorder in the
    // base.
    std::unique_ptr<frmAD> ad;
};

TEST_F(FrmADTest, EachDownloadControlOpensItsProductsPage) {
    struct Row {
        const char *name;
        int index;
        QString page;
    };
    const Row rows[] = {
        {"Command1", 1, kAccelerator}, // upper button
        {"Command1", 0, kToolkit},     // lower button
        {"Image1", 0, kAccelerator},   // upper picture
        {"Image1", 1, kToolkit},       // lower picture
    };
    for (const Row &r : rows) {
        // Looked up as a plain QWidget because the rows mix buttons and pictures.
        QWidget *control = arrayMember<QWidget>(ad.get(), r.name, r.index);
        ASSERT_NE(control, nullptr) << r.name << "(" << r.index << ")";
        // Leaves only this click's address in the list, so the comparison below also catches a
        // page opened twice.
        seams.urls.clear();
        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_EQ(seams.urls, QStringList{r.page}) << r.name << "(" << r.index << ")";
        EXPECT_TRUE(ad->isVisible()) << "the window stays open";
    }
    EXPECT_EQ(seams.beeps, 0);
}

TEST_F(FrmADTest, UpperControlsSitAboveTheLowerOnes) {
    // The indexes run opposite ways in the two arrays; the page belongs to
    // the half the control is in.
    auto top = [&](const char *name, int index) {
        // Positions are taken in the window's coordinates, since y() alone counts from a control's
        // parent.
        QWidget *w = arrayMember<QWidget>(ad.get(), name, index);
        return w ? w->mapTo(ad.get(), QPoint(0, 0)).y() : -1;
    };
    const int divider = ad->findChild<QWidget *>(QStringLiteral("Line1"))->y();
    EXPECT_LT(top("Command1", 1), divider);
    EXPECT_GT(top("Command1", 0), divider);
    EXPECT_LT(top("Image1", 0), divider);
    EXPECT_GT(top("Image1", 1), divider);
}

// Through the window, as the platform delivers it: press, release, double
// click, release. The links open their page once for it, and so do the
// pictures.
TEST_F(FrmADTest, ADoubleClickOnAPictureOpensItsPageOnce) {
    const std::pair<int, QString> rows[] = {{0, kAccelerator}, {1, kToolkit}};
    for (const auto &[index, page] : rows) {
        QWidget *picture = arrayMember<QWidget>(ad.get(), "Image1", index);
        ASSERT_NE(picture, nullptr) << index;
        seams.urls.clear();
        // Events given to the window carry window coordinates, so the point (10, 10) inside the
        // picture is mapped first. Qt then finds the picture under it.
        QTest::mouseDClick(ad->windowHandle(), Qt::LeftButton, {},
                           picture->mapTo(ad.get(), QPoint(10, 10)));
        EXPECT_EQ(seams.urls, QStringList{page}) << "Image1(" << index << ")";
    }
}

TEST_F(FrmADTest, APressOnAPictureReleasedElsewhereOpensNothing) {
    QWidget *picture = arrayMember<QWidget>(ad.get(), "Image1", 0);
    ASSERT_NE(picture, nullptr);
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(10, 10));
    // Qt sends the release to the widget that took the press, even at x = -20, left of the
    // picture. The picture itself has to notice that the point is outside.
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(-20, 10));
    // A right click shares the check below: it must open nothing either.
    QTest::mouseClick(picture, Qt::RightButton);
    EXPECT_TRUE(seams.urls.isEmpty());
}

TEST_F(FrmADTest, EnterPressesTheDefaultButtonUnlessAnotherButtonHasTheFocus) {
    struct Row {
        const char *sentence;
        QWidget *focus; // nullptr: no control has the focus
        QStringList urls;
    };
    auto *upper = arrayMember<QPushButton>(ad.get(), "Command1", 1);
    auto *lower = arrayMember<QPushButton>(ad.get(), "Command1", 0);
    ASSERT_TRUE(upper && lower);
    EXPECT_TRUE(upper->isDefault());
    const Row rows[] = {
        {"no focused button: the default button", nullptr, {kAccelerator}},
        {"the default button itself", upper, {kAccelerator}},
        {"the lower button has the focus", lower, {kToolkit}},
    };
    for (const Row &r : rows) {
        seams.urls.clear();
        // With no focused control the key goes to the dialog, which presses its default button.
        // Otherwise it goes to the focused button, as a typed key would.
        QWidget *target = ad.get();
        if (r.focus) {
            r.focus->setFocus();
            target = r.focus;
        } else if (QWidget *focused = ad->focusWidget()) {
            // Showing a dialog or an earlier row may have left the focus on a button, and that
            // button would then answer Enter in place of the default one.
            focused->clearFocus();
        }
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(seams.urls, r.urls) << r.sentence;
    }
}

TEST_F(FrmADTest, PicturesAreReadWithTheWindow) {
    for (int index : {0, 1}) {
        auto *banner = arrayMember<QLabel>(ad.get(), "Image2", index);
        auto *picture = arrayMember<QLabel>(ad.get(), "Image1", index);
        ASSERT_TRUE(banner && picture) << index;
        // A picture that failed to load is a null pixmap of size 0 x 0, so the size check covers
        // loading as well.
        EXPECT_EQ(banner->pixmap().size(), QSize(220, 43)) << index;
        EXPECT_EQ(picture->pixmap().size(), QSize(150, 160)) << index;
    }
}

// A window that counts close requests and may refuse them.
class CountingWindow : public QWidget {
public:
    explicit CountingWindow(bool refuse) : m_refuse(refuse) {}
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent *event) override {
        ++closeRequests;
        // A refused event makes QWidget::close() return false and leave the window visible.
        event->setAccepted(!m_refuse);
    }

private:
    bool m_refuse;
};

TEST_F(DialogsTest, CloseOfThePromotionalWindowClosesEveryWindow) {
    CountingWindow shown(false);
    CountingWindow hidden(false);
    CountingWindow refusing(true);
    CountingWindow later(false);
    shown.show();
    refusing.show();
    later.show();
    hidden.show();
    // Shown once and hidden again, so it is invisible when CLOSE runs. Its one request proves that
    // CLOSE asks invisible windows too.
    hidden.hide();

    frmAD ad;
    ModalWatcher watcher([](QWidget *w) { clickButton(w, "cmdExit"); });
    EXPECT_TRUE(bmi::test::execClosesInTime(ad)) << "CLOSE left the window open";

    // Exactly one each: a window passed over would have none, and a refusing window asked again
    // would have two.
    for (CountingWindow *w : {&shown, &hidden, &refusing, &later})
        EXPECT_EQ(w->closeRequests, 1);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_FALSE(later.isVisible()) << "a refusing window does not stop the loop";
    EXPECT_TRUE(refusing.isVisible());
    // hide() sends no close event, so the refusal cannot hold the window on the screen.
    refusing.hide();
}

} // namespace
