// The store's two routines over the hive files of platforms without a
// registry; fixture hives are written as text. The cases every back end
// shares (ModRegistryCases.h) run here against the hive files; what only the
// text format has follows them.
#ifndef _WIN32

#include "settings/ModRegistry.h"
#include "ModRegistryCases.h"
#include "RunCases.h"
#include "StoreProbes.h"
#include "settings/Hive.h"
#include "settings/HiveStore.h"
#include "support/HiveFiles.h"
#include "support/QtPrinters.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace bmi::settings;
using bmi::test::machineHivePath;
using bmi::test::readFile;
using bmi::test::storeFolder;
using bmi::test::writeFile;

// Readable tagged values in failure messages (found through QString).
inline void PrintTo(const TaggedValue &value, std::ostream *os) {
    if (const auto *text = std::get_if<QString>(&value))
        *os << "text \"" << text->toStdString() << '"' << (text->isNull() ? " (null)" : "");
    else if (const auto *number = std::get_if<std::int32_t>(&value))
        *os << "int32 " << *number;
    else if (const auto *bytes = std::get_if<QByteArray>(&value))
        *os << "bytes [" << bytes->toHex(' ').toStdString() << ']';
    else
        *os << "empty";
}

namespace {

const QString kPath = QStringLiteral("Software\\Kelvane\\BMI");
const QString kUnits = QStringLiteral("Units");

QByteArray hive(const char *sections) {
    return QByteArray("REGEDIT4\n\n") + sections;
}

struct Box {
    QString text;
    QString title;
};

mode_t permissionsOf(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets an environment variable, or unsets it for a null value, for the
// lifetime of the object.
class Environment {
public:
    Environment(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Environment() {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_previous;
};

// The shared cases' store as hive files, written as text by the test's own
// hand: one section per value, every value in the hex(type) form.
class HiveFileStore : public cases::Store {
public:
    explicit HiveFileStore(QString folder) : m_folder(std::move(folder)) {}

    bool reset(const std::vector<cases::StoredValue> &values) override {
        for (const char *root : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"}) {
            const QString path = m_folder + QLatin1Char('/') + QLatin1String(root) + ".reg";
            QFile::remove(path);
            if (QFileInfo::exists(path))
                return false;
            QByteArray text = "REGEDIT4\n\n";
            bool any = false;
            for (const cases::StoredValue &v : values) {
                if ((v.root == kHKeyCurrentUser) != (qstrcmp(root, "HKEY_CURRENT_USER") == 0))
                    continue;
                any = true;
                text += '[' + QByteArray(root) + '\\' + v.keyPath + "]\n";
                text += *v.valueName ? '"' + QByteArray(v.valueName) + '"' : QByteArray("@");
                text +=
                    "=hex(" + QByteArray::number(v.type, 16) + "):" + v.data.toHex(',') + "\n\n";
            }
            if (any && !writeFile(path, text))
                return false;
        }
        return true;
    }

private:
    QString m_folder;
};

// A fresh store folder and a recorder in place of the error box.
class ModRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = setErrorReporter([this](const QString &text, const QString &title) {
            boxes.push_back({text, title});
        });
    }
    void TearDown() override { setErrorReporter(m_previous); }

    QString hivePath() const { return machineHivePath(settings); }
    void writeHive(const QByteArray &text) { ASSERT_TRUE(writeFile(hivePath(), text)); }

    bmi::test::TempSettings settings;
    // The shared cases' view of the same folder.
    HiveFileStore store{storeFolder(settings)};
    std::vector<Box> boxes;

private:
    ErrorReporter m_previous;
};

// ---------------------------------------------------------------- reading

TEST_F(ModRegistryTest, ReadingGivesTheValueByItsTypeOrTheEmptyResult) {
    cases::runCases(store, cases::readCases());
}

// The forms of the text format beyond the hex(type) form the shared cases
// store with.
struct HiveTextRow {
    const char *sentence;
    const char *hiveText;
    const char *valueName;
    TaggedValue expected;
};

TEST_F(ModRegistryTest, EachFormOfTheHiveTextReadsAsItsValue) {
    const std::vector<HiveTextRow> rows = {
        {"a quoted text reads as its letters",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n", "Units",
         QStringLiteral("Metric")},
        {"a quoted text beyond ASCII reads as written",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Gr\xc3\xb6\xc3\x9f\x65\"\n",
         "Units", QStringLiteral("Gr\u00f6\u00dfe")},
        {"escaped quotes and backslashes read as themselves",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"a\\\\b\\\"c\"\n", "Units",
         QStringLiteral("a\\b\"c")},
        {"a dword line reads as its number, all bits set as -1",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=dword:ffffffff\n", "Units",
         std::int32_t{-1}},
        {"a hex line reads as a byte array",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex:00,ff,10\n", "Units",
         QByteArray("\x00\xff\x10", 3)},
        {"an empty hex line reads as a byte array without elements",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex:\n", "Units", QByteArray()},
        {"hex lines continued with a backslash read as one list",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex:01,02,\\\n  03\n", "Units",
         QByteArray("\x01\x02\x03", 3)},
        {"the value of the empty name is written @",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n@=\"x\"\n\"Units\"=\"y\"\n", "",
         QStringLiteral("x")},
        {"comments and spaces around the value are allowed",
         "; written by hand\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n"
         "  \"Units\" = \"Metric\"  \n",
         "Units", QStringLiteral("Metric")},
        {"a text that starts with a byte order mark reads with it",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"\xEF\xBB\xBFMetric\"\n",
         "Units", QString(QChar(0xFEFF)) + QStringLiteral("Metric")},
        {"a section and a value name in other case name the same value",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\kelvane\\bmi]\n\"UNITS\"=\"Metric\"\n", "Units",
         QStringLiteral("Metric")},
    };
    for (const HiveTextRow &row : rows) {
        SCOPED_TRACE(row.sentence);
        writeHive(hive(row.hiveText));
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QString::fromUtf8(row.valueName)),
                  row.expected);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ModRegistryTest, AHandEditedWindowsFileWithCrlfAndBomReads) {
    writeHive("\xEF\xBB\xBFREGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\r\n"
              "\"Units\"=\"Metric\"\r\n\r\n");
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits),
              TaggedValue(QStringLiteral("Metric")));
}

