// What other processes do to the hive: a writer killed in the middle of its
// writes, two writers at once, a store the user may not write. The hive file
// is this platform's store, so these tests are for platforms without a
// registry.
#ifndef _WIN32

#include "settings/Hive.h"
#include "settings/ModRegistry.h"
#include "support/HiveFiles.h"
#include "support/QtPrinters.h"
#include "support/TempSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace bmi::settings;
using bmi::test::machineHivePath;
using bmi::test::readFile;
using bmi::test::storeFolder;
using bmi::test::writeFile;

namespace {

const QString kPath = QStringLiteral("Software\\Kelvane\\BMI");
const QString kWriter = QStringLiteral(BMI_HIVE_WRITER);

class HiveProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // QProcess wants an application object for its notifiers.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "settings_tests";
            static char *argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }

    QStringList keptAside() const {
        return QDir(storeFolder(settings))
            .entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    }

    bmi::test::TempSettings settings;
};

TEST_F(HiveProcessTest, AWriterKilledInTheMiddleOfItsWritesLeavesTheOldOrTheNewHive) {
    // Each round kills the writer a little later in its cycle of reading,
    // changing and writing the hive, so the kills sweep the whole cycle,
    // the write included.
    constexpr int kBlobBytes = 1 << 18;
    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(kWriter, {QStringLiteral("churn"), QString::number(kBlobBytes)});
        ASSERT_TRUE(writer.waitForStarted());
        int written = 0;
        QElapsedTimer sinceFirst;
        qint64 cycleMs = 0;
        while (written < 2) {
            ASSERT_TRUE(writer.waitForReadyRead(60000)) << "the writer stopped writing";
            while (writer.canReadLine()) {
                if (!writer.readLine().startsWith("written"))
                    continue;
                if (++written == 1)
                    sinceFirst.start();
                else
                    cycleMs = sinceFirst.elapsed();
            }
        }
        QThread::msleep(static_cast<unsigned long>(cycleMs * round / kRounds));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        while (writer.canReadLine()) {
            if (writer.readLine().startsWith("written"))
                ++written;
        }

        const std::optional<Hive> hive =
            Hive::parse(readFile(machineHivePath(settings)), QStringLiteral("HKEY_LOCAL_MACHINE"));
        ASSERT_TRUE(hive) << "the hive is a whole file";
        const QStringList key = {QStringLiteral("Software"), QStringLiteral("Kelvane"),
                                 QStringLiteral("BMI")};
        const HiveValue *blob = hive->value(key, QStringLiteral("Blob"));
        ASSERT_NE(blob, nullptr);
        ASSERT_EQ(blob->data.size(), kBlobBytes);
        EXPECT_EQ(blob->data.count(blob->data[0]), kBlobBytes) << "the bytes of one write";
        EXPECT_GE(static_cast<unsigned char>(blob->data[0]), written)
            << "no older than the last write reported";
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units")),
                  TaggedValue(QStringLiteral("Metric")));
    }
    EXPECT_TRUE(keptAside().isEmpty()) << "no write ever left a broken hive";

    // The lock a killed writer held does not stand in the way.
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"), QStringLiteral("Inch"),
                        kRegSz);
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units")),
              TaggedValue(QStringLiteral("Inch")));
}

TEST_F(HiveProcessTest, TwoCopiesWritingAtOnceLoseNoValue) {
    constexpr int kCount = 60;
    QProcess first;
    QProcess second;
    first.start(kWriter, {QStringLiteral("names"), QStringLiteral("A"), QString::number(kCount)});
    second.start(kWriter, {QStringLiteral("names"), QStringLiteral("B"), QString::number(kCount)});
    for (QProcess *writer : {&first, &second}) {
        ASSERT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer->exitCode(), 0);
        EXPECT_EQ(writer->readAllStandardOutput(), QByteArray()) << "no error box";
    }
    for (int i = 0; i < kCount; ++i) {
        for (const char *prefix : {"A", "B"}) {
            EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath,
                                          QLatin1String(prefix) + QString::number(i)),
                      TaggedValue(std::int32_t{i}))
                << prefix << i;
        }
    }
    EXPECT_TRUE(keptAside().isEmpty());
}

TEST_F(HiveProcessTest, AStoreTheUserMayNotWriteKeepsItsValueAndSaysNothing) {
    const QString hivePath = machineHivePath(settings);
    const QByteArray before = bmi::test::unitsHive("\"Metric\"");
    ASSERT_TRUE(writeFile(hivePath, before));
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(settings.path(), readOnly | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(storeFolder(settings), readOnly));
    ASSERT_TRUE(
        QFile::setPermissions(hivePath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QProcess writer;
    const QStringList args = {QStringLiteral("set"), QStringLiteral("Inch")};
    QTemporaryDir bin;
    if (geteuid() == 0) {
        // Permissions do not bind the superuser, so the writer runs as an
        // ordinary user, from a copy that user can reach.
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            GTEST_SKIP() << "running as root without setpriv";
        const QString copy = bin.path() + QStringLiteral("/settings_hive_writer");
        ASSERT_TRUE(QFile::setPermissions(bin.path(), readOnly | QFile::WriteOwner));
        ASSERT_TRUE(QFile::copy(kWriter, copy));
        writer.start(setpriv,
                     QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                 QStringLiteral("--clear-groups"), copy} +
                         args);
    } else {
        writer.start(kWriter, args);
    }
    ASSERT_TRUE(writer.waitForFinished(60000));
    EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(writer.exitCode(), 0);
    EXPECT_EQ(writer.readAllStandardOutput(), QByteArray("read Metric\n"))
        << "no box, and the store still holds what it held";
    EXPECT_EQ(readFile(hivePath), before);
    EXPECT_EQ(QDir(storeFolder(settings)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("HKEY_LOCAL_MACHINE.reg")});

    QFile::setPermissions(storeFolder(settings), readOnly | QFile::WriteOwner);
}

} // namespace

#endif // !_WIN32
