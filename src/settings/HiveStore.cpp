// The hive files on POSIX systems; Windows keeps its settings in the
// registry (RegistryApiWin.cpp).
#ifndef _WIN32

#include "settings/HiveStore.h"

#include "settings/StoreLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bmi::settings {

namespace {

constexpr int kMaxAsideAttempts = 100;
// A write that finds its lock taken over writes again; a copy whose every
// write is taken over gives up after this many.
constexpr int kMaxWriteAttempts = 4;
// A file whose last change lies closer than this before it was read may
// change again within the same tick of the file system's clock without its
// times showing it (two seconds covers the coarsest common clocks).
constexpr std::int64_t kRacyNs = 2'000'000'000;

QByteArray encoded(const QString &path) {
    return QFile::encodeName(path);
}

// --------------------------------------------------------------- identity

std::int64_t nanoseconds(const timespec &t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::int64_t nowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

// What tells one state of a file from another.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const struct stat &st) {
    return {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// ---------------------------------------------------------------- reading

enum class FileState {
    Missing, // nothing there
    Whole,   // a whole hive
    Damaged, // something that is no hive: kept aside before a write
    Failed,  // could not be read this time
};

struct FileRead {
    FileState state = FileState::Missing;
    QByteArray bytes;
    Stamp stamp;
};

bool isPassingFailure(int error) {
    return error == EINTR || error == EIO || error == ENOMEM || error == EMFILE ||
           error == ENFILE || error == EAGAIN;
}

// Reads the regular file at `path` (or the one a link there leads to)
// without waiting on open and never past the size limit.
FileRead readFile(const QByteArray &path) {
    FileRead out;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        if (error == ENOENT)
            // A dangling link is something in the way, not a missing file.
            out.state =
                ::lstat(path.constData(), &st) == 0 ? FileState::Damaged : FileState::Missing;
        else if (error == ENOTDIR)
            out.state = FileState::Missing;
        else
            out.state = isPassingFailure(error) ? FileState::Failed : FileState::Damaged;
        return out;
    }
    struct stat before {};
    if (::fstat(fd, &before) != 0) {
        ::close(fd);
        out.state = FileState::Failed;
        return out;
    }
    out.stamp = stampOf(before);
    if (!S_ISREG(before.st_mode) || before.st_size > Hive::kMaxTextSize) {
        ::close(fd);
        out.state = FileState::Damaged;
        return out;
    }
    QByteArray bytes(Hive::kMaxTextSize + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < bytes.size()) {
        const ssize_t n =
            ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            out.state = FileState::Failed;
            return out;
        }
        if (n == 0)
            break;
        total += n;
    }
    struct stat after {};
    const bool statted = ::fstat(fd, &after) == 0;
    ::close(fd);
    if (total > Hive::kMaxTextSize) {
        out.state = FileState::Damaged;
        return out;
    }
    // Cut short or changed while it was read: no verdict on the file.
    if (!statted || stampOf(after) != out.stamp || total != before.st_size) {
        out.state = FileState::Failed;
        return out;
    }
    bytes.truncate(total);
    out.bytes = std::move(bytes);
    out.state = FileState::Whole;
    return out;
}

// ------------------------------------------------------------ the copies

// What the store last found in one root's file.
struct Snapshot {
    QString path;
    FileState state = FileState::Missing;
    Stamp stamp;
    bool trusted = false; // a later change of the file shows in its stamp
    std::shared_ptr<const Hive> hive;
};

std::mutex &storeMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<QString, Snapshot> &snapshots() {
    static std::map<QString, Snapshot> kept;
    return kept;
}

std::shared_ptr<const Hive> emptyHive(const QString &rootName) {
    return std::make_shared<const Hive>(rootName);
}

// The file at `path` as it is now: the copy kept from an earlier read when
// the file has not changed since, else read afresh. Called with the store's
// mutex held.
Snapshot current(const QString &rootName, const QString &path) {
    const QByteArray name = encoded(path);
    Snapshot &kept = snapshots()[rootName];
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && kept.path == path && kept.trusted &&
        kept.state != FileState::Missing && stampOf(st) == kept.stamp)
        return kept;

    const std::int64_t readAt = nowNs();
    FileRead read = readFile(name);
    Snapshot fresh;
    fresh.path = path;
    fresh.state = read.state;
    fresh.stamp = read.stamp;
    fresh.hive = emptyHive(rootName);
    if (read.state == FileState::Whole) {
        std::optional<Hive> parsed = Hive::parse(read.bytes, rootName);
        if (parsed)
            fresh.hive = std::make_shared<const Hive>(std::move(*parsed));
        else
            fresh.state = FileState::Damaged;
    }
    fresh.trusted = (fresh.state == FileState::Whole || fresh.state == FileState::Damaged) &&
                    fresh.stamp.modified < readAt - kRacyNs;
    if (fresh.state == FileState::Failed)
        kept = Snapshot{};
    else
        kept = fresh;
    return fresh;
}

