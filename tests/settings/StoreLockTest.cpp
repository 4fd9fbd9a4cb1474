// The settings store's lock: what a copy does when it finds the lock held,
// what it makes of each kind of lock file it finds, the waiting budget of a
// click, and what the lock leaves in the folder. Runs with whole copies of
// the program are in HiveProcessTest.cpp.
#ifndef _WIN32

#include "settings/StoreLock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace bmi::settings;
using namespace std::chrono_literals;

namespace {

TEST(StoreLockTest, TheStepTakenDependsOnTheHolderItsTimeAndTheTimeLeft) {
    struct Row {
        const char *sentence;
        HolderState state;
        std::chrono::milliseconds heldFor;
        std::chrono::milliseconds waitLeft;
        LockStep step;
    };
    const std::vector<Row> rows = {
        {"a running holder's new lock is waited for", HolderState::Running, 0ms, 1000ms,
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
        EXPECT_EQ(nextLockStep(row.state, row.heldFor, row.waitLeft), row.step) << row.sentence;
    }
}

// A process of this program that waits until it is killed: a holder of a
// lock that runs, or, stopped, one that cannot go on.
class Child {
public:
    Child() : m_pid(::fork()) {
        if (m_pid == 0) {
            for (;;)
                ::pause();
        }
    }
    ~Child() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    pid_t pid() const { return m_pid; }
    bool stop() const {
        int status = 0;
        return ::kill(m_pid, SIGSTOP) == 0 && ::waitpid(m_pid, &status, WUNTRACED) == m_pid &&
               WIFSTOPPED(status);
    }

private:
    pid_t m_pid;
};

// The number of a process that has ended.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// What QLockFile writes for a holder of this program on this host.
QByteArray recordOf(qint64 process) {
    const QString program =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    return QByteArray::number(process) + '\n' + program.toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

class StoreLockFileTest : public ::testing::Test {
protected:
    QString lockPath() const { return m_dir.path() + QStringLiteral("/ROOT.reg.lock"); }
    QByteArray encodedLockPath() const { return QFile::encodeName(lockPath()); }
    QByteArray contents() const {
        QFile file(lockPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A lock file with `record`, its time `seconds` from now.
    bool writeLockFile(const QByteArray &record, int seconds) const {
        QFile file(lockPath());
        return file.open(QIODevice::WriteOnly) && file.write(record) == record.size() &&
               file.flush() &&
               file.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                                QFileDevice::FileModificationTime);
    }

    QTemporaryDir m_dir;
};

TEST_F(StoreLockFileTest, AFreeLockIsTakenRecordedAndItsFileRemovedWhenLetGo) {
    StoreLock lock(lockPath());
    ASSERT_TRUE(lock.take(LockClock::now()));
    EXPECT_TRUE(lock.stillHeld());
    EXPECT_EQ(lock.displacedProcess(), 0) << "the lock was free";
    qint64 process = 0;
    QString host;
    QString program;
    ASSERT_TRUE(QLockFile(lockPath()).getLockInfo(&process, &host, &program));
    EXPECT_EQ(process, ::getpid());
    EXPECT_EQ(host, QSysInfo::machineHostName());

    lock.release();
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    EXPECT_FALSE(lock.stillHeld());
}

// A holder whose file was replaced (taken over while it was stopped) must
// not remove the file now at the path: that is another copy's live lock.
TEST_F(StoreLockFileTest, AHolderWhoseFileWasReplacedLeavesTheNewOneAlone) {
    const Child other;
    StoreLock lock(lockPath());
    ASSERT_TRUE(lock.take(LockClock::now()));
    const QString replacement = lockPath() + QStringLiteral(".other");
    {
        QFile file(replacement);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(recordOf(other.pid()));
    }
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), encodedLockPath().constData()),
              0);

    EXPECT_FALSE(lock.stillHeld());
    lock.release();
    EXPECT_EQ(contents(), recordOf(other.pid()));
}

// What a copy finds at the lock's path decides whether it waits, takes the
// lock over, or leaves the store alone. Each row gives the copy 150 ms: a
// copy that waits when it should take the lock over gives up.
TEST_F(StoreLockFileTest, EachKindOfLockFileIsWaitedForTakenOverOrRefused) {
    constexpr auto kWait = 150ms;
    const Child running;
    const Child stopped;
    ASSERT_TRUE(stopped.stop());
    const pid_t ended = endedProcess();
    enum class Outcome { Waited, Taken, Refused };
    struct Row {
        const char *sentence;
        std::function<bool()> make;
        Outcome outcome;
        qint64 displaced; // -1: not asked
    };
    // A lock made an hour ago, and new ones: those a holder's age decides
    // are stamped a few seconds ahead, so that a machine busy with other
    // work cannot age them past the deadline while a row runs.
    constexpr int kLongAgo = -3600;
    constexpr int kAhead = 5;
    const std::vector<Row> rows = {
        {"a running holder's new lock is waited for until the time is spent",
         [&] { return writeLockFile(recordOf(running.pid()), kAhead); }, Outcome::Waited, 0},
        {"a running holder's lock older than the deadline is taken over (hung)",
         [&] { return writeLockFile(recordOf(running.pid()), kLongAgo); }, Outcome::Taken,
         running.pid()},
        {"a stopped holder's new lock is taken over at once",
         [&] { return writeLockFile(recordOf(stopped.pid()), 0); }, Outcome::Taken, stopped.pid()},
        {"the lock of a holder that has ended is taken at once",
         [&] { return writeLockFile(recordOf(ended), 0); }, Outcome::Taken, -1},
        {"a new lock file without a record yet is waited for",
         [&] { return writeLockFile("", kAhead); }, Outcome::Waited, 0},
        {"a lock file left without a record past the deadline is taken over",
         [&] { return writeLockFile("", kLongAgo); }, Outcome::Taken, 0},
        {"a FIFO in its place is left alone and the write refused, without hanging",
         [&] { return ::mkfifo(encodedLockPath().constData(), 0600) == 0; }, Outcome::Refused, 0},
        {"a link in its place is left alone and the write refused",
         [&] { return ::symlink("/dev/zero", encodedLockPath().constData()) == 0; },
         Outcome::Refused, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sentence);
        ::unlink(encodedLockPath().constData());
        ASSERT_TRUE(row.make());
        struct stat before {};
        ASSERT_EQ(::lstat(encodedLockPath().constData(), &before), 0);

        StoreLock lock(lockPath());
        QElapsedTimer waited;
        waited.start();
        const bool taken = lock.take(LockClock::now() + kWait);
        const qint64 ms = waited.elapsed();
        struct stat after {};
        const bool there = ::lstat(encodedLockPath().constData(), &after) == 0;
        switch (row.outcome) {
        case Outcome::Waited:
            EXPECT_FALSE(taken);
            EXPECT_GE(ms, 140) << "ms waited";
            EXPECT_TRUE(there && after.st_ino == before.st_ino) << "the holder's file is kept";
            break;
        case Outcome::Taken:
            EXPECT_TRUE(taken);
            EXPECT_TRUE(lock.stillHeld());
            if (row.displaced >= 0) {
                EXPECT_EQ(lock.displacedProcess(), row.displaced);
            }
            break;
        case Outcome::Refused:
            EXPECT_FALSE(taken);
            EXPECT_LT(ms, 140) << "ms waited";
            EXPECT_TRUE(there && after.st_ino == before.st_ino &&
                        (after.st_mode & S_IFMT) == (before.st_mode & S_IFMT))
                << "left as it was";
            break;
        }
    }
    ::unlink(encodedLockPath().constData());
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
