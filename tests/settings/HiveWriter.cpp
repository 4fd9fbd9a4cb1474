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
//   cost                   reads "Units" of the per-machine hive, then writes
//                          "Units"="Metric"; prints "read <ms> <kB>" and
//                          "write <ms> <kB>": the time each took and how
//                          much the process's peak memory grew by it
// Error boxes of the store are printed as "box <title>: <text>". The
// process's address space is capped at 4 GB (except under AddressSanitizer),
// so that a store that reads without end fails here and not the machine.
#include "settings/HiveStore.h"
#include "settings/ModRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

using namespace bmi::settings;

namespace {

const QString kKeyPath = QStringLiteral("Software\\Kelvane\\BMI");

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
                       "cost"));
    return 2;
}
