// The store's lock between running copies on POSIX systems; Windows keeps
// its settings in the registry (RegistryApiWin.cpp).
#ifndef _WIN32

#include "settings/StoreLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bmi::settings {

using std::chrono::milliseconds;

namespace {

constexpr milliseconds kLockPoll{5};
// While a lock file is being replaced or removed, or this copy leaves its
// turn to others, it looks again sooner than a holder is polled.
constexpr milliseconds kShortPoll{1};

// The bytes of a lock file that carry a record lock, each of length one.
constexpr off_t kHeldByte = 0;    // the lock itself
constexpr off_t kGuardByte = 1;   // held while the file is replaced or removed
constexpr off_t kWaitingByte = 2; // shared by the copies waiting for it

bool setLock(int fd, short type, off_t byte) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    for (;;) {
        if (::fcntl(fd, F_SETLK, &lock) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// The process whose lock on `byte` keeps this one from taking it for
// writing; nullopt when none does. 0 when the kernel cannot name it (a
// holder on another host or in another process namespace).
std::optional<pid_t> lockOwner(int fd, off_t byte) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = byte;
    probe.l_len = 1;
    if (::fcntl(fd, F_GETLK, &probe) != 0)
        return pid_t{0}; // cannot tell: taken to be held by someone unknown
    if (probe.l_type == F_UNLCK)
        return std::nullopt;
    return std::max<pid_t>(probe.l_pid, 0);
}

bool sameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool namesFile(const QByteArray &path, int fd) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 &&
           sameFile(open, named);
}

QByteArray hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return QByteArray();
    return QByteArray(name);
}

QByteArray newToken() {
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
}

bool writeRecord(int fd, const QByteArray &token) {
    const QByteArray record =
        QByteArray::number(::getpid()) + '\n' + hostName() + '\n' + token + '\n';
    return ::ftruncate(fd, 0) == 0 &&
           ::pwrite(fd, record.constData(), static_cast<size_t>(record.size()), 0) == record.size();
}

// What the lock file says of its holder: process, host and token.
struct Record {
    long process = 0;
    QByteArray host;
    QByteArray token;
};

Record readRecord(int fd) {
    char bytes[320] = {};
    const ssize_t n = ::pread(fd, bytes, sizeof bytes - 1, 0);
    if (n <= 0)
        return {};
    const QList<QByteArray> fields = QByteArray(bytes, n).split('\n');
    // Only a whole record counts: one cut short is still being written.
    if (fields.size() < 4)
        return {};
    bool ok = false;
    const long process = fields[0].toLong(&ok);
    return {ok ? process : 0, fields[1], fields[2]};
}

bool isStopped(pid_t process) {
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.read(1024);
    const qsizetype end = line.lastIndexOf(')');
    const char state = end >= 0 && end + 2 < line.size() ? line[end + 2] : '?';
    return state == 'T' || state == 't';
#else
    Q_UNUSED(process);
    return false;
#endif
}

// The holding of the lock file open as `fd`, if it is held.
struct Seen {
    bool held = false;
    Holding holding;
    HolderState state = HolderState::Running;
};

Seen look(int fd) {
    Seen seen;
    const std::optional<pid_t> owner = lockOwner(fd, kHeldByte);
    struct stat file {};
    if (!owner || ::fstat(fd, &file) != 0)
        return seen;
    const Record record = readRecord(fd);
    seen.held = true;
    seen.holding = {file.st_dev, file.st_ino, *owner, record.token};
    // The kernel's number alone could be another host's process; only the
    // holder's own record says that it is one of this host's.
    if (*owner > 0 && record.process == *owner && record.host == hostName()) {
        if (::kill(*owner, 0) != 0 && errno == ESRCH)
            seen.state = HolderState::Gone;
        else if (isStopped(*owner))
            seen.state = HolderState::Stopped;
    }
    return seen;
}

