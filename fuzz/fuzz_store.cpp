// Any bytes as the per-machine hive file, driven as the program drives the
// store: read, write the unit choice, read again, all through the registry
// layer (ModRegistry, Preference, RegistryApiHive, HiveStore) on real files
// in a folder of its own. What the first read finds is compared with what
// the file says by a second, independent reading of the format
// (HiveOracle.h), value by value and key by key; after the write, the file
// must hold every value the old one held plus the choice, or, when the old
// file was no whole hive, keep that file aside byte for byte; the new file
// stays within the store's limit and 3.2 times the old one; and the second
// read gives the choice back.
#include "HiveOracle.h"
#include "settings/HiveStore.h"
#include "settings/ModRegistry.h"
#include "settings/Preference.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

using namespace bmi::settings;
using bmi::fuzz::OracleHive;
using bmi::fuzz::OracleValue;

namespace {

const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
const QString kBmi = QStringLiteral("Software\\Kelvane\\BMI");
const QString kUnits = QStringLiteral("Units");
// Values and keys compared for each input, so that a run stays quick.
constexpr int kMostCompared = 100;

QString g_folder;

[[noreturn]] void fail(const char *what, const QString &detail = QString()) {
    std::fprintf(stderr, "fuzz_store: %s %s\n", what, qPrintable(detail));
    std::abort();
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The raw type and bytes of a value through the registry calls.
std::optional<OracleValue> rawValue(const QString &keyPath, const QString &name) {
    RegKey key = 0;
    if (regOpenKeyEx(kHKeyLocalMachine, keyPath.toLocal8Bit(), 0, kKeyRead, &key) != kErrorSuccess)
        return std::nullopt;
    std::optional<OracleValue> out;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    if (regQueryValueEx(key, name.toLocal8Bit(), &type, nullptr, &size) == kErrorSuccess) {
        QByteArray data(static_cast<qsizetype>(size), '\0');
        if (regQueryValueEx(key, name.toLocal8Bit(), nullptr, data.data(), &size) == kErrorSuccess)
            out = OracleValue{type, data};
    }
    regCloseKey(key);
    return out;
}

bool keyOpens(const QString &keyPath) {
    RegKey key = 0;
    if (regOpenKeyEx(kHKeyLocalMachine, keyPath.toLocal8Bit(), 0, kKeyRead, &key) != kErrorSuccess)
        return false;
    regCloseKey(key);
    return true;
}

// What RegistryGetKeyValue makes of a stored value.
TaggedValue taggedOf(const std::optional<OracleValue> &value) {
    if (!value)
        return {};
    switch (value->type) {
    case 1: {
        if (value->data.isEmpty())
            return QString();
        QString text = QString::fromLocal8Bit(value->data);
        if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0)
            text.truncate(nul);
        return text;
    }
    case 3:
        return value->data;
    case 4: {
        if (value->data.size() > 4)
            return {};
        std::uint32_t n = 0;
        for (qsizetype i = value->data.size() - 1; i >= 0; --i)
            n = (n << 8) | static_cast<unsigned char>(value->data[i]);
        return static_cast<std::int32_t>(n);
    }
    default:
        return {};
    }
}

const QString kUnitsKey = bmi::fuzz::oracleKey(QStringLiteral("software\\kelvane\\bmi"), kUnits);

// Every value and key the oracle found reads the same through the store
// (but the unit choice, once written).
void compareWithStore(const OracleHive &said, const char *when, bool withUnits) {
    int compared = 0;
    for (const auto &[key, value] : said.values) {
        if (++compared > kMostCompared)
            break;
        if (key == kUnitsKey && !withUnits)
            continue;
        const auto &[path, name] = said.spelled.at(key);
        const std::optional<OracleValue> got = rawValue(path, name);
        if (!got || !(*got == value))
            fail(when, QStringLiteral("value %1 \\ %2 differs from the file").arg(path, name));
    }
    compared = 0;
    for (const QString &key : said.sections) {
        if (++compared > kMostCompared)
            break;
        if (!keyOpens(key))
            fail(when, QStringLiteral("key %1 of the file does not open").arg(key));
    }
}

QStringList keptAside() {
    return QDir(g_folder).entryList({QStringLiteral("*.unreadable-*")},
                                    QDir::AllEntries | QDir::System);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A folder in memory where there is one: the store flushes each file it
    // writes, which costs nothing there.
    QString base = QStringLiteral("/dev/shm");
    if (!QFileInfo(base).isWritable())
        base = QDir::tempPath();
    const QString config = base + QStringLiteral("/fuzz_store-%1").arg(::getpid());
    QDir(config).removeRecursively();
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    g_folder = config + QStringLiteral("/kelvane-bmi");
    std::atexit([] { QDir(QFileInfo(g_folder).path()).removeRecursively(); });
    setErrorReporter([](const QString &text, const QString &title) {
        fail("an error box", title + QStringLiteral(": ") + text);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static std::int64_t round = 0;
    ++round;
    const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString hivePath = g_folder + QStringLiteral("/HKEY_LOCAL_MACHINE.reg");
    QDir(g_folder).removeRecursively();
    QDir().mkpath(g_folder);
    {
        QFile out(hivePath);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.flush())
            fail("the harness could not write the file");
        // The file looks written long ago, as a store from an earlier session
        // does, so the store's kept copy serves the reads after the first
        // (the file it writes itself is read again); each round's time is
        // its own.
        out.setFileTime(QDateTime::currentDateTime().addSecs(-3600).addMSecs(-round),
                        QFileDevice::FileModificationTime);
    }
    const std::optional<OracleHive> said = bmi::fuzz::readOracle(file, kRoot);

    // 1. Read, as the program does at start.
    const TaggedValue first = readPreference(kBmi, kUnits);
    std::optional<OracleValue> units;
    if (said && said->values.count(kUnitsKey))
        units = said->values.at(kUnitsKey);
    if (said) {
        if (!(first == taggedOf(units)))
            fail("the unit choice read is not what the file says");
        compareWithStore(*said, "first read:", true);
    } else if (!std::holds_alternative<std::monostate>(first)) {
        fail("a value was read from a file that is no whole hive");
    }
    if (!keptAside().isEmpty())
        fail("reading moved the file");

    // 2. A person's choice.
    if (!writePreference(kBmi, kUnits, QStringLiteral("Metric"), kRegSz))
        fail("the choice was not stored anywhere");
    const QByteArray written = readAll(hivePath);
    const bool alreadyChosen = units && *units == OracleValue{1, QByteArray("Metric\0", 7)};
    const bool refusedForLength = written == file && said && !alreadyChosen;
    if (alreadyChosen) {
        if (written != file || !keptAside().isEmpty())
            fail("the same choice again changed the file");
    } else if (refusedForLength) {
        // Only a file near the limit may refuse the choice; then it goes
        // per user.
        if (file.size() * 16 / 5 + 128 < Hive::kMaxTextSize)
            fail("a small file refused the choice");
        if (!std::holds_alternative<QString>(readPreference(kBmi, kUnits)))
            fail("the refused choice is not kept per user");
    } else {
        if (written.size() > Hive::kMaxTextSize)
            fail("the file written is longer than the limit");
        if (said && written.size() > file.size() * 16 / 5 + 128)
            fail("the file written is much longer than the file read");
        const std::optional<OracleHive> now = bmi::fuzz::readOracle(written, kRoot);
        if (!now)
            fail("the file written is no whole hive");
        OracleHive expected = said ? *said : OracleHive{};
        expected.sections.insert(QStringLiteral("software\\kelvane\\bmi"));
        expected.values[bmi::fuzz::oracleKey(QStringLiteral("software\\kelvane\\bmi"), kUnits)] =
            OracleValue{1, QByteArray("Metric\0", 7)};
        if (now->values != expected.values) {
            QString first;
            for (const auto &[key, value] : expected.values) {
                const auto got = now->values.find(key);
                if (got == now->values.end() || !(got->second == value)) {
                    first = QStringLiteral("first missing or changed: ") + key;
                    break;
                }
            }
            for (const auto &[key, value] : now->values) {
                if (first.isEmpty() && !expected.values.count(key))
                    first = QStringLiteral("first one too many: ") + key;
            }
            fail("the file written does not hold the old values and the choice", first);
        }
        if (bmi::fuzz::leafKeys(now->sections) != bmi::fuzz::leafKeys(expected.sections))
            fail("the file written does not hold the old keys");
        const QStringList aside = keptAside();
        if (said && !aside.isEmpty())
            fail("a whole file was kept aside");
        if (!said && (aside.size() != 1 || readAll(g_folder + QLatin1Char('/') + aside[0]) != file))
            fail("the damaged file was not kept aside as it was");
    }

    // 3. Read again, as the next start does, when the file is old.
    for (const QString &path : {hivePath, g_folder + QStringLiteral("/HKEY_CURRENT_USER.reg")}) {
        QFile written(path);
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(QDateTime::currentDateTime().addSecs(-1800).addMSecs(-round),
                                QFileDevice::FileModificationTime);
    }
    if (!(readPreference(kBmi, kUnits) == TaggedValue(QStringLiteral("Metric"))))
        fail("the choice does not read back");
    if (said && !refusedForLength)
        compareWithStore(*said, "second read:", false);
    return 0;
}
