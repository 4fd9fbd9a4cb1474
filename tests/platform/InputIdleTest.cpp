#include "platform/InputIdle.h"
#include "support/Pointer.h"
#include "support/Wait.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleHints>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;
using bmi::platform::InputIdle;

// A short timeout stands in for the ten seconds, so the tests wait for the
// blink to stop by polling rather than by sleeping.
constexpr std::chrono::milliseconds kTimeout = 60ms;

// Timers registered for `root` and every object below it.
int runningTimers(const QObject *root) {
    auto *dispatcher = QAbstractEventDispatcher::instance();
    int count = static_cast<int>(dispatcher->registeredTimers(const_cast<QObject *>(root)).size());
    for (QObject *child : root->findChildren<QObject *>())
        count += static_cast<int>(dispatcher->registeredTimers(child).size());
    return count;
}

class InputIdleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(1000);
        auto *layout = new QVBoxLayout(&window);
        box = new QLineEdit;
        layout->addWidget(box);
        window.resize(200, 60);
        window.show();
        window.activateWindow();
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(box->hasFocus());
    }
    void TearDown() override {
        QGuiApplication::styleHints()->setCursorFlashTime(m_savedFlashTime);
    }

    // Whether the caret is drawn: a black pixel where the box says its caret
    // is (the box itself is white inside a blue focus frame).
    bool caretShown() {
        const QRect caret = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QImage picture = box->grab().toImage();
        for (int y = caret.top(); y <= caret.bottom(); ++y) {
            for (int x = std::max(0, caret.left()); x <= caret.right(); ++x) {
                const QRgb p = picture.pixel(x, y);
                if (qRed(p) < 64 && qGreen(p) < 64 && qBlue(p) < 64)
                    return true;
            }
        }
        return false;
    }

    QWidget window;
    QLineEdit *box = nullptr;

private:
    int m_savedFlashTime = 0;
};

TEST_F(InputIdleTest, AfterTheTimeoutNoTimerRunsAndTheCaretStaysShown) {
    InputIdle idle(nullptr, kTimeout);
    ASSERT_TRUE(idle.isBlinking());
    ASSERT_GT(runningTimers(box), 0) << "the focused box blinks at first";

    BMI_ASSERT_SOON(!idle.isBlinking());
    EXPECT_EQ(runningTimers(&window), 0);
    EXPECT_EQ(runningTimers(&idle), 0);
    EXPECT_TRUE(caretShown());
}

// What starts the blink again once it has stopped, and what does not.
TEST_F(InputIdleTest, KeysAndClicksStartTheBlinkAgainPointerMovesDoNot) {
    struct Row {
        const char *input;
        std::function<void(QWidget *)> send;
        bool restarts;
    };
    const Row rows[] = {
        {"a key", [](QWidget *w) { QTest::keyClick(w, Qt::Key_5); }, true},
        {"a click", [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }, true},
        {"a pointer move", [](QWidget *w) { bmi::test::movePointer(w, QPoint(5, 5)); }, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.input);
        InputIdle idle(nullptr, kTimeout);
        BMI_ASSERT_SOON(!idle.isBlinking());

        row.send(box);
        EXPECT_EQ(idle.isBlinking(), row.restarts);
        EXPECT_EQ(runningTimers(box) > 0, row.restarts);
        if (row.restarts) {
            // ... and stops again after the next quiet spell.
            BMI_ASSERT_SOON(!idle.isBlinking());
            EXPECT_EQ(runningTimers(&window), 0);
        }
    }
}

// A pointer move is input: the count of quiet seconds starts again (what
// it hovers may be drawn), though a stopped blink stays stopped.
TEST_F(InputIdleTest, APointerMoveStartsTheCountAgain) {
    InputIdle idle(nullptr, 10s);
    const auto *countdown = idle.findChild<QTimer *>();
    ASSERT_NE(countdown, nullptr);
    ASSERT_TRUE(countdown->isActive());
    QTest::qWait(50); // some of the count goes by
    const int before = countdown->remainingTime();
    bmi::test::movePointer(box, QPoint(10, 10));
    EXPECT_GT(countdown->remainingTime(), before);
}

// Minimising through the window manager reaches the program only as the
// window's change of state; it counts as the user's doing, so what the
// change drew is let go ten seconds later too.
TEST_F(InputIdleTest, MinimisingCountsAsTheUsersDoing) {
    InputIdle idle(nullptr, kTimeout);
    BMI_ASSERT_SOON(!idle.isBlinking());
    window.showMinimized();
    BMI_ASSERT_SOON(window.isMinimized());
    EXPECT_TRUE(idle.isBlinking());
    BMI_ASSERT_SOON(!idle.isBlinking());
}

TEST_F(InputIdleTest, WhereTheDesktopDoesNotBlinkNothingStartsIt) {
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    InputIdle idle(nullptr, kTimeout);
    EXPECT_FALSE(idle.isBlinking());
    QTest::keyClick(box, Qt::Key_5);
    EXPECT_FALSE(idle.isBlinking());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    EXPECT_EQ(runningTimers(box), 0);
}

// The toolkit's own wakeups after the last drawing go too: its pooled
// threads end and its pixmap cache, which checks itself by a timer while it
// holds anything, is emptied.
TEST_F(InputIdleTest, AfterTheTimeoutThePooledThreadsEndAndThePixmapCacheIsEmpty) {
    std::atomic<QThread *> pooled = nullptr;
    QThreadPool::globalInstance()->start([&pooled] { pooled = QThread::currentThread(); });
    BMI_ASSERT_SOON(pooled.load());
    std::atomic<bool> ended = false;
    QObject::connect(
        pooled.load(), &QThread::finished, pooled.load(), [&ended] { ended = true; },
        Qt::DirectConnection);
    const QString key = QStringLiteral("InputIdleTest");
    ASSERT_TRUE(QPixmapCache::insert(key, QPixmap(8, 8)));

    InputIdle idle(nullptr, kTimeout);
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(key, &cached)) << "kept while there is input";
    BMI_ASSERT_SOON(!idle.isBlinking());
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(QPixmapCache::find(key, &cached));
}

TEST_F(InputIdleTest, GoingAwayGivesTheCaretsBackTheirBlink) {
    {
        InputIdle idle(nullptr, kTimeout);
        BMI_ASSERT_SOON(!idle.isBlinking());
    }
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 1000);
    EXPECT_GT(runningTimers(box), 0);
}

} // namespace
