// A second process for the settings store's tests: it uses the store in one
// of these ways and reports on its standard output.
//
//   churn <bytes>          writes "Units"="Metric" once, then rewrites the
//                          binary value "Blob" (<bytes> bytes, all equal to
//                          the round number) until it is killed; prints
//                          "written <round>" after each write
//   names <prefix> <count> writes the values <prefix>0 .. <prefix><count-1>,
//                          each holding its number, one write each
//   set <text>             writes "Units"=<text>, then prints
//                          "read <what the store gives back>"
//   get                    prints "read <what the store gives for Units>"
//   hold                   writes "Held"="yes", and stops itself (SIGSTOP)
//                          while it holds the store's lock, after printing
//                          "holding"; once continued it finishes the write
//                          and prints "written"
//   count <name> <count>   <count> times, as clicks would: writes the
//                          number of the round (1, 2, ...) as "Last<name>"
//                          through the unit choice's store (per-machine, or
//                          per-user where that is refused), then adds one
//                          to "Count<name>" and to "Total" in one
//                          read-modify-write of the per-machine hive;
//                          prints "refused <round>" for each write that
//                          stored nothing and "taken over <round>" when the
//                          lock was taken from it during the counting
//                          write, which then ran again; then "done"
//   lock <lock file>       takes the store's lock at that path, prints
//                          "holding" and stops itself (SIGSTOP); once
//                          continued prints "held yes" or "held no"
//                          (whether the lock is still its own) and lets go
//   stall <cap> <bytes>    writes "Units"="Metric" and a binary "Blob" of
//                          <bytes> bytes with the files it writes capped at
//                          <cap> bytes (RLIMIT_FSIZE): the write that would
//                          pass the cap prints "stalled" and stops the
//                          process (SIGSTOP) in the middle of it, where a
//                          copy killed then leaves its files; continued, that
//                          write fails
//   cost                   reads "Units" of the per-machine hive, then writes
//                          "Units"="Metric"; prints "read <ms> <kB>" and
//                          "write <ms> <kB>": the time each took and how
//                          much the process's peak memory grew by it
// Error boxes of the store are printed as "box <title>: <text>". The
// process's address space is capped at 4 GB (except under AddressSanitizer),
// so that a store that reads without end fails here and not the machine.
#include "settings/HiveStore.h"
#include "settings/ModRegistry.h"
#include "settings/Preference.h"
#include "settings/StoreLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <unistd.h>

using namespace bmi::settings;

