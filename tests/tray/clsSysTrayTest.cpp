/*
 * Drives the tray class through a real window, its hook and the notification area, with a fixed
 * host kind and a program end that is only recorded. A test hooks the window, sets picture and tip
 * and asks for an icon; codes sent to the hook then come back as signals. Signals, message boxes
 * and the program's end land in one shared list, so their order can be checked. setSourceWindow
 * has to come before the picture, the tip or the icon, because the record's window handle comes
 * from the hook it creates.
 */
#include "tray/clsSysTray.h"
#include "platform/StdPicture.h"
#include "support/Recorders.h"
#include "support/TrayHost.h"
#include "tray/NotifyArea.h"
#include "tray/TrayHook.h"

#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using bmi::platform::PictureRef;
using bmi::platform::PictureType;
using bmi::platform::StdPicture;
using bmi::tray::NotifyArea;
using bmi::tray::TrayHook;
using bmi::tray::TrayHostKind;

namespace {

// Fills the whole image with one colour, so a single pixel tells which picture is in use. Each
// call makes a new object, which lets a test check for the very same picture by pointer.
PictureRef iconPicture(QRgb color) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(color);
    return std::make_shared<StdPicture>(PictureType::Icon, image);
}

class ClsSysTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The replacement ender returns, so the test process goes on and the code after the ending
        // call still runs. The previous one is kept for TearDown.
        previousEnder =
            bmi::platform::setProgramEnder([this] { seams.events << QStringLiteral("end"); });
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Window"));
        QPixmap icon(32, 32);
        icon.fill(Qt::green);
        window->setWindowIcon(QIcon(icon));
        window->resize(100, 80);
        window->show();
        // A failure here ends SetUp and skips the test body, which leaves tray null.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        tray = std::make_unique<clsSysTray>();
        // Every event lands in the shared list, with whether the window was
        // visible when it was raised.
        const auto log = [this](const char *event) {
            // Reads the window's visibility when the signal arrives, not when it is connected, so
            // the suffix shows whether a hide or restore came before the signal. Keeping the bare
            // pointer works because each name is a string literal.
            return [this, event] {
                seams.events << QLatin1String(event) + (window->isVisible()
                                                            ? QStringLiteral(":shown")
                                                            : QStringLiteral(":hidden"));
            };
        };
        QObject::connect(tray.get(), &clsSysTray::LButtonDown, log("LButtonDown"));
        QObject::connect(tray.get(), &clsSysTray::LButtonUp, log("LButtonUp"));
        QObject::connect(tray.get(), &clsSysTray::LButtonDblClk, log("LButtonDblClk"));
        QObject::connect(tray.get(), &clsSysTray::RButtonDown, log("RButtonDown"));
        QObject::connect(tray.get(), &clsSysTray::RButtonUp, log("RButtonUp"));
        QObject::connect(tray.get(), &clsSysTray::RButtonDblClk, log("RButtonDblClk"));
    }
    // Runs even after a failed SetUp. The replacement ender captures this fixture and must not
    // stay installed once the fixture is gone.
    void TearDown() override { bmi::platform::setProgramEnder(std::move(previousEnder)); }

    // Finds the hook by its object name among the window's children. The result is null until
    // setSourceWindow has run, so notify() may only be used after that.
    TrayHook *hook() const { return window->findChild<TrayHook *>(QStringLiteral("pichook")); }
    // Looks the icon up by window handle and icon number, where 1 is the record's uID. A null
    // result means no icon is shown for this window.
    QSystemTrayIcon *shownIcon() const { return NotifyArea::icon(tray->iconRecord().hWnd, 1); }
    // What the notification area does when the user acts on the icon: the
    // callback message, a mouse move, carrying the mouse-message number.
    void notify(std::int32_t code) { hook()->sendMessage(512, code); }
    // The window goes first, as ChangeIcon and ChangeToolTip throw error 91 without one. Clearing
    // the list last leaves a test with its own events only.
    void attach() {
        tray->setSourceWindow(window.get());
        tray->ChangeIcon(iconPicture(qRgb(255, 0, 0)));
        tray->ChangeToolTip(QStringLiteral("Kelvane Inc. BMI/THR Calculator v1.0.17"));
        seams.events.clear();
    }

    // Members are destroyed in reverse order, so the recorder outlives the tray object and the
    // window whose signals write to it.
    bmi::test::SeamRecorder seams;
    bmi::test::TrayHostOverride host{TrayHostKind::Classic};
    bmi::platform::ProgramEnder previousEnder;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<clsSysTray> tray;
};

