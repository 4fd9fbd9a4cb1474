// What other processes do to the hive: a writer killed in the middle of its
// writes, and what it leaves beside the hive; two writers at once, a writer
// stopped while it holds the lock, a store the user may not write; and what
// a crafted file costs a process that reads it, or hangs it. The hive file
// is this platform's store, so these tests are for platforms without a
// registry.
#ifndef _WIN32

#include "settings/Hive.h"
#include "settings/ModRegistry.h"
#include "settings/StoreLock.h"
#include "support/HiveFiles.h"
#include "support/ProcessState.h"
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

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace bmi::settings;
using bmi::test::machineHivePath;
using bmi::test::readFile;
using bmi::test::storeFolder;
using bmi::test::writeFile;

namespace {

const QString kPath = QStringLiteral("Software\\Kelvane\\BMI");
const QString kWriter = QStringLiteral(BMI_HIVE_WRITER);

// A second copy, the writer in one of its modes that stop themselves while
// they hold the store's lock ("hold", "lock") or in the middle of a write
// ("stall"). It keeps the first line the copy printed, and is continued and
// waited for when it goes.
class StoppedCopy : public QProcess {
public:
    explicit StoppedCopy(const QStringList &arguments) {
        start(kWriter, arguments);
        if (!waitForStarted())
            return;
        if (waitForReadyRead(20000))
            firstLine = readLine();
        stopped = bmi::test::waitUntilStopped(processId());
    }
    ~StoppedCopy() override {
        if (state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(processId()), SIGCONT);
            waitForFinished();
        }
    }
    StoppedCopy(const StoppedCopy &) = delete;
    StoppedCopy &operator=(const StoppedCopy &) = delete;

    QByteArray firstLine;
    bool stopped = false;
};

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

    // Everything in the store's folder, by name.
    QStringList storeEntries() const {
        return QDir(storeFolder(settings))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDir::Name);
    }

    QStringList keptAside() const {
        return QDir(storeFolder(settings))
            .entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    }

    // Runs the writer with `args` and returns what it printed; a writer that
    // has not finished after `seconds` is killed, which fails the test.
    QByteArray runWriter(const QStringList &args, int seconds = 20) {
        QProcess writer;
        writer.start(kWriter, args);
        if (!writer.waitForStarted()) {
            ADD_FAILURE() << "the writer did not start";
            return {};
        }
        if (!writer.waitForFinished(seconds * 1000)) {
            writer.kill();
            writer.waitForFinished();
            ADD_FAILURE() << "the writer (" << args.join(' ').toStdString() << ") still ran after "
                          << seconds << " s";
            return {};
        }
        EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit) << args.join(' ').toStdString();
        return writer.readAllStandardOutput();
    }

    // The entries kept aside, by their kind (lstat).
    std::vector<mode_t> keptAsideKinds() const {
        std::vector<mode_t> kinds;
        const QStringList aside =
            QDir(storeFolder(settings))
                .entryList({QStringLiteral("*.unreadable-*")}, QDir::AllEntries | QDir::System);
        for (const QString &name : aside) {
            struct stat st {};
            if (::lstat(
                    QFile::encodeName(storeFolder(settings) + QLatin1Char('/') + name).constData(),
                    &st) == 0)
                kinds.push_back(st.st_mode & S_IFMT);
        }
        return kinds;
    }

    bmi::test::TempSettings settings;
};

TEST_F(HiveProcessTest, AWriterKilledInTheMiddleOfItsWritesLeavesTheOldOrTheNewHive) {
    // Each round kills the writer a little later in its cycle of reading,
    // changing and writing the hive, so the kills sweep the whole cycle,
    // the write included.
    // A blob that keeps the file within the store's limit.
    constexpr int kBlobBytes = 1 << 14;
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
        const std::optional<HiveValue> blob = hive->value(key, QStringLiteral("Blob"));
        ASSERT_TRUE(blob.has_value());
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
    EXPECT_EQ(storeEntries(), QStringList{QStringLiteral("HKEY_LOCAL_MACHINE.reg")})
        << "nothing of the killed writers is left";
}