namespace {

const QString kKeyPath = QStringLiteral("Software\\Kelvane\\BMI");
const QStringList kKey = {QStringLiteral("Software"), QStringLiteral("Kelvane"),
                          QStringLiteral("BMI")};

void say(const QString &line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString unitsText() {
    const TaggedValue back =
        RegistryGetKeyValue(kHKeyLocalMachine, kKeyPath, QStringLiteral("Units"));
    const auto *text = std::get_if<QString>(&back);
    return text ? *text : QStringLiteral("<not a text>");
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A write past RLIMIT_FSIZE raises SIGXFSZ in the writing process before
// the write returns.
extern "C" void stallHere(int) {
    static const char kLine[] = "stalled\n";
    if (::write(STDOUT_FILENO, kLine, sizeof kLine - 1) < 0)
        return;
    ::raise(SIGSTOP);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

} // namespace

int main(int argc, char *argv[]) {
    if (!kUnderAddressSanitizer) {
        const rlimit cap{4ul << 30, 4ul << 30};
        setrlimit(RLIMIT_AS, &cap);
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    setErrorReporter([](const QString &text, const QString &title) {
        say(QStringLiteral("box %1: %2").arg(title, text));
    });

    const QString mode = args.value(1);
    if (mode == QLatin1String("churn") && args.size() == 3) {
        const int size = args[2].toInt();
        RegistrySetKeyValue(kHKeyLocalMachine, kKeyPath, QStringLiteral("Units"),
                            QStringLiteral("Metric"), kRegSz);
        for (int round = 1;; ++round) {
            RegistrySetKeyValue(kHKeyLocalMachine, kKeyPath, QStringLiteral("Blob"),
                                QByteArray(size, static_cast<char>(round % 256)), kRegBinary);
            say(QStringLiteral("written %1").arg(round));
        }
    }
    if (mode == QLatin1String("names") && args.size() == 4) {
        const int count = args[3].toInt();
        for (int i = 0; i < count; ++i)
            RegistrySetKeyValue(kHKeyLocalMachine, kKeyPath, args[2] + QString::number(i), i,
                                kRegDword);
        return 0;
    }
    if (mode == QLatin1String("set") && args.size() == 3) {
        RegistrySetKeyValue(kHKeyLocalMachine, kKeyPath, QStringLiteral("Units"), args[2], kRegSz);
        say(QStringLiteral("read ") + unitsText());
        return 0;
    }
    if (mode == QLatin1String("get") && args.size() == 2) {
        say(QStringLiteral("read ") + unitsText());
        return 0;
    }
    if (mode == QLatin1String("hold") && args.size() == 2) {
        const QStringList key = {QStringLiteral("Software"), QStringLiteral("Kelvane"),
                                 QStringLiteral("BMI")};
        bool stopped = false;
        const bool written = updateHive(QStringLiteral("HKEY_LOCAL_MACHINE"), [&](Hive &hive) {
            if (!stopped) {
                stopped = true;
                say(QStringLiteral("holding"));
                std::raise(SIGSTOP);
            }
            hive.setValue(key, QStringLiteral("Held"), kRegSz, QByteArray("yes\0", 4));
            return true;
        });
        say(written ? QStringLiteral("written") : QStringLiteral("not written"));
        return 0;
    }
    if (mode == QLatin1String("count") && args.size() == 4) {
        const QString name = args[2];
        const int count = args[3].toInt();
        // A number in the hive, 0 when missing.
        const auto numberOf = [](const Hive &hive, const QString &valueName) {
            const std::optional<HiveValue> value = hive.value(kKey, valueName);
            if (!value || value->type != kRegDword || value->data.size() != 4)
                return std::uint32_t{0};
            std::uint32_t n = 0;
            for (int i = 3; i >= 0; --i)
                n = (n << 8) | static_cast<unsigned char>(value->data[i]);
            return n;
        };
        const auto addOne = [&](Hive &hive, const QString &valueName) {
            const std::uint32_t n = numberOf(hive, valueName) + 1;
            const char data[4] = {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff),
                                  static_cast<char>((n >> 16) & 0xff),
                                  static_cast<char>((n >> 24) & 0xff)};
            hive.setValue(kKey, valueName, kRegDword, QByteArray(data, 4));
        };
        for (int round = 1; round <= count; ++round) {
            if (!writePreference(kKeyPath, QStringLiteral("Last") + name, round, kRegDword))
                say(QStringLiteral("refused %1").arg(round));
            int runs = 0;
            if (!updateHive(QStringLiteral("HKEY_LOCAL_MACHINE"), [&](Hive &hive) {
                    ++runs;
                    addOne(hive, QStringLiteral("Count") + name);
                    addOne(hive, QStringLiteral("Total"));
                    return true;
                }))
                say(QStringLiteral("refused %1").arg(round));
            if (runs > 1)
                say(QStringLiteral("taken over %1").arg(round));
        }
        say(QStringLiteral("done"));
        return 0;
    }
    if (mode == QLatin1String("lock") && args.size() == 3) {
        StoreLock lock(args[2]);
        if (!lock.take(LockClock::now() + kClickWaitBudget)) {
            say(QStringLiteral("not taken"));
            return 1;
        }
        say(QStringLiteral("holding"));
        std::raise(SIGSTOP);
        say(lock.stillHeld() ? QStringLiteral("held yes") : QStringLiteral("held no"));
        return 0;
    }
    if (mode == QLatin1String("stall") && args.size() == 4) {
        std::signal(SIGXFSZ, stallHere);
        const rlimit cap{args[2].toULong(), args[2].toULong()};
        setrlimit(RLIMIT_FSIZE, &cap);
        RegistrySetKeyValue(kHKeyLocalMachine, kKeyPath, QStringLiteral("Units"),
                            QStringLiteral("Metric"), kRegSz);
        RegistrySetKeyValue(kHKeyLocalMachine, kKeyPath, QStringLiteral("Blob"),
                            QByteArray(args[3].toInt(), 'b'), kRegBinary);
        return 0;
    }
    if (mode == QLatin1String("cost") && args.size() == 2) {
        QElapsedTimer timer;
        long before = peakKilobytes();
        timer.start();
        RegistryGetKeyValue(kHKeyLocalMachine, kKeyPath, QStringLiteral("Units"));
        say(QStringLiteral("read %1 %2").arg(timer.elapsed()).arg(peakKilobytes() - before));
        before = peakKilobytes();
        timer.restart();
        RegistrySetKeyValue(kHKeyLocalMachine, kKeyPath, QStringLiteral("Units"),
                            QStringLiteral("Metric"), kRegSz);
        say(QStringLiteral("write %1 %2").arg(timer.elapsed()).arg(peakKilobytes() - before));
        return 0;
    }
    say(QStringLiteral("usage: churn <bytes> | names <prefix> <count> | set <text> | get | hold | "
                       "count <name> <count> | lock <lock file> | stall <cap> <bytes> | cost"));
    return 2;
}