TEST_F(ClsSysTrayTest, InitialiserFillsTheRecordWithNoWindowIconOrTip) {
    const auto &r = tray->iconRecord();
    EXPECT_EQ(r.cbSize, 88u);
    EXPECT_EQ(r.hWnd, 0u);
    EXPECT_EQ(r.uID, 1u);
    EXPECT_EQ(r.uFlags, 7u);
    EXPECT_EQ(r.uCallbackMessage, 512u);
    EXPECT_EQ(r.hIcon, 0u);
    EXPECT_EQ(tray->Icon(), 0);
    // An empty tip still fills its field: the NUL at index 0, then spaces up to index 63.
    EXPECT_EQ(r.szTip[0], u'\0');
    EXPECT_EQ(r.szTip[1], u' ');
    EXPECT_EQ(r.szTip[63], u' ');
    EXPECT_TRUE(tray->DefaultDblClk());
    EXPECT_EQ(tray->SourceWindow(), nullptr);
}

TEST_F(ClsSysTrayTest, SourceWindowGetsAnInvisibleHookHoldingTheWindowIcon) {
    tray->setSourceWindow(window.get());
    EXPECT_EQ(tray->SourceWindow(), window.get());
    TrayHook *h = hook();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->parent(), window.get());
    EXPECT_FALSE(h->isVisible());
    // The record carries the hook's handle, not the window's own, so notifications are addressed
    // to the hook.
    EXPECT_EQ(tray->iconRecord().hWnd, h->hWnd());
    EXPECT_NE(h->hWnd(), 0u);
    ASSERT_TRUE(h->picture());
    EXPECT_EQ(h->picture()->type(), PictureType::Icon);
    // The green comes from the icon SetUp gave the window; (16, 16) is the middle of the 32 by 32
    // image.
    EXPECT_EQ(h->picture()->image().pixelColor(16, 16), QColor(Qt::green));
    EXPECT_EQ(tray->Icon(), 0) << "the record's icon waits for ChangeIcon";
    EXPECT_TRUE(seams.events.isEmpty());
}

TEST_F(ClsSysTrayTest, SecondHookOnTheSameWindowIsQuietAndChangesNothing) {
    tray->setSourceWindow(window.get());
    TrayHook *first = hook();
    const auto hWnd = tray->iconRecord().hWnd;
    // Hooking the same window again must keep the hook and its handle. Icons are looked up by that
    // handle, so a new one would lose an icon already on show.
    tray->setSourceWindow(window.get());
    EXPECT_EQ(window->findChildren<TrayHook *>().size(), 1);
    EXPECT_EQ(hook(), first);
    EXPECT_EQ(tray->iconRecord().hWnd, hWnd);
    EXPECT_TRUE(seams.events.isEmpty()) << "no box, the program goes on";
    // The hook still reports to this object.
    tray->setDefaultDblClk(false);
    notify(513);
    EXPECT_EQ(seams.events, QStringList{QStringLiteral("LButtonDown:shown")});
}