// A copy killed in the middle of a write leaves files beside the hive: its
// lock and its new hive, or, killed as it took the lock over from a stopped
// copy, the lock's guard. The next write removes them. Each copy here stops
// itself inside the write that passes a cap put on the size of its files
// (so at a known point), and is killed there.
TEST_F(HiveProcessTest, WhatACopyKilledInTheMiddleOfAWriteLeftIsGoneAfterTheNextWrite) {
    struct Row {
        const char *sentence;
        bool stoppedHolder; // a copy stopped while it holds the lock is there first
        QStringList stall;  // the killed copy's arguments
        QStringList left;   // what it leaves, %1 its process
    };
    const std::vector<Row> rows = {
        {"a writer killed between writing its new hive and putting it in place",
         false,
         {QStringLiteral("stall"), QStringLiteral("4096"), QStringLiteral("8192")},
         {QStringLiteral("HKEY_LOCAL_MACHINE.reg.lock"),
          QStringLiteral("HKEY_LOCAL_MACHINE.reg.new-%1-")}},
        {"a copy killed while it took the lock over from a stopped copy",
         true,
         {QStringLiteral("stall"), QStringLiteral("0"), QStringLiteral("0")},
         {QStringLiteral("HKEY_LOCAL_MACHINE.reg.lock.rmlock")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sentence);
        QDir(storeFolder(settings)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(storeFolder(settings)));
        std::unique_ptr<StoppedCopy> holder;
        if (row.stoppedHolder) {
            holder = std::make_unique<StoppedCopy>(QStringList{
                QStringLiteral("lock"), machineHivePath(settings) + QStringLiteral(".lock")});
            ASSERT_EQ(holder->firstLine, QByteArray("holding\n"));
            ASSERT_TRUE(holder->stopped);
        }
        {
            StoppedCopy killed(row.stall);
            ASSERT_EQ(killed.firstLine, QByteArray("stalled\n"));
            ASSERT_TRUE(killed.stopped);
            const QStringList before = storeEntries();
            for (const QString &left : row.left) {
                const QString name =
                    left.contains(QLatin1String("%1")) ? left.arg(killed.processId()) : left;
                EXPECT_TRUE(std::any_of(before.begin(), before.end(),
                                        [&](const QString &e) { return e.startsWith(name); }))
                    << name.toStdString() << " is left by the killed copy";
            }
            ASSERT_EQ(::kill(static_cast<pid_t>(killed.processId()), SIGKILL), 0);
            ASSERT_TRUE(killed.waitForFinished(20000));
        }

        RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"),
                            QStringLiteral("Inch"), kRegSz);
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units")),
                  TaggedValue(QStringLiteral("Inch")));
        EXPECT_EQ(storeEntries(), QStringList{QStringLiteral("HKEY_LOCAL_MACHINE.reg")});
    }
}

// What running copies have beside the hive is theirs: a write removes only
// what copies that ended left. The new hive of a running copy stays (it
// finds out on its own that it no longer holds the lock), and so does the
// lock's guard while a running copy holds it; a copy that waited for the
// lock and was killed leaves its sign of waiting, which the next holder
// removes as any.
TEST_F(HiveProcessTest, AWriteRemovesOnlyWhatCopiesThatEndedLeft) {
    ASSERT_TRUE(QDir().mkpath(storeFolder(settings)));
    const QString hive = machineHivePath(settings);
    QProcess ended;
    ended.start(kWriter, {QStringLiteral("get")});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedProcess = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    auto guardHolder = std::make_unique<StoppedCopy>(
        QStringList{QStringLiteral("lock"), hive + QStringLiteral(".lock.rmlock")});
    ASSERT_TRUE(guardHolder->stopped);
    const qint64 running = guardHolder->processId();
    const QString runningsNewHive = QStringLiteral("HKEY_LOCAL_MACHINE.reg.new-%1-a1").arg(running);
    const QString endedsNewHive =
        QStringLiteral("HKEY_LOCAL_MACHINE.reg.new-%1-b2").arg(endedProcess);
    for (const QString &name :
         {runningsNewHive, endedsNewHive, QStringLiteral("HKEY_LOCAL_MACHINE.reg.lock.waiting")})
        ASSERT_TRUE(writeFile(storeFolder(settings) + QLatin1Char('/') + name, "REGEDIT4\n"));

    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"), QStringLiteral("Metric"),
                        kRegSz);
    EXPECT_EQ(storeEntries(),
              (QStringList{QStringLiteral("HKEY_LOCAL_MACHINE.reg"),
                           QStringLiteral("HKEY_LOCAL_MACHINE.reg.lock.rmlock"), runningsNewHive}));

    ASSERT_EQ(::kill(static_cast<pid_t>(running), SIGKILL), 0);
    ASSERT_TRUE(guardHolder->waitForFinished(20000));
    guardHolder.reset();
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"), QStringLiteral("Inch"),
                        kRegSz);
    EXPECT_EQ(storeEntries(), QStringList{QStringLiteral("HKEY_LOCAL_MACHINE.reg")})
        << "the killed copy's guard and new hive are gone";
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