TEST_F(ModRegistryTest, AHiveThatCannotBeParsedReadsAsEmptyWithoutAWord) {
    const char *broken[] = {
        "not a hive at all",
        // No header.
        "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n",
        // Another root's key inside this root's file.
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n",
        // A value before any key.
        "REGEDIT4\n\"Units\"=\"Metric\"\n",
        // A deletion entry has no place in a store.
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=-\n",
        // Cut off in the middle of a text, as a torn write would leave it.
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Met",
        // Bad hex, an unknown escape, a continuation into nothing.
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex:1g\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"a\\nb\"\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex:01,\\\n",
        // An empty key name.
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\\\BMI]\n\"Units\"=\"Metric\"\n",
    };
    for (const char *text : broken) {
        SCOPED_TRACE(text);
        writeHive(text);
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits), TaggedValue());
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ModRegistryTest, AnUnknownRootReadsAsEmptyAndWritesNothing) {
    const RegKey notARoot = 0x12345;
    RegistrySetKeyValue(notARoot, kPath, kUnits, QStringLiteral("Inch"), kRegSz);
    EXPECT_EQ(RegistryGetKeyValue(notARoot, kPath, kUnits), TaggedValue());
    EXPECT_FALSE(QFileInfo::exists(storeFolder(settings)));
    EXPECT_TRUE(boxes.empty());
}

// ---------------------------------------------------------------- writing

TEST_F(ModRegistryTest, WritingStoresTheValueByTheRequestedType) {
    cases::runCases(store, cases::writeCases());
}

TEST_F(ModRegistryTest, WhatIsWrittenReadsBackAsTheSameValue) {
    cases::runCases(store, cases::roundTripCases());
}

// The registry editor's own export text, without a section for each key on
// the way (importing a section makes the keys above it).
TEST_F(ModRegistryTest, TheHiveIsTheRegistrysOwnExportText) {
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Inch"), kRegSz);
    EXPECT_EQ(readFile(hivePath()), QByteArray("REGEDIT4\n"
                                               "\n"
                                               "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n"
                                               "\"Units\"=\"Inch\"\n"
                                               "\n"));
}