// ---------------------------------------------------------------- folders

#ifndef Q_OS_DARWIN
// An absolute path from the environment, cleaned; empty when unset, empty
// or relative, which the base-directory rules say to ignore.
QString absoluteFromEnvironment(const char *name) {
    const QByteArray value = qgetenv(name);
    if (!value.startsWith('/'))
        return QString();
    return QDir::cleanPath(QFile::decodeName(value));
}
#endif

QString configFolder() {
#ifdef Q_OS_DARWIN
    const QString home = QDir::cleanPath(QFile::decodeName(qgetenv("HOME")));
    if (!home.startsWith(QLatin1Char('/')) || home == QLatin1String("/"))
        return QString();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#else
    QString config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (!config.isEmpty())
        return config;
    // No home, or "/", which is what programs fall back to when HOME is
    // unset, is no place for a user's files.
    const QString home = absoluteFromEnvironment("HOME");
    if (home.isEmpty() || home == QLatin1String("/"))
        return QString();
    return home + QStringLiteral("/.config");
#endif
}

bool isFolder(const QByteArray &path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The configuration folder (0700 when it has to be made, its parent being
// there already) and the store's folder in it (with the user's umask).
bool makeFolders(const QString &config, const QString &folder) {
    const QByteArray configName = encoded(config);
    if (!isFolder(configName) && ::mkdir(configName.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const QByteArray folderName = encoded(folder);
    if (::mkdir(folderName.constData(), 0777) != 0 && errno != EEXIST)
        return false;
    return isFolder(folderName);
}

// ---------------------------------------------------------------- writing

bool keepAside(const QString &path, const QString &rootName) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + rootName +
                         QStringLiteral(".unreadable-") + stamp;
    for (int n = 1; n <= kMaxAsideAttempts; ++n) {
        const QByteArray aside = encoded(
            base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".reg"));
        struct stat st {};
        if (::lstat(aside.constData(), &st) == 0)
            continue;
        return ::rename(encoded(path).constData(), aside.constData()) == 0;
    }
    return false;
}

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The name of a new file next to `target` and its writer: "<target>.new-"
// followed by the writer's process number, "-" and a random part.
QByteArray pendingPrefix(const QByteArray &target) {
    return target + ".new-";
}

// A new file next to `target` with `bytes` on disk, which gets the old
// file's permissions or, for a first file, the user's umask; it replaces
// the target with commit(). Its name carries the process writing it, so
// that a copy taking the lock over from that process, or finding it gone,
// can remove it. Removed unless committed.
class NewFile {
public:
    NewFile() = default;
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    ~NewFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(m_temp.constData());
        }
    }

    bool write(const QByteArray &target, const QByteArray &bytes) {
        m_target = target;
        m_temp = pendingPrefix(target) + QByteArray::number(::getpid()) + '-' +
                 QByteArray::number(QRandomGenerator::global()->generate(), 16);
        struct stat old {};
        const bool hadOld = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
        m_fd =
            ::open(m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        return m_fd >= 0 && (!hadOld || ::fchmod(m_fd, old.st_mode & 07777) == 0) &&
               writeAll(m_fd, bytes) && ::fsync(m_fd) == 0;
    }

    // Replaces the target; its identity afterwards in *written.
    bool commit(Stamp *written) {
        struct stat st {};
        if (::rename(m_temp.constData(), m_target.constData()) != 0)
            return false;
        const bool statted = ::fstat(m_fd, &st) == 0;
        ::close(m_fd);
        m_fd = -1;
        *written = statted ? stampOf(st) : Stamp{};
        return true;
    }

private:
    QByteArray m_target;
    QByteArray m_temp;
    int m_fd = -1;
};

// Where the new text goes: the hive file, or the regular file a link there
// leads to.
QByteArray writeTarget(const QByteArray &path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved))
        return QByteArray();
    return QByteArray(resolved);
}

// The process that wrote the new file `name` beside `target` (see NewFile),
// 0 when `name` is no such file.
qint64 pendingWriter(const QByteArray &name, const QByteArray &target) {
    const QByteArray prefix = pendingPrefix(target);
    if (!name.startsWith(prefix))
        return 0;
    const qsizetype dash = name.indexOf('-', prefix.size());
    bool ok = false;
    const qint64 process = name.mid(prefix.size(), dash - prefix.size()).toLongLong(&ok);
    return ok && dash > prefix.size() && process > 0 ? process : 0;
}