// A crafted file once made one write take 13 s and 1.4 GB and wrote
// 826 MB; the next start took 221 s and 2.2 GB. A file up to the limit now
// costs the process little more than its size to read and to rewrite, the
// file written is not much longer than the one read, and a longer file is
// not read at all: it is kept aside, whole, at the next write.
TEST_F(HiveProcessTest, ReadingAndWritingCostLittleMoreThanTheFile) {
    const auto filled = [](QByteArray head, qsizetype size,
                           const std::function<QByteArray(int)> &line) {
        for (int i = 0;; ++i) {
            const QByteArray next = line(i);
            if (head.size() + next.size() > size)
                return head;
            head += next;
        }
    };
    const QByteArray deepTail = QByteArray("\\a").repeated(511) + "]\n";
    const auto deepKey = [&](int i) {
        return "[HKEY_LOCAL_MACHINE\\" + QByteArray::number(i, 16) + deepTail;
    };
    const QByteArray header = "REGEDIT4\n\n";
    // Near the limit, with room left for the value the test writes.
    const qsizetype nearLimit = Hive::kMaxTextSize - 1024;
    struct Shape {
        const char *sentence;
        QByteArray text;
        bool withinLimit;
    };
    const std::vector<Shape> shapes = {
        {"distinct keys 512 levels deep, near the limit", filled(header, nearLimit, deepKey), true},
        {"small values, near the limit",
         filled("REGEDIT4\n[HKEY_LOCAL_MACHINE\\k]\n", nearLimit,
                [](int i) { return '"' + QByteArray::number(i, 16) + "\"=\"\"\n"; }),
         true},
        {"blank lines, near the limit", "REGEDIT4\n" + QByteArray(nearLimit - 9, '\n'), true},
        {"3 MB of distinct keys 512 levels deep", filled(header, 3 << 20, deepKey), false},
        {"50 MB of blank lines", "REGEDIT4\n" + QByteArray(50 << 20, '\n'), false},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.sentence);
        QDir(storeFolder(settings)).removeRecursively();
        ASSERT_TRUE(writeFile(machineHivePath(settings), shape.text));

        const QList<QByteArray> lines = runWriter({QStringLiteral("cost")}, 60).split('\n');
        ASSERT_GE(lines.size(), 2);
        for (const QByteArray &line : lines.first(2)) {
            const QList<QByteArray> fields = line.split(' ');
            ASSERT_EQ(fields.size(), 3) << line.toStdString();
            EXPECT_LT(fields[1].toInt(), 2000) << line.toStdString() << " (ms)";
            EXPECT_LT(fields[2].toInt(), 32 * 1024) << line.toStdString() << " (kB)";
        }

        const QByteArray written = readFile(machineHivePath(settings));
        EXPECT_LE(written.size(), Hive::kMaxTextSize);
        const std::optional<Hive> hive = Hive::parse(written, QStringLiteral("HKEY_LOCAL_MACHINE"));
        ASSERT_TRUE(hive);
        const std::optional<HiveValue> units = hive->value(
            {QStringLiteral("Software"), QStringLiteral("Kelvane"), QStringLiteral("BMI")},
            QStringLiteral("Units"));
        ASSERT_TRUE(units.has_value()) << "the value was written";
        EXPECT_EQ(units->data, QByteArray("Metric\0", 7));
        if (shape.withinLimit) {
            EXPECT_LE(written.size(), shape.text.size() * 16 / 5 + 128);
            EXPECT_TRUE(keptAside().isEmpty());
        } else {
            EXPECT_LT(written.size(), 200) << "nothing of the long file is taken in";
            ASSERT_EQ(keptAside().size(), 1);
            EXPECT_EQ(QFileInfo(storeFolder(settings) + QLatin1Char('/') + keptAside()[0]).size(),
                      shape.text.size())
                << "the long file is kept aside whole";
        }
    }
}