TEST_F(ModRegistryTest, AWriteKeepsEveryOtherKeyAndValue) {
    writeHive(hive("[HKEY_LOCAL_MACHINE\\Software\\Other]\n\"Keep\"=dword:00000005\n\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KELVANE\\BMI]\n"
                   "\"Before\"=\"b\"\n\"UNITS\"=\"Metric\"\n\"After\"=hex:01\n"));
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Inch"), kRegSz);
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits),
              TaggedValue(QStringLiteral("Inch")));
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, QStringLiteral("Software\\Other"),
                                  QStringLiteral("Keep")),
              TaggedValue(std::int32_t{5}));
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Before")),
              TaggedValue(QStringLiteral("b")));
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("After")),
              TaggedValue(QByteArray(1, '\x01')));
    // The value keeps its place and the case it was first written with.
    EXPECT_TRUE(readFile(hivePath()).contains("\"Before\"=\"b\"\n\"UNITS\"=\"Inch\"\n"));
}

TEST_F(ModRegistryTest, AnUnreadableHiveIsKeptAsideBeforeTheNextWriteReplacesIt) {
    const QByteArray first =
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Met";
    const QByteArray second = "written by something else";
    writeHive(first);
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits), TaggedValue());
    EXPECT_EQ(readFile(hivePath()), first) << "reading alone changes nothing";

    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Inch"), kRegSz);
    writeHive(second);
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);

    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits),
              TaggedValue(QStringLiteral("Metric")));
    const QStringList aside =
        QDir(storeFolder(settings))
            .entryList({QStringLiteral("HKEY_LOCAL_MACHINE.unreadable-*.reg")}, QDir::Files,
                       QDir::Name);
    ASSERT_EQ(aside.size(), 2) << "each unreadable file gets a name of its own";
    QList<QByteArray> kept;
    for (const QString &name : aside)
        kept << readFile(storeFolder(settings) + QLatin1Char('/') + name);
    EXPECT_TRUE(kept.contains(first));
    EXPECT_TRUE(kept.contains(second));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ModRegistryTest, KeyPathsAndValueNamesAreDataNeverFilePaths) {
    // UTF-8 to text, a byte order mark at the start kept (QString::fromUtf8
    // drops it).
    const auto fromUtf8 = [](const char *bytes) {
        return QString::fromUtf8(QByteArray("a") + bytes).mid(1);
    };
    struct Row {
        const char *keyPath;
        const char *valueName;
    };
    const Row rows[] = {
        {"..\\..\\..\\escaped", "Units"},
        {"Software\\Kelvane\\BMI", "../../../escaped"},
        {"/tmp/escaped", "/tmp/escaped"},
        {"Software\\a]b[c", "quote\"and\\backslash"},
        {"Software\\Kelvane\\BMI", "@"},
        {"Software\\Kelvane\\BMI", ""},
        {"Software\\Kelvane\\BMI", "=\"x\""},
        {"Software\\Gr\xc3\xb6\xc3\x9f\x65", "; not a comment"},
        {"Software\\Kelvane\\BMI\\", "trailing backslash on the key"},
        // Not the same as "@" of the same key: a byte order mark at the start
        // is part of a name.
        {"Software\\Kelvane\\BMI", "\xEF\xBB\xBF@"},
        {"\xEF\xBB\xBFSoftware\\Kelvane\\BMI", "@"},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.valueName);
        const QString keyPath = fromUtf8(row.keyPath);
        const QString name = fromUtf8(row.valueName);
        const QString text = QStringLiteral("value %1").arg(++n);
        RegistrySetKeyValue(kHKeyLocalMachine, keyPath, name, text, kRegSz);
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, keyPath, name), TaggedValue(text));
    }
    // Every value is still there once all are written: none broke the file.
    n = 0;
    for (const Row &row : rows) {
        EXPECT_EQ(
            RegistryGetKeyValue(kHKeyLocalMachine, fromUtf8(row.keyPath), fromUtf8(row.valueName)),
            TaggedValue(QStringLiteral("value %1").arg(++n)))
            << row.valueName;
    }
    EXPECT_EQ(QDir(settings.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kelvane-bmi")});
    EXPECT_EQ(QDir(storeFolder(settings)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("HKEY_LOCAL_MACHINE.reg")});
}

TEST_F(ModRegistryTest, NamesTheFileCannotHoldAreRefusedWithoutHarm) {
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
    const QByteArray before = readFile(hivePath());
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("line\n[HKEY_LOCAL_MACHINE\\X]"),
                        QStringLiteral("x"), kRegSz);
    RegistrySetKeyValue(kHKeyLocalMachine, QStringLiteral("Software\\line\nbreak"), kUnits,
                        QStringLiteral("x"), kRegSz);
    RegistrySetKeyValue(kHKeyLocalMachine, QStringLiteral("\\Software\\\\Kelvane"), kUnits,
                        QStringLiteral("x"), kRegSz);
    EXPECT_EQ(readFile(hivePath()), before);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ModRegistryTest, NoKeyGoesDeeperThanThePlatformAllowsNotEvenBelowAnOpenKey) {
    QStringList levels;
    for (int i = 0; i < Hive::kMaxKeyDepth; ++i)
        levels << QStringLiteral("a");
    RegKey deepest = 0;
    ASSERT_EQ(regCreateKeyEx(kHKeyLocalMachine, levels.join(QLatin1Char('\\')).toLocal8Bit(), 0,
                             kKeyReadWrite, &deepest, nullptr),
              kErrorSuccess);
    RegKey below = 0;
    EXPECT_EQ(regCreateKeyEx(deepest, "b", 0, kKeyReadWrite, &below, nullptr), kErrorBadPathname);
    EXPECT_EQ(regOpenKeyEx(deepest, "b", 0, kKeyRead, &below), kErrorBadPathname);
    EXPECT_EQ(below, 0u);
    levels << QStringLiteral("b");
    EXPECT_EQ(regCreateKeyEx(kHKeyLocalMachine, levels.join(QLatin1Char('\\')).toLocal8Bit(), 0,
                             kKeyReadWrite, &below, nullptr),
              kErrorBadPathname);
    EXPECT_EQ(regCreateKeyEx(kHKeyLocalMachine, "Software\\" + QByteArray(256, 'n'), 0,
                             kKeyReadWrite, &below, nullptr),
              kErrorBadPathname);
    regCloseKey(deepest);
    EXPECT_TRUE(Hive::parse(readFile(hivePath()), QStringLiteral("HKEY_LOCAL_MACHINE")))
        << "the store's own file stays readable";
}

