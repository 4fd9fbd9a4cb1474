// A second process for the settings store's tests: it writes through the
// store in one of three ways and reports on its standard output.
//
//   churn <bytes>          writes "Units"="Metric" once, then rewrites the
//                          binary value "Blob" (<bytes> bytes, all equal to
//                          the round number) until it is killed; prints
//                          "written <round>" after each write
//   names <prefix> <count> writes the values <prefix>0 .. <prefix><count-1>,
//                          each holding its number, one write each
//   set <text>             writes "Units"=<text>, then prints
//                          "read <what the store gives back>"
// Error boxes of the store are printed as "box <title>: <text>".
#include "settings/ModRegistry.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace bmi::settings;

namespace {

const QString kKeyPath = QStringLiteral("Software\\Kelvane\\BMI");

void say(const QString &line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[]) {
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
        const TaggedValue back =
            RegistryGetKeyValue(kHKeyLocalMachine, kKeyPath, QStringLiteral("Units"));
        const auto *text = std::get_if<QString>(&back);
        say(QStringLiteral("read ") + (text ? *text : QStringLiteral("<not a text>")));
        return 0;
    }
    say(QStringLiteral("usage: churn <bytes> | names <prefix> <count> | set <text>"));
    return 2;
}