TEST_F(ClsSysTrayTest, AnyOtherHookErrorShowsTheRunTimeErrorBoxThenEndsTheProgram) {
    // A missing window is not thrown back to the caller here: the box comes first, then the
    // program's end. Since the test's ender returns, the record can still be read, and it has no
    // window handle.
    tray->setSourceWindow(nullptr);
    EXPECT_EQ(seams.events, (QStringList{QStringLiteral("box:Error"), QStringLiteral("end")}));
    ASSERT_EQ(seams.boxes.size(), 1u);
    EXPECT_EQ(seams.boxes[0].text,
              QStringLiteral(
                  "Run-time Error '91':\r\n\r\nObject variable or With block variable not set"));
    EXPECT_EQ(seams.boxes[0].icon, bmi::platform::MessageIcon::Critical);
    EXPECT_EQ(tray->iconRecord().hWnd, 0u);
}

TEST_F(ClsSysTrayTest, ChangeIconTakesOnlyAPicture) {
    tray->setSourceWindow(window.get());
    const PictureRef red = iconPicture(qRgb(255, 0, 0));
    tray->ChangeIcon(red);
    EXPECT_EQ(static_cast<std::uint32_t>(tray->Icon()), red->handle());
    EXPECT_EQ(hook()->picture(), red) << "the hook holds the very picture";

    // A value of the wrong type must throw error 13 before anything changes. The two checks after
    // the catch confirm that both the record and the hook still have the red picture.
    try {
        tray->ChangeIcon(std::int32_t{42});
        ADD_FAILURE() << "a number is no picture";
    } catch (const clsSysTray::Error &e) {
        EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(static_cast<std::uint32_t>(tray->Icon()), red->handle());
    EXPECT_EQ(hook()->picture(), red);

    // An empty picture is accepted, unlike a number, and resets the handle to 0.
    tray->setIcon(PictureRef{});
    EXPECT_EQ(tray->Icon(), 0) << "no picture, no handle";
}

TEST_F(ClsSysTrayTest, ChangeToolTipSetsTheCaptionOnlyWhileMinimised) {
    host.set(TrayHostKind::None);
    tray->setSourceWindow(window.get());
    struct Row {
        Qt::WindowStates state;
        const char *caption;
    };
    const Row rows[] = {{Qt::WindowNoState, "Window"},
                        {Qt::WindowMaximized, "Window"},
                        {Qt::WindowMinimized, "New tip"}};
    for (const Row &r : rows) {
        // The title is put back for each row, so "New tip" can only come from that row's call. The
        // tip itself is stored in every state.
        window->setWindowTitle(QStringLiteral("Window"));
        window->setWindowState(r.state);
        tray->ChangeToolTip(QStringLiteral("New tip"));
        EXPECT_EQ(window->windowTitle(), QLatin1String(r.caption)) << int(r.state);
        EXPECT_EQ(tray->ToolTip(), QStringLiteral("New tip"));
    }
}

TEST_F(ClsSysTrayTest, LongTipShowsItsFirst63CharactersAndReadsBackWhole) {
    tray->setSourceWindow(window.get());
    // The digits start right after the 63rd character, so a "1" in the shown tip would mean the
    // cut came one too late.
    const QString seventy = QString(63, QLatin1Char('t')) + QStringLiteral("1234567");
    tray->setToolTip(seventy);
    EXPECT_EQ(tray->ToolTip(), seventy);
    tray->IconInSysTray();
    ASSERT_NE(shownIcon(), nullptr);
    EXPECT_EQ(shownIcon()->toolTip(), QString(63, QLatin1Char('t')));
}

TEST_F(ClsSysTrayTest, ChangesBeforeTheIconIsShownAppearWithTheNextAdd) {
    tray->setSourceWindow(window.get());
    tray->ChangeIcon(iconPicture(qRgb(0, 0, 255)));
    tray->ChangeToolTip(QStringLiteral("First"));
    // Without an icon on show, a change only updates what is stored; the add below must pick up
    // the latest tip, not the first.
    tray->ChangeToolTip(QStringLiteral("Latest"));
    EXPECT_EQ(shownIcon(), nullptr);
    tray->IconInSysTray();
    ASSERT_NE(shownIcon(), nullptr);
    EXPECT_TRUE(shownIcon()->isVisible());
    EXPECT_EQ(shownIcon()->toolTip(), QStringLiteral("Latest"));
    EXPECT_EQ(shownIcon()->icon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::blue));
    // A shown icon follows later changes at once.
    tray->ChangeToolTip(QStringLiteral("Later"));
    EXPECT_EQ(shownIcon()->toolTip(), QStringLiteral("Later"));
}

