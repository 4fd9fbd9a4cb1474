#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

// The settings store's lock between running copies of the program, one per
// hive file ("<root name>.reg.lock" next to it). Not built on Windows, where
// the registry itself keeps copies apart.
//
// The lock is a QLockFile: its file names the holder's process, host and
// program, and a copy that finds the file of a holder that is gone removes
// it and takes the lock. QLockFile never removes a running holder's file,
// however old (the holder keeps a kernel lock on it), so this class takes the
// lock over itself from a holder that cannot go on: one on this host that is
// stopped (kill -STOP, a debugger), and any whose lock file is older than
// kHolderDeadline (hung). It does so holding the lock's guard
// ("<lock>.rmlock", the QLockFile that QLockFile holds while it removes a
// stale file, so that the two never remove a file at once): it looks again,
// and only when the path still names the same holding, still to be taken
// over, it removes that file and makes its own.
//
// A holder taken over still believes it holds the lock until it looks
// (stillHeld(): the file names its process, host and program); the store
// looks before it replaces the hive, and the copy that took over removes the
// new files of the process it displaced (displacedProcess()) before it reads
// the hive, so a displaced copy that looked just before it was stopped
// cannot replace the hive after it either. A holder whose file is no longer
// its own leaves that file alone when it lets go. (A holder stopped between
// that look and the removal of its own file would, once continued, remove
// the file of whoever holds the lock then; that holder finds out at its own
// look before it replaces anything.)
//
// Turns. A copy that waits for a running holder says so with an empty file
// ("<lock>.waiting"), which the holder removes as it lets go; a holder that
// finds it there does not take the lock again for a moment, so a copy
// writing in a loop cannot keep the others out.
//
// Waiting. The lock waits of one click (every write it makes, the per-user
// file's included) add up to kClickWaitBudget at most (WaitBudget); a copy
// that has waited that long gives up and its write is refused. A holder due
// to be taken over is taken over even then: that costs no waiting.
//
// This class does not read or write the hive; HiveStore does, under it.
namespace bmi::settings {

// A running holder keeps the lock for one write: a few milliseconds, a few
// hundred while a slow disk flushes. One whose lock file is older than this
// is hung.
inline constexpr std::chrono::milliseconds kHolderDeadline{500};
// The longest one click waits for other copies in all, whatever it writes.
// Longer than kHolderDeadline, so that a click still takes over a hung
// holder in time.
inline constexpr std::chrono::milliseconds kClickWaitBudget{1000};

// How long a copy that let go of the lock while others waited leaves it to
// them.
inline constexpr std::chrono::milliseconds kTurnCourtesy{25};

using LockClock = std::chrono::steady_clock;

// What is known of the process holding a lock.
enum class HolderState {
    Running, // running, or not known to be otherwise (another host, no record yet)
    Stopped, // stopped or traced, on this host
    Gone,    // no such process any more
};

// What a copy that finds the lock held does next.
enum class LockStep {
    Wait,     // poll again
    TakeOver, // remove the holder's lock file and make its own
    GiveUp,   // its time is spent: the write is refused
};

// The decision, from the holder's state, the age of its lock file, and how
// much of the click's waiting time is left. Taking over costs no waiting, so
// a holder due to be taken over is taken over even with no time left.
LockStep nextLockStep(HolderState state, std::chrono::milliseconds heldFor,
                      std::chrono::milliseconds waitLeft);

// Whether the process is stopped or traced (kill -STOP, a debugger); false
// where that cannot be told.
bool isProcessStopped(qint64 process);
// Whether no process of that number runs on this host any more.
bool isProcessGone(qint64 process);

// The time one click may still spend waiting for locks, shared by every
// lock taking of the click; the time a copy spends on its own work, or
// stopped, does not count. On a thread running an event loop every write
// made before the loop gets control back (one click's handler) shares one
// budget; elsewhere (a program that writes in a loop without one) each
// write has a budget of its own.
class WaitBudget {
public:
    static WaitBudget forClick();

    std::chrono::milliseconds left() const { return *m_left; }
    void spend(std::chrono::milliseconds waited);

private:
    explicit WaitBudget(std::shared_ptr<std::chrono::milliseconds> left)
        : m_left(std::move(left)) {}

    std::shared_ptr<std::chrono::milliseconds> m_left;
};

struct Holding;

class StoreLock {
public:
    explicit StoreLock(QString path);
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    ~StoreLock();

    // Takes the lock, waiting until `deadline` at most for a running holder.
    // False when the wait is spent or the lock file cannot be made.
    bool take(LockClock::time_point deadline);
    // Whether the lock file still names this holding's process, host and
    // program.
    bool stillHeld() const;
    // The process whose holding this one took over, 0 when it took a free
    // lock (or QLockFile removed the file of a holder that was gone): the
    // new files that process may still be about to put in place.
    qint64 displacedProcess() const { return m_displaced; }
    // Removes the lock's guard where a copy left it that ended while it took
    // the lock over; a running copy's guard stays.
    void dropLeftGuard() const;
    void release();

private:
    bool takeOver(const Holding &seen, LockClock::time_point deadline);
    bool claimed();

    QString m_path;
    std::unique_ptr<QLockFile> m_file;
    // What the lock file says of this holding.
    qint64 m_process = 0;
    QString m_host;
    QString m_program;
    qint64 m_displaced = 0;
};

} // namespace bmi::settings
