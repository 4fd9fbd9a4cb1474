#pragma once

// What the settings store's tests look at from outside: how often the kernel
// saw a hive file opened, and a file made to look as if written long ago.
// Linux only (inotify).
#ifdef __linux__

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

namespace bmi::test {

// Makes a file look as if it was written an hour ago, as a store from an
// earlier session is. (A file changed within the last two seconds is read
// again at every call: a change in the same clock tick would not show.)
inline bool makeOld(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                            QFileDevice::FileModificationTime);
}

// Counts the opens of files in one folder, as the kernel reports them. The
// closes are watched too, only so that the kernel does not fold opens that
// follow each other into one event.
class OpenCounter {
public:
    explicit OpenCounter(const QString &folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                             IN_OPEN | IN_CLOSE_NOWRITE | IN_CLOSE_WRITE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenCounter() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenCounter(const OpenCounter &) = delete;
    OpenCounter &operator=(const OpenCounter &) = delete;

    bool works() const { return m_fd >= 0; }
    // The opens of the file `name` since the last call.
    int opens(const char *name) {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return count;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((event->mask & IN_OPEN) && event->len > 0 && qstrcmp(event->name, name) == 0)
                    ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};

} // namespace bmi::test

#endif // __linux__
