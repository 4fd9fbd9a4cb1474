/*
 * Checks the links and the tray behaviour of the main window by driving a real frmMain and reading
 * back what its child objects then report. The fixture shows a new window for each test and finds
 * the links and the tray hook by object name, while recorders and a tray host override stand in
 * for the desktop. Minimising is followed from the window's state to the icon registered for the
 * hook's handle, and back again through hook messages or the icon's own signal. The host kind
 * starts as Classic, and a test that needs another sets it before minimising.
 */
#include "controls/linklabel/KLinkLabel.h"
#include "external/tooltip/TipServerCtl.h"
#include "support/Recorders.h"
#include "support/TempSettings.h"
#include "support/TrayHost.h"
#include "tray/NotifyArea.h"
#include "tray/TrayHook.h"
#include "ui/form/VersionCaption.h"
#include "ui/main/frmMain.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

using bmi::tray::NotifyArea;
using bmi::tray::TrayHook;
using bmi::tray::TrayHostKind;

namespace {

class FrmMainLinksTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<frmMain>();
        window->show();
        // A fatal failure here makes the test body be skipped. The shown window also has the
        // native handle that windowHandle() returns later.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    KLinkLabel *link(const char *name) const {
        return window->findChild<KLinkLabel *>(QLatin1String(name));
    }
    TrayHook *hook() const { return window->findChild<TrayHook *>(QStringLiteral("pichook")); }
    // Null means either that there is no hook or that no icon is registered under id 1, so a null
    // result proves "no icon" only where the hook is known to exist.
    QSystemTrayIcon *shownIcon() const {
        return hook() ? NotifyArea::icon(hook()->hWnd(), 1) : nullptr;
    }

    // Members are destroyed in reverse order, so the window goes first, while the settings,
    // recorder and host override it was built under are still in place.
    bmi::test::TempSettings settings;
    bmi::test::SeamRecorder seams;
    bmi::test::TrayHostOverride host{TrayHostKind::Classic};
    std::unique_ptr<frmMain> window;
};

TEST_F(FrmMainLinksTrayTest, LinksSitInTheFrameWithTheirSavedValues) {
    struct Row {
        const char *name;
        // For example, a left edge of 120 twips gives 120 / 15 = 8 pixels.
        QRect geometry; // pixels: the twips of the layout divided by 15
        const char *caption;
        const char *url;
    };
    const Row rows[] = {
        {"KLinkLabel2", {8, 43, 105, 13}, "Email Kelvane Inc.", "mailto:sales@kelvane.example"},
        {"KLinkLabel1", {222, 43, 114, 13}, "www.kelvane.example", "http://www.kelvane.example/"},
    };
    for (const Row &r : rows) {
        KLinkLabel *l = link(r.name);
        ASSERT_NE(l, nullptr) << r.name;
        EXPECT_EQ(l->parentWidget()->objectName(), QStringLiteral("Frame1")) << r.name;
        EXPECT_EQ(l->geometry(), r.geometry) << r.name;
        EXPECT_EQ(l->Caption(), QLatin1String(r.caption));
        EXPECT_EQ(l->accessibleName(), QLatin1String(r.caption));
        EXPECT_EQ(l->URL(), QLatin1String(r.url));
        EXPECT_EQ(l->NormTextColor(), 0x800000u) << r.name;
        EXPECT_EQ(l->HoverTextColor(), 0xFF0000u) << r.name;
        EXPECT_FALSE(l->NormUnderline()) << r.name;
        EXPECT_TRUE(l->HoverUnderline()) << r.name;
        ASSERT_TRUE(l->Font()) << r.name;
        EXPECT_EQ(l->Font()->name, QStringLiteral("Verdana")) << r.name;
        EXPECT_DOUBLE_EQ(l->Font()->size, 8.25) << r.name;
    }
}