// Removes the new files beside `target` whose writer `drop` picks.
void dropPendingFiles(const QByteArray &target, const std::function<bool(qint64)> &drop) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    const QString pattern = QFile::decodeName(pendingPrefix(target.mid(slash + 1))) + u'*';
    const QStringList names = QDir(QFile::decodeName(folder))
                                  .entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QByteArray path = folder + QFile::encodeName(name);
        const qint64 writer = pendingWriter(path, target);
        if (writer > 0 && drop(writer))
            ::unlink(path.constData());
    }
}

// The same beside the hive at `path` and beside the file a link there leads
// to.
void dropPendingFiles(const QByteArray &path, const std::function<bool(qint64)> &drop,
                      const QByteArray &target) {
    dropPendingFiles(path, drop);
    if (!target.isEmpty() && target != path)
        dropPendingFiles(target, drop);
}

// Whether a process of that number has ended. This copy's own earlier new
// files were its own to remove.
bool hasEnded(qint64 process) {
    return process == ::getpid() || isProcessGone(process);
}

} // namespace

QString hiveFolder() {
    const QString config = configFolder();
    if (config.isEmpty())
        return QString();
    return config + QStringLiteral("/kelvane-bmi");
}

QString hiveFilePath(const QString &rootName) {
    const QString folder = hiveFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + rootName + QStringLiteral(".reg");
}

std::shared_ptr<const Hive> readHive(const QString &rootName) {
    const QString path = hiveFilePath(rootName);
    if (path.isEmpty())
        return emptyHive(rootName);
    const std::lock_guard guard(storeMutex());
    return current(rootName, path).hive;
}

bool updateHive(const QString &rootName, const std::function<bool(Hive &)> &change) {
    const QString config = configFolder();
    if (config.isEmpty())
        return false;
    const QString folder = hiveFolder();
    const QString path = hiveFilePath(rootName);
    const std::lock_guard guard(storeMutex());
    if (!makeFolders(config, folder))
        return false;
    const QString lockPath = path + QStringLiteral(".lock");
    // Shared by every lock taking of this write, and of the click it is
    // part of.
    WaitBudget budget = WaitBudget::forClick();

    for (int attempt = 0; attempt < kMaxWriteAttempts; ++attempt) {
        StoreLock lock(lockPath);
        const LockClock::time_point start = LockClock::now();
        const bool taken = lock.take(start + budget.left());
        budget.spend(
            std::chrono::duration_cast<std::chrono::milliseconds>(LockClock::now() - start));
        if (!taken)
            return false;
        // A holder taken over may be about to replace the hive with what it
        // wrote: without its new file it cannot, and it writes again after
        // this copy.
        if (const qint64 displaced = lock.displacedProcess()) {
            dropPendingFiles(
                encoded(path), [&](qint64 writer) { return writer == displaced; },
                writeTarget(encoded(path)));
        }
        const Snapshot now = current(rootName, path);
        if (now.state == FileState::Failed)
            return false;
        Hive hive = *now.hive;
        if (!change(hive))
            return true;
        const QByteArray bytes = hive.serialize();
        if (bytes.size() > Hive::kMaxTextSize)
            return false;
        // Through a link only to a regular file that holds a hive; anything
        // else at the path is moved aside and replaced, never written to.
        const QByteArray target =
            now.state == FileState::Whole ? writeTarget(encoded(path)) : encoded(path);
        NewFile file;
        if (target.isEmpty() || !file.write(target, bytes))
            return false;
        // A copy whose lock was taken over (it was stopped, or held the lock
        // past the others' deadline) leaves the file to the copy that took
        // it, and writes again after it; the same when its new file was
        // removed by that copy before it could replace the hive.
        if (!lock.stillHeld())
            continue;
        if (now.state == FileState::Damaged && !keepAside(path, rootName)) {
            // Asked again: the lock may have been taken over in the meantime.
            // cppcheck-suppress identicalConditionAfterEarlyExit
            if (!lock.stillHeld())
                continue;
            return false;
        }
        Stamp written;
        if (!file.commit(&written)) {
            // cppcheck-suppress identicalConditionAfterEarlyExit
            if (!lock.stillHeld())
                continue;
            return false;
        }
        // Just written, so not trusted: the next call looks at the file
        // again.
        snapshots()[rootName] = Snapshot{path, FileState::Whole, written, false,
                                         std::make_shared<const Hive>(std::move(hive))};
        if (lock.stillHeld()) {
            // What copies that ended in the middle of a write left behind.
            dropPendingFiles(encoded(path), hasEnded, target);
            lock.dropLeftGuard();
            return true;
        }
        // Taken over in the moment between the look and the replacement:
        // the other copy may have read the old file. Write again after it.
    }
    return false;
}

} // namespace bmi::settings

#endif // !_WIN32