// What this copy remembers of each lock file for the whole run.
struct Memory {
    std::mutex mutex;
    std::map<QByteArray, HoldingWatch> watches;
    // Until when this copy leaves the lock to the copies that waited for it.
    std::map<QByteArray, LockClock::time_point> courtesyEnds;
};

Memory &memory() {
    static Memory kept;
    return kept;
}

milliseconds untilNow(LockClock::time_point from, LockClock::time_point now) {
    return std::chrono::duration_cast<milliseconds>(now - from);
}

} // namespace

LockStep nextLockStep(HolderState state, milliseconds heldSinceSeen, milliseconds waitLeft) {
    if (state != HolderState::Running || heldSinceSeen >= kHolderDeadline)
        return LockStep::TakeOver;
    if (waitLeft <= milliseconds::zero())
        return LockStep::GiveUp;
    return LockStep::Wait;
}

milliseconds HoldingWatch::observe(const Holding &holding, LockClock::time_point now) {
    if (!m_seen || !(holding == m_holding)) {
        m_holding = holding;
        m_firstSeen = now;
        m_seen = true;
    }
    return untilNow(m_firstSeen, now);
}

WaitBudget WaitBudget::forClick() {
    // The current click's budget, while one is open on this thread.
    thread_local std::shared_ptr<milliseconds> open;
    if (open)
        return WaitBudget(open);
    auto fresh = std::make_shared<milliseconds>(kClickWaitBudget);
    if (!QCoreApplication::instance() || QThread::currentThread()->loopLevel() == 0)
        return WaitBudget(std::move(fresh));
    open = fresh;
    // Runs once the event loop has control again: the click is handled.
    QTimer::singleShot(0, [] { open.reset(); });
    return WaitBudget(std::move(fresh));
}

void WaitBudget::spend(milliseconds waited) {
    *m_left = std::max(milliseconds::zero(), *m_left - waited);
}

bool StoreLock::take(const QByteArray &path, LockClock::time_point deadline) {
    release();
    m_path = path;
    m_displaced.clear();
    LockClock::time_point courtesyEnd;
    {
        const std::lock_guard guard(memory().mutex);
        courtesyEnd = memory().courtesyEnds[path];
    }
    bool courteous = LockClock::now() < courtesyEnd;
    int fd = -1;
    struct stat file {};
    bool announced = false;
    const auto giveUp = [&] {
        if (fd >= 0)
            ::close(fd);
        return false;
    };

    for (;;) {
        // The file now at the path, kept open while the path names it:
        // closing any descriptor of a file lets go of this process's record
        // locks on it.
        struct stat named {};
        if (fd < 0 || ::lstat(path.constData(), &named) != 0 || !sameFile(named, file)) {
            if (fd >= 0)
                ::close(fd);
            fd = ::open(path.constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0666);
            if (fd < 0 && errno == EINTR)
                continue;
            if (fd < 0 || ::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))
                return giveUp();
            announced = false;
        }
        LockClock::time_point now = LockClock::now();
        if (courteous) {
            if (now < courtesyEnd && now < deadline && !lockOwner(fd, kHeldByte)) {
                std::this_thread::sleep_for(kShortPoll);
                continue;
            }
            courteous = false;
        }

        if (setLock(fd, F_WRLCK, kHeldByte)) {
            switch (claim(fd)) {
            case Claim::Held:
                return true;
            case Claim::Failed:
                return giveUp();
            case Claim::Lost:
                // A copy stopped while it replaced the file would hold its
                // guard until it goes on: no longer than the budget.
                if (LockClock::now() >= deadline)
                    return giveUp();
                std::this_thread::sleep_for(kShortPoll);
                continue;
            }
        }
        if (errno != EAGAIN && errno != EACCES)
            return giveUp();

        const Seen seen = look(fd);
        if (!seen.held)
            continue; // let go in the meantime
        now = LockClock::now();
        milliseconds heldFor{};
        {
            const std::lock_guard guard(memory().mutex);
            heldFor = memory().watches[path].observe(seen.holding, now);
        }
        const milliseconds left = std::chrono::duration_cast<milliseconds>(deadline - now);
        switch (nextLockStep(seen.state, heldFor, left)) {
        case LockStep::GiveUp:
            return giveUp();
        case LockStep::TakeOver:
            if (takeOver(fd, seen.holding, heldFor, deadline)) {
                ::close(fd); // the replaced file, and this copy's locks on it
                return true;
            }
            // Another copy is replacing the file, or the holding changed.
            if (LockClock::now() >= deadline)
                return giveUp();
            std::this_thread::sleep_for(kShortPoll);
            continue;
        case LockStep::Wait:
            break;
        }
        if (!announced)
            announced = setLock(fd, F_RDLCK, kWaitingByte);
        std::this_thread::sleep_for(
            std::min({kLockPoll, std::max(kShortPoll, kHolderDeadline - heldFor), left}));
    }
}