TEST_F(ClsSysTrayTest, MinimisedToTheTrayAndBackByTheLeftDoubleClick) {
    attach();
    window->setWindowState(Qt::WindowMinimized);
    tray->MinToSysTray();
    EXPECT_FALSE(window->isVisible());
    ASSERT_NE(shownIcon(), nullptr);
    EXPECT_EQ(shownIcon()->toolTip(), QStringLiteral("Kelvane Inc. BMI/THR Calculator v1.0.17"));

    // The default double-click action is still on, so 515 restores the window and removes the icon
    // before the signal is raised. In the opposite order the event would read ":hidden".
    notify(515);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(shownIcon(), nullptr) << "the icon leaves the tray";
    EXPECT_EQ(seams.events, QStringList{QStringLiteral("LButtonDblClk:shown")})
        << "raised after the restore";
}

TEST_F(ClsSysTrayTest, EachCodeRaisesItsEventInTheOrderTheyArrive) {
    attach();
    // With the default action off, 515 only raises its signal and the window stays as it is for
    // every row.
    tray->setDefaultDblClk(false);
    struct Row {
        std::vector<std::int32_t> codes;
        QStringList events;
    };
    const Row rows[] = {
        {{512}, {}},
        {{519, 520, 521}, {}},
        {{513, 514, 515, 514},
         {"LButtonDown:shown", "LButtonUp:shown", "LButtonDblClk:shown", "LButtonUp:shown"}},
        {{516, 517, 518, 517},
         {"RButtonDown:shown", "RButtonUp:shown", "RButtonDblClk:shown", "RButtonUp:shown"}},
    };
    for (const Row &r : rows) {
        seams.events.clear();
        for (const std::int32_t code : r.codes)
            notify(code);
        EXPECT_EQ(seams.events, r.events) << r.codes.front();
        // Codes that raise nothing are recorded too: after the row 519, 520, 521 the last
        // notification is 521.
        EXPECT_EQ(tray->lastNotification(), r.codes.back());
    }
}

TEST_F(ClsSysTrayTest, WithoutTheDefaultActionADoubleClickOnlyRaisesItsEvent) {
    attach();
    tray->setDefaultDblClk(false);
    // The window is in its normal state here; MinToSysTray hides it without its being minimised
    // first.
    tray->MinToSysTray();
    notify(515);
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(shownIcon(), nullptr);
    EXPECT_EQ(seams.events, QStringList{QStringLiteral("LButtonDblClk:hidden")});
}

TEST_F(ClsSysTrayTest, RightDoubleClickNeverRestores) {
    attach();
    tray->MinToSysTray();
    // The default action is on, so it is the code alone that keeps the window hidden: 518 raises
    // its event, while 515 would restore.
    notify(518);
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(shownIcon(), nullptr);
    EXPECT_EQ(seams.events, QStringList{QStringLiteral("RButtonDblClk:hidden")});
}

TEST_F(ClsSysTrayTest, NotificationArrivingDuringAnEventIsDropped) {
    attach();
    tray->setDefaultDblClk(false);
    // A handler that runs a nested message loop sees the next notification
    // arrive inside it.
    QObject::connect(tray.get(), &clsSysTray::LButtonDown, [this] { notify(516); });
    // The fixture's logger was connected first, so "LButtonDown" is in the list before the handler
    // sends 516. That nested code raises nothing but becomes the last notification; sent again
    // after the dispatch is over, it raises its event.
    notify(513);
    EXPECT_EQ(seams.events, QStringList{QStringLiteral("LButtonDown:shown")});
    EXPECT_EQ(tray->lastNotification(), 516);
    notify(516);
    EXPECT_EQ(seams.events.last(), QStringLiteral("RButtonDown:shown"));
}