// A FIFO in place of the hive hung the program in open; a link to
// /dev/zero read until memory ran out. Only a regular file is read, without
// waiting, and at most up to the limit; anything else is kept aside as it
// is at the next write (the link itself, never what it leads to).
TEST_F(HiveProcessTest, AFifoOrADeviceInPlaceOfTheHiveNeitherHangsNorFloods) {
    const QByteArray hive = QFile::encodeName(machineHivePath(settings));
    ASSERT_TRUE(QDir().mkpath(storeFolder(settings)));
    struct Row {
        const char *sentence;
        std::function<bool()> make;
        mode_t kind;
    };
    const std::vector<Row> rows = {
        {"a FIFO", [&] { return ::mkfifo(hive.constData(), 0600) == 0; }, S_IFIFO},
        {"a link to /dev/zero", [&] { return ::symlink("/dev/zero", hive.constData()) == 0; },
         S_IFLNK},
        {"a dangling link",
         [&] { return ::symlink("/nonexistent/hive.reg", hive.constData()) == 0; }, S_IFLNK},
        {"a folder", [&] { return ::mkdir(hive.constData(), 0700) == 0; }, S_IFDIR},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sentence);
        QDir(storeFolder(settings)).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(storeFolder(settings)));
        ASSERT_TRUE(row.make());

        EXPECT_EQ(runWriter({QStringLiteral("get")}), QByteArray("read <not a text>\n"));
        EXPECT_TRUE(keptAside().isEmpty()) << "reading alone changes nothing";

        EXPECT_EQ(runWriter({QStringLiteral("set"), QStringLiteral("Metric")}),
                  QByteArray("read Metric\n"));
        EXPECT_EQ(keptAsideKinds(), std::vector<mode_t>{row.kind}) << "kept aside as it was";
        EXPECT_TRUE(QFileInfo(machineHivePath(settings)).isFile());
        EXPECT_FALSE(QFileInfo(machineHivePath(settings)).isSymLink());
    }
    struct stat zero {};
    ASSERT_EQ(::stat("/dev/zero", &zero), 0);
    EXPECT_TRUE(S_ISCHR(zero.st_mode)) << "what a link led to is left alone";
}

// A link to a regular file works as a file does; a write replaces
// the file it leads to and leaves the link.
TEST_F(HiveProcessTest, ALinkToARegularFileIsReadAndWrittenThrough) {
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + QStringLiteral("/kept-by-hand.reg");
    ASSERT_TRUE(writeFile(target, bmi::test::unitsHive("\"Metric\"")));
    ASSERT_TRUE(QDir().mkpath(storeFolder(settings)));
    ASSERT_TRUE(QFile::link(target, machineHivePath(settings)));

    EXPECT_EQ(runWriter({QStringLiteral("get")}), QByteArray("read Metric\n"));
    EXPECT_EQ(runWriter({QStringLiteral("set"), QStringLiteral("Inch")}),
              QByteArray("read Inch\n"));
    EXPECT_TRUE(QFileInfo(machineHivePath(settings)).isSymLink());
    EXPECT_TRUE(readFile(target).contains("\"Units\"=\"Inch\""));
    EXPECT_TRUE(keptAside().isEmpty());
}

// With the lock held by a stopped copy, a unit click froze the
// window for 10 s and the choice was not saved. A stopped holder is
// recognised from the process the lock file names: its lock is taken over
// at once, and when the stopped copy goes on it writes its value after this
// one, so both are kept.
TEST_F(HiveProcessTest, ACopyStoppedWhileItHoldsTheLockHoldsNobodyUp) {
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"), QStringLiteral("Inch"),
                        kRegSz);
    StoppedCopy holder({QStringLiteral("hold")});
    ASSERT_EQ(holder.firstLine, QByteArray("holding\n"));
    ASSERT_TRUE(holder.stopped) << "the holder did not stop";

    QElapsedTimer clicked;
    clicked.start();
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"), QStringLiteral("Metric"),
                        kRegSz);
    EXPECT_LT(clicked.elapsed(), 500) << "ms waited behind a stopped copy";
    EXPECT_TRUE(readFile(machineHivePath(settings)).contains("\"Units\"=\"Metric\""))
        << "the choice is saved";

    ASSERT_EQ(::kill(static_cast<pid_t>(holder.processId()), SIGCONT), 0);
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.readAllStandardOutput(), QByteArray("written\n"));
    const QByteArray after = readFile(machineHivePath(settings));
    EXPECT_TRUE(after.contains("\"Units\"=\"Metric\"")) << after.toStdString();
    EXPECT_TRUE(after.contains("\"Held\"=\"yes\"")) << after.toStdString();
    EXPECT_TRUE(keptAside().isEmpty());
}