StoreLock::Claim StoreLock::claim(int fd) {
    // A copy replacing or removing this file holds its guard byte: then the
    // file is no lock any more, or will not be by the time this copy writes.
    // The same when the file was replaced or removed between the open and
    // the lock.
    if (lockOwner(fd, kGuardByte) || !namesFile(m_path, fd)) {
        setLock(fd, F_UNLCK, kHeldByte);
        return Claim::Lost;
    }
    setLock(fd, F_UNLCK, kWaitingByte);
    const QByteArray token = newToken();
    if (!writeRecord(fd, token)) {
        setLock(fd, F_UNLCK, kHeldByte);
        return Claim::Failed;
    }
    m_fd = fd;
    m_token = token;
    return Claim::Held;
}

bool StoreLock::takeOver(int staleFd, const Holding &seen, milliseconds heldSinceSeen,
                         LockClock::time_point deadline) {
    // The new lock file is made and locked first, so that the guard is held
    // only for the check and the rename.
    const QByteArray token = newToken();
    const QByteArray fresh = m_path + ".new-" + token;
    const int fd = ::open(fresh.constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
    if (fd < 0)
        return false;
    bool replaced = false;
    if (setLock(fd, F_WRLCK, kHeldByte) && writeRecord(fd, token) &&
        setLock(staleFd, F_WRLCK, kGuardByte)) {
        // With the guard held nobody else replaces or removes the stale file,
        // and nobody new can claim it: the path and the holding looked at
        // here stay as they are until the rename.
        const Seen again = look(staleFd);
        const milliseconds left =
            std::chrono::duration_cast<milliseconds>(deadline - LockClock::now());
        replaced = again.held && again.holding == seen && namesFile(m_path, staleFd) &&
                   nextLockStep(again.state, heldSinceSeen, left) == LockStep::TakeOver &&
                   ::rename(fresh.constData(), m_path.constData()) == 0;
        setLock(staleFd, F_UNLCK, kGuardByte);
    }
    if (!replaced) {
        ::unlink(fresh.constData());
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_token = token;
    m_displaced = seen.token;
    return true;
}

bool StoreLock::stillHeld() const {
    return m_fd >= 0 && namesFile(m_path, m_fd);
}

void StoreLock::release() {
    if (m_fd < 0)
        return;
    const bool othersWait = lockOwner(m_fd, kWaitingByte).has_value();
    // The guard keeps anyone from replacing the file between the look and
    // the removal; when another copy holds it, that copy is taking the file
    // over and it is no longer this lock's to remove.
    if (setLock(m_fd, F_WRLCK, kGuardByte) && namesFile(m_path, m_fd))
        ::unlink(m_path.constData());
    ::close(m_fd);
    m_fd = -1;
    m_token.clear();
    if (othersWait) {
        const std::lock_guard guard(memory().mutex);
        memory().courtesyEnds[m_path] = LockClock::now() + kTurnCourtesy;
    }
}

} // namespace bmi::settings

#endif // !_WIN32
