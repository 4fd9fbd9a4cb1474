#include "support/QtPrinters.h"
#include "support/Wait.h"
#include "tray/NotifyArea.h"
#include "tray/StatusNotifierWatch.h"
#include "tray/TrayHook.h"
#include "tray/clsSysTray.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// These tests play the StatusNotifierItem watcher on a session bus of their
// own: CTest runs them under dbus-run-session.

using bmi::tray::NotifyArea;
using bmi::tray::StatusNotifierWatch;
using bmi::tray::TrayHostKind;
using Answer = bmi::tray::StatusNotifierWatch::Answer;

namespace {

const QString kService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPath = QStringLiteral("/StatusNotifierWatcher");
const QString kInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

// The watcher's object. It lives on the test's own thread, the program's
// interface thread: a question asked by a call that waits on that thread is
// only seen once the wait is over, so it can never be answered in time, as
// with a watcher that has stopped. While silent it holds back its answer
// about the host, as a stopped or hung watcher does.
class WatcherObject : public QDBusVirtualObject {
public:
    enum class Mode { Silent, Host, NoHost };

    QString introspect(const QString &) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\">"
            "<arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "<signal name=\"StatusNotifierHostUnregistered\"/>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
        m_received << message.member();
        if (message.member() == QLatin1String("Get") &&
            message.arguments().value(1).toString() ==
                QLatin1String("IsStatusNotifierHostRegistered")) {
            if (m_mode == Mode::Silent)
                m_withheld << message;
            else
                connection.send(hostReply(message));
            return true;
        }
        if (message.member() == QLatin1String("RegisterStatusNotifierItem")) {
            connection.send(message.createReply());
            return true;
        }
        return false; // Introspect: Qt answers it from introspect()
    }

    void setMode(Mode mode) { m_mode = mode; }
    // Answers every question held back, as the mode now says.
    void answerWithheld(const QDBusConnection &connection) {
        for (const QDBusMessage &message : std::as_const(m_withheld))
            connection.send(hostReply(message));
        m_withheld.clear();
    }
    const QStringList &received() const { return m_received; }
    int questions() const { return int(m_received.count(QStringLiteral("Get"))); }

private:
    QDBusMessage hostReply(const QDBusMessage &question) const {
        return question.createReply(
            QVariant::fromValue(QDBusVariant(QVariant(m_mode == Mode::Host))));
    }

    Mode m_mode = Mode::Silent;
    QList<QDBusMessage> m_withheld;
    QStringList m_received;
};

using Mode = WatcherObject::Mode;

// A watcher that can appear, change its mind, go silent and die, each time
// on a connection of its own to the bus.
class FakeWatcher {
public:
    ~FakeWatcher() { die(); }

    void appear(Mode mode) {
        die();
        m_name = QStringLiteral("watcher-%1").arg(++m_count);
        m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name);
        m_object = std::make_unique<WatcherObject>();
        m_object->setMode(mode);
        ASSERT_TRUE(m_connection->registerVirtualObject(kPath, m_object.get()));
        ASSERT_TRUE(m_connection->registerService(kService));
    }
    // As when its process ends: the bus takes its name away.
    void die() {
        if (!m_connection)
            return;
        m_connection->unregisterObject(kPath);
        m_connection.reset();
        QDBusConnection::disconnectFromBus(m_name);
        // A call still on its way to it goes with it, answered with an error.
        m_object.reset();
    }
    void setMode(Mode mode) { m_object->setMode(mode); }
    void answerWithheld() { m_object->answerWithheld(*m_connection); }
    void hostsChanged(bool registered) {
        m_connection->send(QDBusMessage::createSignal(
            kPath, kInterface,
            registered ? QStringLiteral("StatusNotifierHostRegistered")
                       : QStringLiteral("StatusNotifierHostUnregistered")));
    }
    WatcherObject &object() { return *m_object; }

private:
    QString m_name;
    int m_count = 0;
    std::optional<QDBusConnection> m_connection;
    std::unique_ptr<WatcherObject> m_object;
};

class NotifyAreaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected()) << "no session bus: run under dbus-run-session";
        if (bus.interface()->isServiceRegistered(kService))
            GTEST_SKIP() << "a watcher runs on this session bus; run under dbus-run-session";
    }

    FakeWatcher watcher;
};