// A copy stopped while it holds the lock is taken over: its lock file is
// removed under the lock's guard and the new holder makes its own. When it
// goes on it finds the lock file no longer names it, and letting go leaves
// the new holder's file in place.
TEST_F(HiveProcessTest, AStoppedHolderTakenOverLeavesTheNewHoldersLockAlone) {
    ASSERT_TRUE(QDir().mkpath(storeFolder(settings)));
    const QString lockPath = machineHivePath(settings) + QStringLiteral(".lock");
    StoppedCopy holder({QStringLiteral("lock"), lockPath});
    ASSERT_EQ(holder.firstLine, QByteArray("holding\n"));
    ASSERT_TRUE(holder.stopped) << "the holder did not stop";

    StoreLock lock(lockPath);
    ASSERT_TRUE(lock.take(LockClock::now() + kClickWaitBudget));
    EXPECT_EQ(lock.displacedProcess(), holder.processId())
        << "the holding taken over is named, so its pending files can be removed";

    ASSERT_EQ(::kill(static_cast<pid_t>(holder.processId()), SIGCONT), 0);
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.readAllStandardOutput().toStdString(), "held no\n");
    EXPECT_TRUE(lock.stillHeld()) << "the stopped copy let go of its own lock only";
}

// A copy stopped between its last look at the lock and the replacement of
// the hive would, once it goes on, put its file over the one written by the
// copy that took over, which would then have lost its value. So the copy
// taking over removes the new file the stopped holder has prepared (named
// after its process) before it reads the hive; the stopped copy's rename
// then fails, and it writes again after it.
TEST_F(HiveProcessTest, TheNewHiveOfAHoldingTakenOverIsRemovedBeforeTheHiveIsRead) {
    ASSERT_TRUE(QDir().mkpath(storeFolder(settings)));
    const QString hive = machineHivePath(settings);
    StoppedCopy holder({QStringLiteral("lock"), hive + QStringLiteral(".lock")});
    ASSERT_EQ(holder.firstLine, QByteArray("holding\n"));
    ASSERT_TRUE(holder.stopped) << "the holder did not stop";
    const QString pending = hive + QStringLiteral(".new-%1-5eed").arg(holder.processId());
    ASSERT_TRUE(writeFile(pending, bmi::test::unitsHive("\"Inch\"")));

    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units"), QStringLiteral("Metric"),
                        kRegSz);
    EXPECT_FALSE(QFileInfo::exists(pending)) << "the stopped copy's new hive is gone";
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Units")),
              TaggedValue(QStringLiteral("Metric")));
}

// Copies that take turns at the lock are each waited for on their own
// deadline and never taken over, however long they keep the lock busy
// between them: a copy used to take over a healthy lock once it had waited
// a second in all, and after four such takeovers its write went to the
// per-user file. Three copies write 300 times each, with a fourth stopped
// while it holds the lock; each round adds one to a counter of its own and
// to one they share, in one read-modify-write, so any write lost to another
// copy's shows in the counts.
TEST_F(HiveProcessTest, CopiesTakingTurnsAtTheLockLoseNothingAndWaitForEachOther) {
    constexpr int kRounds = 300;
    StoppedCopy holder({QStringLiteral("hold")});
    ASSERT_EQ(holder.firstLine, QByteArray("holding\n"));
    ASSERT_TRUE(holder.stopped) << "the holder did not stop";

    const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString &name : names) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(kWriter, {QStringLiteral("count"), name, QString::number(kRounds)});
    }
    const auto total = [&] {
        const TaggedValue value =
            RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Total"));
        const auto *number = std::get_if<std::int32_t>(&value);
        return number ? *number : 0;
    };
    // The stopped copy goes on once the others are well under way.
    QElapsedTimer waited;
    waited.start();
    while (total() < kRounds / 2) {
        ASSERT_LT(waited.elapsed(), 120000) << "the copies made no headway";
        QThread::msleep(20);
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(holder.processId()), SIGCONT), 0);

    for (std::size_t i = 0; i < writers.size(); ++i) {
        SCOPED_TRACE(names[static_cast<qsizetype>(i)].toStdString());
        QProcess &writer = *writers[i];
        ASSERT_TRUE(writer.waitForFinished(240000));
        EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer.exitCode(), 0);
        EXPECT_EQ(writer.readAllStandardOutput().toStdString(), "done\n")
            << "no write refused, no lock taken from a running copy";
    }
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(holder.readAllStandardOutput(), QByteArray("written\n"));

    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Last") + name),
                  TaggedValue(std::int32_t{kRounds}));
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Count") + name),
                  TaggedValue(std::int32_t{kRounds}));
    }
    EXPECT_EQ(total(), 3 * kRounds);
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Held")),
              TaggedValue(QStringLiteral("yes")))
        << "the stopped copy wrote its value after the others";
    EXPECT_FALSE(
        QFileInfo::exists(storeFolder(settings) + QStringLiteral("/HKEY_CURRENT_USER.reg")))
        << "nothing went to the per-user file";
    EXPECT_TRUE(keptAside().isEmpty());
}

} // namespace

#endif // !_WIN32
