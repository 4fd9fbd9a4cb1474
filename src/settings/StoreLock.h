#pragma once

#include <QByteArray>

#include <chrono>
#include <memory>

#include <sys/types.h>

// The settings store's lock between running copies of the program, one per
// hive file ("<root name>.reg.lock" next to it). Not built on Windows, where
// the registry itself keeps copies apart.
//
// The lock is a kernel record lock (fcntl) on the first byte of the lock
// file; the kernel lets go of it when its holder ends. The file records the
// holder's process, host and a token that is new for every holding, so
// that a copy waiting can tell one holding from the next even when the same
// copy takes the lock again. The file is removed when the lock is let go.
//
// Waiting. A copy waits for each holder on that holder's own deadline,
// kHolderDeadline from when this copy first saw that holding; a new holding
// gets a new deadline. It takes the lock over only from a holder that is
// stopped (kill -STOP, a debugger) or gone, or that has held it past that
// deadline: a healthy holder is never taken over, however many copies take
// turns. The lock waits of one click (every write it makes, the per-user
// file's included) add up to kClickWaitBudget at most (WaitBudget); a copy
// that has waited that long gives up and its write is refused.
//
// Taking over is atomic. The second byte of a lock file is held by whoever
// replaces or removes that file: a copy taking over holds it while it checks
// that the path still names the file and the same holding, then renames a
// fresh lock file of its own, already locked, over it; a holder letting go
// holds it while it removes the file; and a copy that has just locked a file
// lets go again when that byte is held. So a lock file is never removed or
// replaced but by the one step that checked it, and a copy that locked a
// file about to be replaced finds out before it writes anything. A holder
// that was taken over (it was stopped, or slow) still believes it holds the
// lock until it looks again (stillHeld()); the store therefore names the
// files a holding writes after its token, and the copy that took over
// removes the pending new hive of the holding it displaced before it reads
// the hive, so the displaced copy cannot replace the hive after it.
//
// Turns. Copies that wait say so by a shared lock on the third byte; a copy
// that lets go while others wait does not take the lock again for a moment,
// so a copy writing in a loop cannot keep the others out.
//
// This class does not read or write the hive; HiveStore does, under it.
namespace bmi::settings {

// A running holder keeps the lock for one write: a few milliseconds, a few
// hundred while a slow disk flushes. One that holds it longer than this,
// counted from when this copy first saw that holding, is hung.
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
    TakeOver, // replace the holder's lock file with its own
    GiveUp,   // its time is spent: the write is refused
};

// The decision, from the holder's state, how long this copy has seen that
// holding, and how much of the click's waiting time is left. Taking over
// costs no waiting, so a stale holder is taken over even with no time left.
LockStep nextLockStep(HolderState state, std::chrono::milliseconds heldSinceSeen,
                      std::chrono::milliseconds waitLeft);

// One holding of a lock: the lock file, the process the kernel names as its
// holder, and the token the holder recorded (empty until it has written it).
struct Holding {
    dev_t device = 0;
    ino_t inode = 0;
    pid_t process = 0;
    QByteArray token;

    bool operator==(const Holding &) const = default;
};

// When this copy first saw each holding: a holding seen again keeps its first
// sighting, any other starts afresh. One per lock file, for the whole run.
class HoldingWatch {
public:
    // How long `holding` has been seen, as of `now`.
    std::chrono::milliseconds observe(const Holding &holding, LockClock::time_point now);

private:
    Holding m_holding;
    LockClock::time_point m_firstSeen;
    bool m_seen = false;
};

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

class StoreLock {
public:
    StoreLock() = default;
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    ~StoreLock() { release(); }

    // Takes the lock at `path`, waiting until `deadline` at most for a
    // running holder. False when the wait is spent or the lock file cannot
    // be made.
    bool take(const QByteArray &path, LockClock::time_point deadline);
    // Whether the lock file at the path is still the one this lock holds.
    bool stillHeld() const;
    // This holding's token, for the names of the files written under it.
    const QByteArray &token() const { return m_token; }
    // The token of the holding this one took over, empty when the lock was
    // free: the files that holding may still be about to write.
    const QByteArray &displacedToken() const { return m_displaced; }
    void release();

private:
    enum class Claim { Held, Lost, Failed };
    Claim claim(int fd);
    bool takeOver(int staleFd, const Holding &seen, std::chrono::milliseconds heldSinceSeen,
                  LockClock::time_point deadline);

    QByteArray m_path;
    QByteArray m_token;
    QByteArray m_displaced;
    int m_fd = -1;
};

} // namespace bmi::settings