TEST_F(FrmMainLinksTrayTest, EachLinkHandsExactlyItsUrlToTheOpener) {
    for (const char *name : {"KLinkLabel2", "KLinkLabel1"}) {
        // Emptied for each link, so the comparison with a one-element list also fails on a second
        // opening or a leftover from the link before.
        seams.urls.clear();
        QTest::mouseClick(link(name), Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(seams.urls, QStringList{link(name)->URL()}) << name;
    }
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FrmMainLinksTrayTest, TrayIsReadyBeforeTheTooltipServerIsCalled) {
    // SetUp has already built a window; it is dropped so that the observer watches the
    // construction of a new one.
    window.reset();
    // Starts false, so the test also fails if the server is never called.
    bool hookedFirst = false;
    const auto previous =
        TipServerCtl::setCallObserver([&](const TipServerCtl &server, int, const QVariantList &) {
            auto *w = qobject_cast<QWidget *>(server.parent());
            const TrayHook *h = w ? w->findChild<TrayHook *>(QStringLiteral("pichook")) : nullptr;
            hookedFirst = h && h->picture();
        });
    window = std::make_unique<frmMain>();
    // The observer holds a reference to a local variable, so the previous one must be back before
    // the test returns.
    TipServerCtl::setCallObserver(previous);
    EXPECT_TRUE(hookedFirst);
}

TEST_F(FrmMainLinksTrayTest, MinimisingSendsTheWindowToTheTrayAndADoubleClickBringsItBack) {
    ASSERT_NE(hook(), nullptr);
    EXPECT_EQ(shownIcon(), nullptr) << "no icon while the window is up";

    window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(window->isVisible());
    QSystemTrayIcon *icon = shownIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->toolTip(), bmi::form::versionCaption());
    EXPECT_FALSE(icon->icon().isNull()) << "the window's icon";
    EXPECT_EQ(window->windowTitle(), bmi::form::versionCaption());

    // The pair 513, 514 plays the single click and must change nothing; 515 alone then restores
    // the window.
    hook()->sendMessage(512, 513);
    hook()->sendMessage(512, 514);
    EXPECT_FALSE(window->isVisible()) << "a single click leaves it in the tray";
    hook()->sendMessage(512, 515);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(shownIcon(), nullptr);

    // And again: each minimising adds the icon anew.
    window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(window->isVisible());
    ASSERT_NE(shownIcon(), nullptr);
    // The second way back goes through the icon's signal. The icon is looked up anew, since the
    // lookup gave null after the first restore.
    emit shownIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isVisible());
}

// Where the window system minimises the native window without telling the
// widget (Wayland's compositor never does), the window still goes to the
// tray, once the change is through; a native state change that is no
// minimising changes nothing.
TEST_F(FrmMainLinksTrayTest, AMinimisingOnlyTheNativeWindowHearsOfSendsTheWindowToTheTray) {
    QWindow *native = window->windowHandle();
    ASSERT_NE(native, nullptr);
    emit native->windowStateChanged(Qt::WindowMaximized);
    emit native->windowStateChanged(Qt::WindowNoState);
    // Lets queued work run first, so a delayed move to the tray would show up in the checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(shownIcon(), nullptr);

    emit native->windowStateChanged(Qt::WindowMinimized);
    // No events have been processed since the signal, so this sees the state before any deferred
    // work; the wait below then runs the event loop.
    EXPECT_TRUE(window->isVisible()) << "not yet: the window system may still tell it itself";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    EXPECT_TRUE(window->isMinimized());
    ASSERT_NE(shownIcon(), nullptr);
    EXPECT_TRUE(shownIcon()->isVisible());
}

TEST_F(FrmMainLinksTrayTest, WithNoTrayHostMinimisingLeavesTheWindowInTheTaskBar) {
    // The window already exists, so this passes only if the host kind is looked up when
    // minimising, not fixed at construction.
    host.set(TrayHostKind::None);
    window->setWindowState(Qt::WindowMinimized);
    // Qt counts a minimised widget as visible until it is hidden, so both checks hold together
    // only when the window was not sent to the tray.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(shownIcon(), nullptr);
}

} // namespace