TEST_F(ClsSysTrayTest, StatusNotifierActivationRestoresLikeTheDoubleClick) {
    attach();
    struct Row {
        TrayHostKind host;
        QSystemTrayIcon::ActivationReason reason;
        bool restores;
    };
    // A StatusNotifier trigger expands to 513, 514, 515, and the 515 restores the window. The same
    // trigger on a classic host gives only 513 and 514, so the window stays hidden.
    const Row rows[] = {
        {TrayHostKind::StatusNotifier, QSystemTrayIcon::Trigger, true},
        {TrayHostKind::StatusNotifier, QSystemTrayIcon::Context, false},
        {TrayHostKind::StatusNotifier, QSystemTrayIcon::MiddleClick, false},
        {TrayHostKind::Classic, QSystemTrayIcon::Trigger, false},
        {TrayHostKind::Classic, QSystemTrayIcon::DoubleClick, true},
    };
    for (const Row &r : rows) {
        host.set(r.host);
        // The row before may have left the window restored or hidden; each row starts again from a
        // shown, minimised one.
        window->show();
        window->setWindowState(Qt::WindowMinimized);
        tray->MinToSysTray();
        QSystemTrayIcon *icon = shownIcon();
        ASSERT_NE(icon, nullptr);
        emit icon->activated(r.reason); // as Qt reports the host's action
        EXPECT_EQ(window->isVisible(), r.restores) << r.reason;
        // Looks the icon up anew instead of using the pointer from before the signal, as a restore
        // takes the icon out of the tray.
        EXPECT_EQ(shownIcon() == nullptr, r.restores) << r.reason;
        // Without a restore the icon is still in the tray and has to be removed, so that the next
        // row adds its own under its own host kind.
        if (!r.restores)
            tray->RemoveFromSysTray();
        // No event loop runs between the rows, so objects waiting on deleteLater() would pile up;
        // this deletes them now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ClsSysTrayTest, WithNoTrayHostTheWindowStaysMinimisedInTheTaskBar) {
    attach();
    host.set(TrayHostKind::None);
    window->setWindowState(Qt::WindowMinimized);
    // Hiding the window with no host would leave the user no icon to bring it back, so the call
    // leaves it visible and minimised.
    tray->MinToSysTray();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(shownIcon(), nullptr);
}

TEST_F(ClsSysTrayTest, MembersThatNeedTheWindowFailBackToTheCallerWithoutIt) {
    struct Row {
        const char *member;
        std::function<void(clsSysTray &)> call;
    };
    const Row rows[] = {
        {"ChangeToolTip", [](clsSysTray &t) { t.ChangeToolTip(QStringLiteral("tip")); }},
        {"ChangeIcon", [](clsSysTray &t) { t.ChangeIcon(iconPicture(qRgb(1, 2, 3))); }},
        {"RemoveFromSysTray", [](clsSysTray &t) { t.RemoveFromSysTray(); }},
        {"MinToSysTray", [](clsSysTray &t) { t.MinToSysTray(); }},
    };
    for (const Row &r : rows) {
        // A new object for each row, so nothing stored by one call can affect the next. Error 91
        // must reach the caller as an exception, not as the box that setSourceWindow shows.
        clsSysTray fresh;
        try {
            r.call(fresh);
            ADD_FAILURE() << r.member << " went on without a window";
        } catch (const clsSysTray::Error &e) {
            EXPECT_EQ(e.number(), 91) << r.member;
        }
    }
    clsSysTray fresh;
    // The tip is stored before the missing window is noticed, so a caller that catches the error
    // finds the new text in ToolTip().
    EXPECT_THROW(fresh.ChangeToolTip(QStringLiteral("kept")), clsSysTray::Error);
    EXPECT_EQ(fresh.ToolTip(), QStringLiteral("kept")) << "stored before the failing step";
}

} // namespace