TEST_F(NotifyAreaHostTest, TheAnswerFollowsTheWatcherWithoutEverWaitingForIt) {
    // Short bounds, so that a question waited for on this thread shows as
    // a failure soon instead of a test that runs for minutes.
    StatusNotifierWatch watch(QDBusConnection::sessionBus(), {200, 800});
    struct Step {
        const char *sentence;
        std::function<void()> act;
        Answer answer;
    };
    const Step steps[] = {
        {"no watcher owns the name", [] {}, Answer::NoWatcher},
        {"a watcher appears with a host", [&] { watcher.appear(Mode::Host); }, Answer::Host},
        {"its host leaves",
         [&] {
             watcher.setMode(Mode::NoHost);
             watcher.hostsChanged(false);
         },
         Answer::NoHost},
        {"a host registers again",
         [&] {
             watcher.setMode(Mode::Host);
             watcher.hostsChanged(true);
         },
         Answer::Host},
        {"the watcher dies", [&] { watcher.die(); }, Answer::NoWatcher},
        {"a watcher appears that does not answer, and is asked again once the first bound passes",
         [&] {
             watcher.appear(Mode::Silent);
             BMI_EXPECT_SOON(watcher.object().questions() >= 2);
         },
         Answer::Unknown},
        {"it wakes and answers the question still out",
         [&] {
             watcher.setMode(Mode::Host);
             watcher.answerWithheld();
         },
         Answer::Host},
        {"it dies while a question is out",
         [&] {
             watcher.setMode(Mode::Silent);
             watcher.hostsChanged(true);
             BMI_EXPECT_SOON(watcher.object().questions() >= 4);
             watcher.die();
         },
         Answer::NoWatcher},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.sentence);
        step.act();
        BMI_EXPECT_SOON(watch.answer() == step.answer);
    }
}

// The program's own answer, as the tray class sees it: no freeze and no
// window out of reach, whatever the watcher does.
TEST_F(NotifyAreaHostTest, AWindowGoesToTheTrayOnlyWhileAHostAnswersAndComesBackWhenItGoes) {
    watcher.appear(Mode::Silent);
    QWidget window;
    QPixmap picture(32, 32);
    picture.fill(Qt::green);
    window.setWindowIcon(QIcon(picture));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    clsSysTray tray;
    tray.setSourceWindow(&window);
    tray.ChangeIcon(bmi::tray::windowIconPicture(&window));
    tray.ChangeToolTip(QStringLiteral("Kelvane Inc. BMI/THR Calculator v1.0.17"));
    const auto shownIcon = [&] { return NotifyArea::icon(tray.iconRecord().hWnd, 1); };
    const auto minimise = [&] {
        window.setWindowState(Qt::WindowMinimized);
        tray.MinToSysTray();
    };

    BMI_ASSERT_SOON(watcher.object().questions() >= 1);
    minimise();
    EXPECT_TRUE(window.isVisible()) << "hidden while the watcher had not answered";
    EXPECT_EQ(shownIcon(), nullptr);
    // Where Qt's tray asks the watcher itself, making an icon would block.
    tray.IconInSysTray();
    EXPECT_EQ(shownIcon(), nullptr) << "an icon made before the watcher answered";
    // Nothing but the one question may reach a silent watcher: no
    // introspection, which a D-Bus interface object makes, blocking, when
    // it is created.
    QCoreApplication::processEvents(); // calls on their way reach the watcher
    EXPECT_EQ(watcher.object().received(),
              QStringList(watcher.object().questions(), QStringLiteral("Get")));

    watcher.setMode(Mode::Host);
    watcher.answerWithheld();
    BMI_ASSERT_SOON(NotifyArea::hostKind() == TrayHostKind::StatusNotifier);
    window.showNormal();
    minimise();
    EXPECT_FALSE(window.isVisible());
    ASSERT_NE(shownIcon(), nullptr);

    watcher.die();
    BMI_EXPECT_SOON(window.isVisible());
    EXPECT_TRUE(window.isMinimized()) << "back in the task bar, not in the user's way";
    EXPECT_EQ(shownIcon(), nullptr);
    EXPECT_EQ(NotifyArea::hostKind(), TrayHostKind::None);
    minimise();
    EXPECT_TRUE(window.isVisible()) << "hidden with no host to show its icon";

    watcher.appear(Mode::Host);
    BMI_EXPECT_SOON(NotifyArea::hostKind() == TrayHostKind::StatusNotifier);
}

} // namespace