TEST_F(ModRegistryTest, AStoreThatCannotBeMadeFailsSilently) {
    // A file where the store's folder should be: nothing can be created.
    ASSERT_TRUE(writeFile(storeFolder(settings), "in the way"));
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits), TaggedValue());
    EXPECT_EQ(readFile(storeFolder(settings)), QByteArray("in the way"));
    EXPECT_TRUE(boxes.empty());
}

// ------------------------------------------------- the registry calls alone

// The unit choice: read per user, from the virtual store, per machine; a
// copy read before the per-machine value kept in step.
TEST_F(ModRegistryTest, AChoiceIsReadPerUserFirstAndKeptInStep) {
    cases::runCases(store, cases::preferenceCases());
}

// Odd data of every type survives the text format, and the calls give the
// platform's result codes.
TEST_F(ModRegistryTest, TheRegistryCallsKeepEveryByteAndThePlatformsResultCodes) {
    cases::runCases(store, cases::callCases());
}

// ------------------------------------------------ the file the store reads

// A file longer than the limit is no store file: it reads as empty
// and is kept aside whole before the next write.
TEST_F(ModRegistryTest, AFileLongerThanTheLimitReadsAsEmptyAndIsKeptAsideWhole) {
    QByteArray longFile = bmi::test::unitsHive("\"Metric\"");
    longFile += QByteArray(Hive::kMaxTextSize + 1 - longFile.size(), '\n');
    writeHive(longFile);
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits), TaggedValue());

    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Inch"), kRegSz);
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits),
              TaggedValue(QStringLiteral("Inch")));
    const QStringList aside =
        QDir(storeFolder(settings)).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(storeFolder(settings) + QLatin1Char('/') + aside[0]), longFile);
    EXPECT_TRUE(boxes.empty());
}

// The store never writes a file it would not read back.
TEST_F(ModRegistryTest, AWriteThatWouldPassTheLimitIsRefusedAndChangesNothing) {
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
    const QByteArray before = readFile(hivePath());
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Big"),
                        QByteArray(Hive::kMaxTextSize / 3, 'x'), kRegBinary);
    EXPECT_EQ(readFile(hivePath()), before);
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Big")), TaggedValue());
    EXPECT_EQ(RegistryStoreKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Big"),
                                    QByteArray(Hive::kMaxTextSize / 3, 'x'), kRegBinary),
              StoreOutcome::Refused);
    EXPECT_TRUE(boxes.empty());
}

