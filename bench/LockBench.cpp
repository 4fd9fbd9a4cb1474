// How long a click on a unit option takes while other copies of the program
// use the settings store: the whole write of one click (per-machine file,
// and the per-user file where that is refused), run from the event loop as
// the window runs it, against the same click with no other copy. Prints one
// line per case: "<case> <median ms> <longest ms> <clicks> <clicks stored
// per-user>". See bench/README.md.
//
// The other copies are this program started again in a helper role:
//   hung          takes the per-machine lock and keeps it, running
//   stopped       takes the per-machine lock and stops itself (SIGSTOP)
//   relay <ms>    takes the per-machine lock again and again, keeping it
//                 <ms> each time, as a copy on a very slow disk would
//   turns         writes values through the store in a loop, as fast as it
//                 can
// Each prints "holding" once it holds the lock for the first time.
#include "settings/HiveStore.h"
#include "settings/Preference.h"
#include "settings/StoreLock.h"
#include "support/ProcessState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace bmi::settings;

namespace {

const QString kKeyPath = QStringLiteral("Software\\Kelvane\\BMI");
const QString kMachine = QStringLiteral("HKEY_LOCAL_MACHINE");

void say(const char *line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The helper roles; they run until they are killed.
int helper(const QStringList &args) {
    const QString role = args.value(1);
    const QStringList key = {QStringLiteral("Software"), QStringLiteral("Kelvane"),
                             QStringLiteral("BMI")};
    bool first = true;
    const auto holding = [&] {
        if (first)
            say("holding");
        first = false;
    };
    if (role == QLatin1String("hung") || role == QLatin1String("stopped")) {
        updateHive(kMachine, [&](Hive &) {
            holding();
            if (role == QLatin1String("stopped"))
                std::raise(SIGSTOP);
            for (;;)
                QThread::sleep(60);
            return false;
        });
        return 0;
    }
    if (role == QLatin1String("relay") && args.size() == 3) {
        const int ms = args[2].toInt();
        for (int round = 0;; ++round) {
            updateHive(kMachine, [&](Hive &hive) {
                holding();
                QThread::msleep(static_cast<unsigned long>(ms));
                hive.setValue(key, QStringLiteral("Relay"), kRegDword,
                              QByteArray(reinterpret_cast<const char *>(&round), 4));
                return true;
            });
        }
    }
    if (role == QLatin1String("turns")) {
        const QString name = QStringLiteral("Turn%1").arg(::getpid());
        for (std::int32_t round = 0;; ++round) {
            writePreference(kKeyPath, name, round, kRegDword);
            holding();
        }
    }
    std::fprintf(stderr, "usage: bench_lock [hung | stopped | relay <ms> | turns]\n");
    return 2;
}

struct Helpers {
    std::vector<std::unique_ptr<QProcess>> running;

    bool start(const QStringList &args, int count) {
        for (int i = 0; i < count; ++i) {
            running.push_back(std::make_unique<QProcess>());
            QProcess &process = *running.back();
            process.start(QCoreApplication::applicationFilePath(), args);
            if (!process.waitForStarted() || !process.waitForReadyRead(20000))
                return false;
            if (args.value(0) == QLatin1String("stopped") &&
                !bmi::test::waitUntilStopped(process.processId()))
                return false;
        }
        return true;
    }
    ~Helpers() {
        for (const auto &process : running) {
            ::kill(static_cast<pid_t>(process->processId()), SIGCONT);
            process->kill();
            process->waitForFinished();
        }
    }
};

struct Click {
    double ms = 0;
    bool perUser = false;
};

// One click on a unit option, as the window makes it: from the event loop.
Click click(QCoreApplication &app, int n) {
    Click result;
    QTimer::singleShot(0, &app, [&] {
        const QString units = n % 2 ? QStringLiteral("Metric") : QStringLiteral("Inch");
        QElapsedTimer timer;
        timer.start();
        writePreference(kKeyPath, QStringLiteral("Units"), units, kRegSz);
        result.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        result.perUser = readHive(QStringLiteral("HKEY_CURRENT_USER"))
                             ->value({QStringLiteral("Software"), QStringLiteral("Kelvane"),
                                      QStringLiteral("BMI")},
                                     QStringLiteral("Units"))
                             .has_value();
        QCoreApplication::quit();
    });
    app.exec();
    return result;
}

struct Case {
    const char *name;
    QStringList helperArgs; // empty: no other copy
    int helpers;
    int clicks;
    bool helpersPerClick; // a hung or stopped holder is taken over once
};

} // namespace

int main(int argc, char *argv[]) {
    if (argc > 1) {
        const QCoreApplication app(argc, argv);
        return helper(app.arguments());
    }
    // A store of its own, which the other copies inherit.
    const QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication app(argc, argv);

    const std::vector<Case> cases = {
        {"alone", {}, 0, 40, false},
        {"turns", {QStringLiteral("turns")}, 3, 40, false},
        {"stopped", {QStringLiteral("stopped")}, 1, 5, true},
        {"hung", {QStringLiteral("hung")}, 1, 5, true},
        {"relay", {QStringLiteral("relay"), QStringLiteral("300")}, 3, 10, false},
    };
    for (const Case &c : cases) {
        std::vector<Click> clicks;
        std::unique_ptr<Helpers> helpers;
        for (int n = 0; n < c.clicks; ++n) {
            if (!helpers || c.helpersPerClick) {
                helpers.reset();
                QFile::remove(hiveFilePath(QStringLiteral("HKEY_CURRENT_USER")));
                helpers = std::make_unique<Helpers>();
                if (!helpers->start(c.helperArgs, c.helpers)) {
                    std::fprintf(stderr, "%s: the other copies did not start\n", c.name);
                    return 1;
                }
            }
            clicks.push_back(click(app, n));
            QFile::remove(hiveFilePath(QStringLiteral("HKEY_CURRENT_USER")));
        }
        std::vector<double> times;
        int perUser = 0;
        for (const Click &one : clicks) {
            times.push_back(one.ms);
            perUser += one.perUser ? 1 : 0;
        }
        std::sort(times.begin(), times.end());
        std::printf("%s %.1f %.1f %zu %d\n", c.name, times[times.size() / 2], times.back(),
                    times.size(), perUser);
        std::fflush(stdout);
    }
    std::fprintf(stderr, "budget of a click's lock waits: %lld ms, holder deadline %lld ms\n",
                 static_cast<long long>(kClickWaitBudget.count()),
                 static_cast<long long>(kHolderDeadline.count()));
    return 0;
}
