// The settings store's lock: what a copy does when it finds the lock held,
// how it tells one holding from the next, the waiting budget of a click,
// and what the lock leaves in the folder. Runs with other processes are in
// HiveProcessTest.cpp.
#ifndef _WIN32

#include "settings/StoreLock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace bmi::settings;
using namespace std::chrono_literals;

namespace {

TEST(StoreLockTest, TheStepTakenDependsOnTheHolderItsTimeAndTheTimeLeft) {
    struct Row {
        const char *sentence;
        HolderState state;
        std::chrono::milliseconds heldSinceSeen;
        std::chrono::milliseconds waitLeft;
        LockStep step;
    };
    const std::vector<Row> rows = {
        {"a running holder just seen is waited for", HolderState::Running, 0ms, 1000ms,
         LockStep::Wait},
        {"a running holder just within its deadline is waited for", HolderState::Running,
         kHolderDeadline - 1ms, 1000ms, LockStep::Wait},
        {"a running holder at its deadline is taken over", HolderState::Running, kHolderDeadline,
         1000ms, LockStep::TakeOver},
        {"a running holder is waited for however long this copy has waited for others",
         HolderState::Running, 10ms, 1ms, LockStep::Wait},
        {"with no time left a running holder is given up on", HolderState::Running, 10ms, 0ms,
         LockStep::GiveUp},
        {"with the time overspent a running holder is given up on", HolderState::Running, 10ms,
         -5ms, LockStep::GiveUp},
        {"a running holder past its deadline is taken over even with no time left",
         HolderState::Running, kHolderDeadline + 1ms, 0ms, LockStep::TakeOver},
        {"a stopped holder is taken over at once", HolderState::Stopped, 0ms, 1000ms,
         LockStep::TakeOver},
        {"a stopped holder is taken over even with no time left", HolderState::Stopped, 0ms, 0ms,
         LockStep::TakeOver},
        {"a gone holder is taken over at once", HolderState::Gone, 0ms, 1000ms, LockStep::TakeOver},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(nextLockStep(row.state, row.heldSinceSeen, row.waitLeft), row.step)
            << row.sentence;
    }
}

TEST(StoreLockTest, EachHoldingIsTimedFromWhenItWasFirstSeen) {
    const Holding first{1, 10, 100, "aaaa"};
    struct Row {
        const char *sentence;
        Holding next;
        std::chrono::milliseconds seen;
    };
    // `first` is seen at 0 and again at 300 ms; `next` at 400 ms.
    const std::vector<Row> rows = {
        {"the same holding keeps its first sighting", first, 400ms},
        {"the same process holding again (a new token) starts afresh", {1, 10, 100, "bbbb"}, 0ms},
        {"a holding whose record is not written yet starts afresh", {1, 10, 100, ""}, 0ms},
        {"another process starts afresh", {1, 10, 101, "aaaa"}, 0ms},
        {"a new lock file starts afresh", {1, 11, 100, "aaaa"}, 0ms},
        {"a lock file on another device starts afresh", {2, 10, 100, "aaaa"}, 0ms},
    };
    const LockClock::time_point start = LockClock::now();
    for (const Row &row : rows) {
        HoldingWatch watch;
        EXPECT_EQ(watch.observe(first, start), 0ms);
        EXPECT_EQ(watch.observe(first, start + 300ms), 300ms);
        EXPECT_EQ(watch.observe(row.next, start + 400ms), row.seen) << row.sentence;
    }

    HoldingWatch watch;
    watch.observe(first, start);
    watch.observe({1, 10, 100, "bbbb"}, start + 100ms);
    EXPECT_EQ(watch.observe(first, start + 200ms), 0ms)
        << "a holding seen again after another is a new one";
}

class StoreLockFileTest : public ::testing::Test {
protected:
    QByteArray lockPath() const { return QFile::encodeName(m_dir.path()) + "/ROOT.reg.lock"; }
    std::string contents() const {
        QFile file(QFile::decodeName(lockPath()));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    QTemporaryDir m_dir;
};

TEST_F(StoreLockFileTest, AFreeLockIsTakenRecordedAndItsFileRemovedWhenLetGo) {
    StoreLock lock;
    ASSERT_TRUE(lock.take(lockPath(), LockClock::now()));
    EXPECT_TRUE(lock.stillHeld());
    EXPECT_TRUE(lock.displacedToken().isEmpty()) << "the lock was free";
    EXPECT_EQ(lock.token().size(), 16);
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(
        contents(),
        (QByteArray::number(::getpid()) + '\n' + host + '\n' + lock.token() + '\n').toStdString());

    const QByteArray firstToken = lock.token();
    lock.release();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(lockPath())));
    ASSERT_TRUE(lock.take(lockPath(), LockClock::now()));
    EXPECT_NE(lock.token(), firstToken) << "every holding has a token of its own";
}

// A holder whose file was replaced (taken over while it was stopped) must
// not remove the file now at the path: that is another copy's live lock.
TEST_F(StoreLockFileTest, AHolderWhoseFileWasReplacedLeavesTheNewOneAlone) {
    StoreLock lock;
    ASSERT_TRUE(lock.take(lockPath(), LockClock::now()));
    const QByteArray other = lockPath() + ".other";
    {
        QFile file(QFile::decodeName(other));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("another copy's lock\n");
    }
    ASSERT_EQ(::rename(other.constData(), lockPath().constData()), 0);

    EXPECT_FALSE(lock.stillHeld());
    lock.release();
    EXPECT_EQ(contents(), "another copy's lock\n");
}

// A click's writes share one budget until the event loop has control again;
// without an event loop each write has its own.
TEST(StoreLockTest, TheWritesOfOneClickShareOneWaitingBudget) {
    WaitBudget alone = WaitBudget::forClick();
    alone.spend(300ms);
    EXPECT_EQ(alone.left(), kClickWaitBudget - 300ms);
    EXPECT_EQ(WaitBudget::forClick().left(), kClickWaitBudget) << "no event loop: a write alone";

    int argc = 1;
    char name[] = "settings_tests";
    char *argv[] = {name, nullptr};
    QCoreApplication *app = QCoreApplication::instance();
    std::unique_ptr<QCoreApplication> own;
    if (!app) {
        own = std::make_unique<QCoreApplication>(argc, argv);
        app = own.get();
    }
    std::vector<std::chrono::milliseconds> seen;
    QTimer::singleShot(0, app, [&] {
        // One click: the per-machine write waits, then its fallback.
        WaitBudget machine = WaitBudget::forClick();
        machine.spend(400ms);
        WaitBudget perUser = WaitBudget::forClick();
        seen.push_back(perUser.left());
        perUser.spend(700ms);
        seen.push_back(WaitBudget::forClick().left());
        // The next click, after the event loop had control.
        QTimer::singleShot(0, app, [&] {
            seen.push_back(WaitBudget::forClick().left());
            QCoreApplication::quit();
        });
    });
    app->exec();
    EXPECT_EQ(seen, (std::vector<std::chrono::milliseconds>{kClickWaitBudget - 400ms, 0ms,
                                                            kClickWaitBudget}));
}

} // namespace

#endif // !_WIN32