#ifdef __linux__
// The file is read once, then again only when it has changed.
TEST_F(ModRegistryTest, TheFileIsReadOnceAndAgainOnlyWhenItChanges) {
    writeHive(bmi::test::unitsHive("\"Metric\""));
    ASSERT_TRUE(bmi::test::makeOld(hivePath()));
    bmi::test::OpenCounter counter(storeFolder(settings));
    ASSERT_TRUE(counter.works());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits),
                  TaggedValue(QStringLiteral("Metric")));
    }
    EXPECT_EQ(counter.opens("HKEY_LOCAL_MACHINE.reg"), 1) << "five reads of the value";

    // Changed by another program: read again, once.
    writeHive(bmi::test::unitsHive("\"Inch\""));
    ASSERT_TRUE(bmi::test::makeOld(hivePath()));
    counter.opens("HKEY_LOCAL_MACHINE.reg");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits),
                  TaggedValue(QStringLiteral("Inch")));
    }
    EXPECT_EQ(counter.opens("HKEY_LOCAL_MACHINE.reg"), 1);

    // A write of an unchanged file needs no read under the lock either.
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
    EXPECT_EQ(counter.opens("HKEY_LOCAL_MACHINE.reg"), 0);
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits),
              TaggedValue(QStringLiteral("Metric")));
}
#endif

// A number cut short is no value: nothing is read from the file,
// and the next write keeps the file aside as it was instead of writing the
// damage back.
TEST_F(ModRegistryTest, AValueThatIsNotWholeIsNeitherReadNorWrittenBack) {
    const char *torn[] = {
        "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n\"Count\"=dword:"
        "0000000",
        "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n\"Count\"=dword:"
        "0000000\n",
        "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n\"Count\"=hex:00,01,0",
        "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n\"Count\"=hex:00,01,"
        "0\n",
        "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n\"Count\"=hex:00,01",
    };
    for (const char *text : torn) {
        SCOPED_TRACE(text);
        QDir(storeFolder(settings)).removeRecursively();
        const QByteArray file = hive(text);
        writeHive(file);
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, QStringLiteral("Count")),
                  TaggedValue());
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits), TaggedValue())
            << "nothing is taken from a damaged file";

        RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Inch"), kRegSz);
        EXPECT_FALSE(readFile(hivePath()).contains("Count"));
        const QStringList aside =
            QDir(storeFolder(settings)).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(storeFolder(settings) + QLatin1Char('/') + aside[0]), file);
    }
    EXPECT_TRUE(boxes.empty());
}

// A read that fails on the way says nothing about the file: it reads
// as empty, and no write replaces or moves the file meanwhile. /proc/self/mem
// is a regular file whose first bytes cannot be read.
TEST_F(ModRegistryTest, AReadThatFailsLeavesTheFileAlone) {
    ASSERT_TRUE(QDir().mkpath(storeFolder(settings)));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), hivePath()));
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits), TaggedValue());
    EXPECT_EQ(
        RegistryStoreKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Inch"), kRegSz),
        StoreOutcome::Refused);
    EXPECT_EQ(QFileInfo(hivePath()).symLinkTarget(), QStringLiteral("/proc/self/mem"));
    EXPECT_EQ(QDir(storeFolder(settings)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("HKEY_LOCAL_MACHINE.reg")});
    EXPECT_TRUE(boxes.empty());
}

// ------------------------------------------------------------ environment

