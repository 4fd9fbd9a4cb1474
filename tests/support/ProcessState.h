#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <chrono>

namespace bmi::test {

// Waits until the process is stopped (kill -STOP) or traced, as Linux's
// /proc/<process>/stat tells; false when it has not stopped `within` that
// time, or is gone.
inline bool waitUntilStopped(qint64 process,
                             std::chrono::milliseconds within = std::chrono::seconds(20)) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray state = stat.readAll();
        const QByteArray letter = state.mid(state.lastIndexOf(')') + 2, 1);
        if (letter == "T" || letter == "t")
            return true;
        if (waited.elapsed() >= within.count())
            return false;
        QThread::msleep(5);
    }
}

} // namespace bmi::test
