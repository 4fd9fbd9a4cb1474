// The store's lock between running copies on POSIX systems; Windows keeps
// its settings in the registry (RegistryApiWin.cpp).
#ifndef _WIN32

#include "settings/StoreLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bmi::settings {

using std::chrono::milliseconds;

// One holding of a lock as seen from outside: the lock file and what it
// records.
struct Holding {
    bool there = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modified = 0; // ns since the epoch
    qint64 process = 0;        // 0: no whole record (yet)
    QString host;
    QString program;
    HolderState state = HolderState::Running;
    milliseconds age{};

    bool sameAs(const Holding &other) const {
        return there && other.there && device == other.device && inode == other.inode &&
               modified == other.modified && process == other.process && host == other.host &&
               program == other.program;
    }
};

namespace {

constexpr milliseconds kLockPoll{5};
// While a takeover by another copy is under way, this copy looks again
// sooner than a holder is polled.
constexpr milliseconds kShortPoll{1};

std::int64_t nanoseconds(const timespec &t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool statted(const QString &path, struct stat *st) {
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

// Nothing at `path`, or a regular file. QLockFile reads the record of what
// it finds there, through links, with a blocking open and to the end of a
// line: a FIFO or a link to a device there would hang it.
bool lockFileMayBeAt(const QString &path) {
    struct stat st {};
    return statted(path, &st) ? S_ISREG(st.st_mode) : errno == ENOENT;
}

// The lock file at `path` and its record, read through `file` (QLockFile
// reads the record of whatever file is at its path). The file is looked at
// before and after the record is read, so that both are of one file.
Holding look(const QString &path, const QLockFile &file) {
    Holding seen;
    struct stat before {};
    struct stat after {};
    if (!statted(path, &before))
        return seen;
    if (!file.getLockInfo(&seen.process, &seen.host, &seen.program))
        seen.process = 0;
    if (!statted(path, &after) || after.st_dev != before.st_dev || after.st_ino != before.st_ino ||
        nanoseconds(after.st_mtim) != nanoseconds(before.st_mtim))
        return Holding{};
    seen.there = true;
    seen.device = before.st_dev;
    seen.inode = before.st_ino;
    seen.modified = nanoseconds(before.st_mtim);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    seen.age =
        milliseconds(std::max<std::int64_t>(0, nanoseconds(now) - seen.modified) / 1'000'000);
    // The process number means something only on the host that wrote it.
    if (seen.process > 0 && seen.host == QSysInfo::machineHostName()) {
        if (isProcessGone(seen.process))
            seen.state = HolderState::Gone;
        else if (isProcessStopped(seen.process))
            seen.state = HolderState::Stopped;
    }
    return seen;
}

// A copy waiting for the lock says so; the holder removes the file as it
// lets go.
QByteArray waitingPathOf(const QString &lockPath) {
    return QFile::encodeName(lockPath + QStringLiteral(".waiting"));
}

void sayWaiting(const QString &lockPath) {
    const int fd =
        ::open(waitingPathOf(lockPath).constData(),
               O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::close(fd);
}

// Until when this copy leaves each lock to the copies that waited for it.
struct Courtesy {
    std::mutex mutex;
    std::map<QString, LockClock::time_point> ends;
};

Courtesy &courtesy() {
    static Courtesy kept;
    return kept;
}

milliseconds until(LockClock::time_point deadline) {
    return std::chrono::duration_cast<milliseconds>(deadline - LockClock::now());
}

// A lock taken over from this copy: its QLockFile would remove the file at
// its path when it is destroyed, and that file is another copy's. It is kept,
// with its descriptor of the replaced file, until the program ends.
void keepUntilExit(std::unique_ptr<QLockFile> file) {
    static std::mutex mutex;
    static auto *const kept = new std::vector<std::unique_ptr<QLockFile>>();
    const std::lock_guard guard(mutex);
    kept->push_back(std::move(file));
}

} // namespace

LockStep nextLockStep(HolderState state, milliseconds heldFor, milliseconds waitLeft) {
    if (state != HolderState::Running || heldFor >= kHolderDeadline)
        return LockStep::TakeOver;
    if (waitLeft <= milliseconds::zero())
        return LockStep::GiveUp;
    return LockStep::Wait;
}

bool isProcessStopped(qint64 process) {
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

bool isProcessGone(qint64 process) {
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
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

StoreLock::StoreLock(QString path) : m_path(std::move(path)) {}

StoreLock::~StoreLock() {
    release();
}

namespace {

QString guardPathOf(const QString &lockPath) {
    return lockPath + QStringLiteral(".rmlock");
}

// The guard of the lock at `lockPath`, not taken yet.
std::unique_ptr<QLockFile> guardOf(const QString &lockPath) {
    auto guard = std::make_unique<QLockFile>(guardPathOf(lockPath));
    // A guard left by a copy that ended before it wrote its record is stale
    // after the same time as a hung holder.
    guard->setStaleLockTime(kHolderDeadline);
    return guard;
}

} // namespace

bool StoreLock::take(LockClock::time_point deadline) {
    release();
    m_displaced = 0;
    m_file = std::make_unique<QLockFile>(m_path);
    // Whether a running holder is hung is judged here, from the age of its
    // file: QLockFile's own judgement by age could not take the lock from a
    // running holder anyway, and would try at every look.
    m_file->setStaleLockTime(0);
    LockClock::time_point courtesyEnd;
    {
        const std::lock_guard guard(courtesy().mutex);
        courtesyEnd = courtesy().ends[m_path];
    }
    const QByteArray encodedPath = QFile::encodeName(m_path);
    for (LockClock::time_point now = LockClock::now(); now < courtesyEnd && now < deadline;
         now = LockClock::now()) {
        struct stat st {};
        if (::lstat(encodedPath.constData(), &st) == 0)
            break; // taken by one of them: wait for it as for any holder
        std::this_thread::sleep_for(kShortPoll);
    }
    for (;;) {
        if (!lockFileMayBeAt(m_path))
            return false;
        if (m_file->tryLock(0))
            return claimed();
        if (m_file->error() != QLockFile::LockFailedError)
            return false;
        const Holding seen = look(m_path, *m_file);
        const milliseconds left = until(deadline);
        if (!seen.there) {
            // Let go, or replaced, in the meantime.
            if (left <= milliseconds::zero())
                return false;
            continue;
        }
        switch (nextLockStep(seen.state, seen.age, left)) {
        case LockStep::GiveUp:
            return false;
        case LockStep::TakeOver:
            if (takeOver(seen, deadline))
                return true;
            // Another copy is taking over, or the holding changed.
            if (until(deadline) <= milliseconds::zero())
                return false;
            std::this_thread::sleep_for(kShortPoll);
            continue;
        case LockStep::Wait:
            break;
        }
        sayWaiting(m_path);
        std::this_thread::sleep_for(
            std::min({kLockPoll, std::max(kShortPoll, kHolderDeadline - seen.age), left}));
    }
}

bool StoreLock::takeOver(const Holding &seen, LockClock::time_point deadline) {
    const std::unique_ptr<QLockFile> guard = guardOf(m_path);
    if (!lockFileMayBeAt(guard->fileName()) || !guard->tryLock(0))
        return false;
    // With the guard held nobody else removes the file at the path, and no
    // new file can be made there while it is: the holding looked at here is
    // the one removed.
    const Holding again = look(m_path, *m_file);
    if (!again.sameAs(seen) ||
        nextLockStep(again.state, again.age, until(deadline)) != LockStep::TakeOver ||
        ::unlink(QFile::encodeName(m_path).constData()) != 0)
        return false;
    if (!m_file->tryLock(0) || !claimed())
        return false;
    m_displaced = seen.process;
    return true;
}

bool StoreLock::claimed() {
    if (m_file->getLockInfo(&m_process, &m_host, &m_program))
        return true;
    m_file.reset();
    return false;
}

bool StoreLock::stillHeld() const {
    qint64 process = 0;
    QString host;
    QString program;
    return m_file && m_file->isLocked() && m_file->getLockInfo(&process, &host, &program) &&
           process == m_process && host == m_host && program == m_program;
}

void StoreLock::dropLeftGuard() const {
    struct stat st {};
    // Most writes find none, and make no file here.
    if (!statted(guardPathOf(m_path), &st) || !S_ISREG(st.st_mode))
        return;
    // Taking a stale guard removes it; letting go removes this one's.
    guardOf(m_path)->tryLock(0);
}

void StoreLock::release() {
    if (!m_file)
        return;
    if (!m_file->isLocked()) {
        m_file.reset();
        return;
    }
    if (!stillHeld()) {
        keepUntilExit(std::move(m_file));
        return;
    }
    if (::unlink(waitingPathOf(m_path).constData()) == 0) {
        const std::lock_guard guard(courtesy().mutex);
        courtesy().ends[m_path] = LockClock::now() + kTurnCourtesy;
    }
    m_file.reset(); // unlocks: removes its own file
}

} // namespace bmi::settings

#endif // !_WIN32