// Without a usable home the program stores nothing, anywhere, and
// says nothing, as with a folder it may not write.
TEST_F(ModRegistryTest, WithoutAUsableHomeNothingIsStored) {
    QTemporaryDir workingFolder;
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingFolder.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousFolder); });
    const bool rootConfigWasThere = QFileInfo::exists(QStringLiteral("/.config/kelvane-bmi"));
    const Environment noConfig("XDG_CONFIG_HOME", QByteArray());

    for (const QByteArray &home : {QByteArray(), QByteArray(""), QByteArray("/"),
                                   QByteArray("relative/home"), QByteArray("//")}) {
        SCOPED_TRACE(home.isNull() ? "HOME unset" : "HOME=" + home.toStdString());
        const Environment homeIs("HOME", home);
        EXPECT_EQ(hiveFolder(), QString());
        RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
        EXPECT_EQ(RegistryStoreKeyValue(kHKeyCurrentUser, kPath, kUnits, QStringLiteral("Metric"),
                                        kRegSz),
                  StoreOutcome::Refused);
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits), TaggedValue());
        EXPECT_TRUE(QDir(workingFolder.path())
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                        .isEmpty());
        if (!rootConfigWasThere) {
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/.config/kelvane-bmi")))
                << "the store was made below /";
        }
    }
    EXPECT_TRUE(boxes.empty());
}

// A relative XDG_CONFIG_HOME is ignored, as the base-directory rules
// say; the store is then in $HOME/.config, made 0700 when missing.
TEST_F(ModRegistryTest, ARelativeConfigHomeIsIgnored) {
    QTemporaryDir workingFolder;
    QTemporaryDir home;
    const QString previousFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workingFolder.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousFolder); });
    const Environment relative("XDG_CONFIG_HOME", "relative-config");
    const Environment homeIs("HOME", QFile::encodeName(home.path()));

    EXPECT_EQ(hiveFolder(), home.path() + QStringLiteral("/.config/kelvane-bmi"));
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
    EXPECT_TRUE(
        readFile(home.path() + QStringLiteral("/.config/kelvane-bmi/HKEY_LOCAL_MACHINE.reg"))
            .contains("\"Units\"=\"Metric\""));
    EXPECT_EQ(permissionsOf(home.path() + QStringLiteral("/.config")), 0700u);
    EXPECT_TRUE(QDir(workingFolder.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

// What the store makes gets the user's umask; a file it replaces
// keeps the permissions it had, and so does a file kept aside.
TEST_F(ModRegistryTest, FilesTheStoreMakesGetTheUsersUmask) {
    const mode_t previous = ::umask(027);
    const auto restore = qScopeGuard([&] { ::umask(previous); });
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
    EXPECT_EQ(permissionsOf(storeFolder(settings)), 0750u);
    EXPECT_EQ(permissionsOf(hivePath()), 0640u);

    ::umask(077);
    RegistrySetKeyValue(kHKeyCurrentUser, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
    EXPECT_EQ(permissionsOf(storeFolder(settings) + QStringLiteral("/HKEY_CURRENT_USER.reg")),
              0600u);
    ::umask(0);
    RegistrySetKeyValue(kHKeyCurrentUser, kPath, kUnits, QStringLiteral("Inch"), kRegSz);
    EXPECT_EQ(permissionsOf(storeFolder(settings) + QStringLiteral("/HKEY_CURRENT_USER.reg")),
              0600u)
        << "a replaced file keeps its permissions";

    ASSERT_TRUE(
        QFile::setPermissions(hivePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Inch"), kRegSz);
    EXPECT_EQ(permissionsOf(hivePath()), 0604u);

    writeHive("damaged");
    ASSERT_TRUE(QFile::setPermissions(hivePath(), QFile::ReadOwner | QFile::WriteOwner));
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
    const QStringList aside =
        QDir(storeFolder(settings)).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(permissionsOf(storeFolder(settings) + QLatin1Char('/') + aside[0]), 0600u);
    EXPECT_EQ(permissionsOf(hivePath()), 0600u)
        << "the new file keeps those of the file it replaces";
}

// A configuration folder that is missing is made 0700, the store's
// own folder with the umask.
TEST_F(ModRegistryTest, AMissingConfigurationFolderIsMadePrivate) {
    const mode_t previous = ::umask(022);
    const auto restore = qScopeGuard([&] { ::umask(previous); });
    const QString config = settings.path() + QStringLiteral("/new-config");
    const Environment configIs("XDG_CONFIG_HOME", QFile::encodeName(config));
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
    EXPECT_EQ(permissionsOf(config), 0700u);
    EXPECT_EQ(permissionsOf(config + QStringLiteral("/kelvane-bmi")), 0755u);
    EXPECT_EQ(permissionsOf(config + QStringLiteral("/kelvane-bmi/HKEY_LOCAL_MACHINE.reg")), 0644u);
}

} // namespace

#endif // !_WIN32
