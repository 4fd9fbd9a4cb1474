#include "platform/CaretBlink.h"
#include "support/Wait.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;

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

class CaretBlinkTest : public ::testing::Test {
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

TEST_F(CaretBlinkTest, AfterTheTimeoutNoTimerRunsAndTheCaretStaysShown) {
    CaretBlink blink(nullptr, kTimeout);
    ASSERT_TRUE(blink.isBlinking());
    ASSERT_GT(runningTimers(box), 0) << "the focused box blinks at first";

    BMI_ASSERT_SOON(!blink.isBlinking());
    EXPECT_EQ(runningTimers(&window), 0);
    EXPECT_EQ(runningTimers(&blink), 0);
    EXPECT_TRUE(caretShown());
}

// What starts the blink again once it has stopped, and what does not.
TEST_F(CaretBlinkTest, KeysAndClicksStartTheBlinkAgainPointerMovesDoNot) {
    struct Row {
        const char *input;
        std::function<void(QWidget *)> send;
        bool restarts;
    };
    const Row rows[] = {
        {"a key", [](QWidget *w) { QTest::keyClick(w, Qt::Key_5); }, true},
        {"a click", [](QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }, true},
        {"a pointer move", [](QWidget *w) { QTest::mouseMove(w, QPoint(5, 5)); }, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.input);
        CaretBlink blink(nullptr, kTimeout);
        BMI_ASSERT_SOON(!blink.isBlinking());

        row.send(box);
        EXPECT_EQ(blink.isBlinking(), row.restarts);
        EXPECT_EQ(runningTimers(box) > 0, row.restarts);
        if (row.restarts) {
            // ... and stops again after the next quiet spell.
            BMI_ASSERT_SOON(!blink.isBlinking());
            EXPECT_EQ(runningTimers(&window), 0);
        }
    }
}

TEST_F(CaretBlinkTest, WhereTheDesktopDoesNotBlinkNothingStartsIt) {
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    CaretBlink blink(nullptr, kTimeout);
    EXPECT_FALSE(blink.isBlinking());
    QTest::keyClick(box, Qt::Key_5);
    EXPECT_FALSE(blink.isBlinking());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    EXPECT_EQ(runningTimers(&blink), 0);
}

TEST_F(CaretBlinkTest, GoingAwayGivesTheCaretsBackTheirBlink) {
    {
        CaretBlink blink(nullptr, kTimeout);
        BMI_ASSERT_SOON(!blink.isBlinking());
    }
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 1000);
    EXPECT_GT(runningTimers(box), 0);
}

} // namespace
