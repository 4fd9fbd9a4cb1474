// The store's two routines over the hive files of platforms without a
// registry; fixture hives are written as text. The cases every back end
// shares (ModRegistryCases.h) run here against the hive files; what only the
// text format has follows them.
#ifndef _WIN32

#include "settings/ModRegistry.h"
#include "ModRegistryCases.h"
#include "settings/Hive.h"
#include "support/HiveFiles.h"
#include "support/QtPrinters.h"
#include "support/TempSettings.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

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

// The shared cases' store as a hive file, written as text by the test's own
// hand: one section per value, every value in the hex(type) form.
class HiveFileStore : public cases::Store {
public:
    explicit HiveFileStore(QString path) : m_path(std::move(path)) {}

    bool reset(const std::vector<cases::StoredValue> &values) override {
        QFile::remove(m_path);
        if (values.empty())
            return !QFileInfo::exists(m_path);
        QByteArray text = "REGEDIT4\n\n";
        for (const cases::StoredValue &v : values) {
            text += QByteArray("[HKEY_LOCAL_MACHINE\\") + v.keyPath + "]\n";
            text += *v.valueName ? '"' + QByteArray(v.valueName) + '"' : QByteArray("@");
            text += "=hex(" + QByteArray::number(v.type, 16) + "):" + v.data.toHex(',') + "\n\n";
        }
        return writeFile(m_path, text);
    }

private:
    QString m_path;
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

    // Runs shared cases against the hive file; each failure names its case.
    void runCases(const std::vector<cases::Case> &list) {
        HiveFileStore store(hivePath());
        for (const cases::Case &c : list) {
            SCOPED_TRACE(c.sentence);
            cases::Check check;
            c.run(store, check);
            for (const std::string &failure : check.failures())
                ADD_FAILURE() << failure;
        }
    }

    bmi::test::TempSettings settings;
    std::vector<Box> boxes;

private:
    ErrorReporter m_previous;
};

// ---------------------------------------------------------------- reading

TEST_F(ModRegistryTest, ReadingGivesTheValueByItsTypeOrTheEmptyResult) {
    runCases(cases::readCases());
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
    runCases(cases::writeCases());
}

TEST_F(ModRegistryTest, WhatIsWrittenReadsBackAsTheSameValue) {
    runCases(cases::roundTripCases());
}

TEST_F(ModRegistryTest, TheHiveIsTheRegistrysOwnExportText) {
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Inch"), kRegSz);
    EXPECT_EQ(readFile(hivePath()), QByteArray("REGEDIT4\n"
                                               "\n"
                                               "[HKEY_LOCAL_MACHINE\\Software]\n"
                                               "\n"
                                               "[HKEY_LOCAL_MACHINE\\Software\\Kelvane]\n"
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
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.valueName);
        const QString keyPath = QString::fromUtf8(row.keyPath);
        const QString name = QString::fromUtf8(row.valueName);
        const QString text = QStringLiteral("value %1").arg(++n);
        RegistrySetKeyValue(kHKeyLocalMachine, keyPath, name, text, kRegSz);
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, keyPath, name), TaggedValue(text));
    }
    // Every value is still there once all are written: none broke the file.
    n = 0;
    for (const Row &row : rows) {
        EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, QString::fromUtf8(row.keyPath),
                                      QString::fromUtf8(row.valueName)),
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

// Odd data of every type survives the text format, and the calls give the
// platform's result codes.
TEST_F(ModRegistryTest, TheRegistryCallsKeepEveryByteAndThePlatformsResultCodes) {
    runCases(cases::callCases());
}

} // namespace

#endif // !_WIN32
