// The store's two routines over the hive files of platforms without a
// registry; fixture hives are written as text.
#ifndef _WIN32

#include "settings/ModRegistry.h"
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

    // The raw type and bytes of a value, straight from the registry calls.
    struct Raw {
        bool found = false;
        std::uint32_t type = 0;
        QByteArray data;
    };
    static Raw raw(const QString &keyPath, const QString &valueName) {
        Raw r;
        RegKey key = 0;
        if (regOpenKeyEx(kHKeyLocalMachine, keyPath.toLocal8Bit(), 0, kKeyRead, &key) !=
            kErrorSuccess)
            return r;
        std::uint32_t size = 0;
        if (regQueryValueEx(key, valueName.toLocal8Bit(), &r.type, nullptr, &size) ==
            kErrorSuccess) {
            r.data = QByteArray(static_cast<qsizetype>(size), '\0');
            r.found = regQueryValueEx(key, valueName.toLocal8Bit(), nullptr, r.data.data(),
                                      &size) == kErrorSuccess;
        }
        regCloseKey(key);
        return r;
    }
    static bool keyExists(const QString &keyPath) {
        RegKey key = 0;
        if (regOpenKeyEx(kHKeyLocalMachine, keyPath.toLocal8Bit(), 0, kKeyRead, &key) !=
            kErrorSuccess)
            return false;
        regCloseKey(key);
        return true;
    }

    bmi::test::TempSettings settings;
    std::vector<Box> boxes;

private:
    ErrorReporter m_previous;
};

// ---------------------------------------------------------------- reading

struct ReadRow {
    const char *sentence;
    const char *hiveText; // null: no hive file
    const char *keyPath;
    const char *valueName;
    TaggedValue expected;
};

TEST_F(ModRegistryTest, ReadingGivesTheValueByItsTypeOrTheEmptyResult) {
    const std::vector<ReadRow> rows = {
        {"no hive file at all reads as the empty result",
         nullptr,
         "Software\\Kelvane\\BMI",
         "Units",
         {}},
        {"a value that does not exist reads as the empty result",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Other\"=\"Metric\"\n",
         "Software\\Kelvane\\BMI",
         "Units",
         {}},
        {"a key that does not exist reads as the empty result",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n",
         "Software\\Kelvane\\Other",
         "Units",
         {}},
        {"a text stored as Metric reads as the six letters of Metric",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n",
         "Software\\Kelvane\\BMI", "Units", QStringLiteral("Metric")},
        {"a text with a NUL in the middle reads as the text before it",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex(1):4d,65,00,78,00\n",
         "Software\\Kelvane\\BMI", "Units", QStringLiteral("Me")},
        {"a text of size 0 reads as the empty text, not the empty result",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex(1):\n",
         "Software\\Kelvane\\BMI", "Units", QString()},
        {"a text stored without its closing NUL reads whole",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex(1):41,42\n",
         "Software\\Kelvane\\BMI", "Units", QStringLiteral("AB")},
        {"a 32-bit value with all bits set reads as -1",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=dword:ffffffff\n",
         "Software\\Kelvane\\BMI", "Units", std::int32_t{-1}},
        {"a 32-bit value reads least significant byte first",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex(4):01,02,00,00\n",
         "Software\\Kelvane\\BMI", "Units", std::int32_t{0x201}},
        {"a 32-bit value longer than 4 bytes reads as the empty result",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex(4):01,00,00,00,00\n",
         "Software\\Kelvane\\BMI",
         "Units",
         {}},
        {"an expandable text (type 2) reads as the empty result",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex(2):4d,00\n",
         "Software\\Kelvane\\BMI",
         "Units",
         {}},
        {"multiple texts (type 7) read as the empty result",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex(7):4d,00,00\n",
         "Software\\Kelvane\\BMI",
         "Units",
         {}},
        {"bytes read as a byte array",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex:00,ff,10\n",
         "Software\\Kelvane\\BMI", "Units", QByteArray("\x00\xff\x10", 3)},
        {"bytes of size 0 read as a byte array without elements",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex:\n", "Software\\Kelvane\\BMI",
         "Units", QByteArray()},
        {"hex lines continued with a backslash read as one list",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=hex:01,02,\\\n  03\n",
         "Software\\Kelvane\\BMI", "Units", QByteArray("\x01\x02\x03", 3)},
        {"key and value names match without regard to case",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\kelvane\\bmi]\n\"UNITS\"=\"Metric\"\n",
         "Software\\Kelvane\\BMI", "Units", QStringLiteral("Metric")},
        {"escaped quotes and backslashes read as themselves",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"a\\\\b\\\"c\"\n",
         "Software\\Kelvane\\BMI", "Units", QStringLiteral("a\\b\"c")},
        {"a text beyond ASCII reads as written",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Gr\xc3\xb6\xc3\x9f\x65\"\n",
         "Software\\Kelvane\\BMI", "Units", QStringLiteral("Gr\u00f6\u00dfe")},
        {"the value of the empty name is the key's default value, written @",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n@=\"x\"\n\"Units\"=\"y\"\n",
         "Software\\Kelvane\\BMI", "", QStringLiteral("x")},
        {"a subkey's value is not its parent's",
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n\n"
         "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI\\Sub]\n\"Units\"=\"Inch\"\n",
         "Software\\Kelvane\\BMI\\Sub", "Units", QStringLiteral("Inch")},
        {"comments and spaces around the value are allowed",
         "; written by hand\n[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n"
         "  \"Units\" = \"Metric\"  \n",
         "Software\\Kelvane\\BMI", "Units", QStringLiteral("Metric")},
    };
    for (const ReadRow &row : rows) {
        SCOPED_TRACE(row.sentence);
        QFile::remove(hivePath());
        if (row.hiveText)
            writeHive(hive(row.hiveText));
        const TaggedValue got = RegistryGetKeyValue(
            kHKeyLocalMachine, QString::fromUtf8(row.keyPath), QString::fromUtf8(row.valueName));
        EXPECT_EQ(got, row.expected);
    }
    EXPECT_TRUE(boxes.empty()) << "missing and odd values are no errors";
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

struct WriteRow {
    const char *sentence;
    TaggedValue value;
    std::int32_t valueType;
    // What the store then holds; an empty type means no value.
    std::uint32_t storedType;
    QByteArray storedData;
    const char *box; // "" when no box
};

TEST_F(ModRegistryTest, WritingStoresTheValueByTheRequestedType) {
    const std::vector<WriteRow> rows = {
        {"Inch as a text is its 4 letters and a NUL", QStringLiteral("Inch"), 1, kRegSz,
         QByteArray("Inch\0", 5), ""},
        {"the empty value as a text is the empty text", TaggedValue(), 1, kRegSz,
         QByteArray(1, '\0'), ""},
        {"a number as a text is its usual text", std::int32_t{-12}, 1, kRegSz,
         QByteArray("-12\0", 4), ""},
        {"a text beyond ASCII is written in the local 8-bit encoding",
         QStringLiteral("Gr\u00f6\u00dfe"), 1, kRegSz, QByteArray("Gr\xc3\xb6\xc3\x9f\x65\0", 8),
         ""},
        {"a number as type 4 is 4 bytes, least significant first", std::int32_t{0x01020304}, 4,
         kRegDword, QByteArray("\x04\x03\x02\x01", 4), ""},
        {"-1 as type 4 sets all 32 bits", std::int32_t{-1}, 4, kRegDword,
         QByteArray("\xff\xff\xff\xff", 4), ""},
        {"a number text as type 4 is that number", QStringLiteral(" 12 "), 4, kRegDword,
         QByteArray("\x0c\0\0\0", 4), ""},
        {"a decimal text as type 4 is rounded half to even", QStringLiteral("2.5"), 4, kRegDword,
         QByteArray("\x02\0\0\0", 4), ""},
        {"the empty value as type 4 is 0", TaggedValue(), 4, kRegDword, QByteArray(4, '\0'), ""},
        {"a byte array as type 3 is its bytes", QByteArray("\x00\xff\x7f", 3), 3, kRegBinary,
         QByteArray("\x00\xff\x7f", 3), ""},
        {"abc as type 4 is a type mismatch and writes nothing",
         QStringLiteral("abc"),
         4,
         0,
         {},
         "Error: 13. Type mismatch"},
        {"a number text beyond 32 bits as type 4 is an overflow",
         QStringLiteral("99999999999"),
         4,
         0,
         {},
         "Error: 6. Overflow"},
        {"a byte array as type 4 is a type mismatch",
         QByteArray("\x01", 1),
         4,
         0,
         {},
         "Error: 13. Type mismatch"},
        {"a text as type 3 is a type mismatch",
         QStringLiteral("abc"),
         3,
         0,
         {},
         "Error: 13. Type mismatch"},
        {"a byte array without elements as type 3 has no upper bound",
         QByteArray(),
         3,
         0,
         {},
         "Error: 9. Subscript out of range"},
        {"a byte array as a text is a type mismatch",
         QByteArray("ab", 2),
         1,
         0,
         {},
         "Error: 13. Type mismatch"},
        {"type 2 writes nothing and says nothing", QStringLiteral("Inch"), 2, 0, {}, ""},
        {"type 0 writes nothing and says nothing", QStringLiteral("Inch"), 0, 0, {}, ""},
    };
    for (const WriteRow &row : rows) {
        SCOPED_TRACE(row.sentence);
        QFile::remove(hivePath());
        boxes.clear();
        RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, row.value, row.valueType);

        EXPECT_TRUE(keyExists(kPath)) << "the key is created before the value is converted";
        const Raw stored = raw(kPath, kUnits);
        EXPECT_EQ(stored.found, row.storedType != 0);
        if (row.storedType != 0) {
            EXPECT_EQ(stored.type, row.storedType);
            EXPECT_EQ(stored.data.toHex(' '), row.storedData.toHex(' '));
        }
        if (*row.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, QString::fromUtf8(row.box));
            EXPECT_EQ(boxes[0].title, QStringLiteral("RegistrySetKeyValue"));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

TEST_F(ModRegistryTest, WhatIsWrittenReadsBackAsTheSameValue) {
    const TaggedValue values[] = {QStringLiteral("Metric"), QString(), std::int32_t{-7},
                                  QByteArray("\x00\x01", 2)};
    const std::int32_t types[] = {1, 1, 4, 3};
    for (int i = 0; i < 4; ++i) {
        RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, values[i], types[i]);
        const TaggedValue back = RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits);
        EXPECT_EQ(back.index(), values[i].index()) << i;
        EXPECT_EQ(back, values[i]) << i;
    }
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

TEST_F(ModRegistryTest, AStoreThatCannotBeMadeFailsSilently) {
    // A file where the store's folder should be: nothing can be created.
    ASSERT_TRUE(writeFile(storeFolder(settings), "in the way"));
    RegistrySetKeyValue(kHKeyLocalMachine, kPath, kUnits, QStringLiteral("Metric"), kRegSz);
    EXPECT_EQ(RegistryGetKeyValue(kHKeyLocalMachine, kPath, kUnits), TaggedValue());
    EXPECT_EQ(readFile(storeFolder(settings)), QByteArray("in the way"));
    EXPECT_TRUE(boxes.empty());
}

// ------------------------------------------------- the registry calls alone

// Odd data a hand or another program may store: each kind goes through the
// file and comes back byte for byte.
TEST_F(ModRegistryTest, EveryTypeAndByteSurvivesTheTextFormat) {
    struct Row {
        const char *sentence;
        std::uint32_t type;
        QByteArray data;
    };
    QByteArray all256;
    for (int i = 0; i < 256; ++i)
        all256.append(static_cast<char>(i));
    const Row rows[] = {
        {"a text with quotes and backslashes", kRegSz, QByteArray("say \"C:\\\"\0", 11)},
        {"a text with a line break", kRegSz, QByteArray("a\nb\0", 4)},
        {"a text with two NULs", kRegSz, QByteArray("a\0\0", 3)},
        {"a text that is no UTF-8", kRegSz, QByteArray("\xff\xfe\0", 3)},
        {"a text without its NUL", kRegSz, QByteArray("ab", 2)},
        {"a text of size 0", kRegSz, QByteArray()},
        {"every byte value, over many wrapped lines", kRegBinary, all256},
        {"a 32-bit value of 3 bytes", kRegDword, QByteArray("\x01\x02\x03", 3)},
        {"an expandable text", kRegExpandSz, QByteArray("%PATH%\0", 7)},
        {"a type code of the full 32 bits", 0xfedcba98u, QByteArray("\x01", 1)},
    };
    RegKey key = 0;
    ASSERT_EQ(regCreateKeyEx(kHKeyLocalMachine, "Software\\Kelvane\\BMI", 0, kKeyReadWrite, &key,
                             nullptr),
              kErrorSuccess);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sentence);
        ASSERT_EQ(regSetValueEx(key, "Odd", row.type, row.data.constData(),
                                static_cast<std::uint32_t>(row.data.size())),
                  kErrorSuccess);
        const Raw back = raw(kPath, QStringLiteral("Odd"));
        EXPECT_TRUE(back.found);
        EXPECT_EQ(back.type, row.type);
        EXPECT_EQ(back.data.toHex(' '), row.data.toHex(' '));
    }
    regCloseKey(key);
}

TEST_F(ModRegistryTest, TheCallsKeepThePlatformsResultCodes) {
    writeHive(hive("[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n"));
    RegKey key = 0;
    EXPECT_EQ(regOpenKeyEx(kHKeyLocalMachine, "Software\\Missing", 0, kKeyRead, &key),
              kErrorFileNotFound);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(regOpenKeyEx(0x1234, "Software", 0, kKeyRead, &key), kErrorInvalidHandle);
    ASSERT_EQ(regOpenKeyEx(kHKeyLocalMachine, "Software\\Kelvane", 0, kKeyRead, &key),
              kErrorSuccess);
    // A path below an open key.
    RegKey bmiKey = 0;
    ASSERT_EQ(regOpenKeyEx(key, "BMI", 0, kKeyRead, &bmiKey), kErrorSuccess);

    std::uint32_t type = 0;
    std::uint32_t size = 0;
    EXPECT_EQ(regQueryValueEx(bmiKey, "Units", &type, nullptr, &size), kErrorSuccess);
    EXPECT_EQ(type, kRegSz);
    EXPECT_EQ(size, 7u);
    char small[3] = {'x', 'x', 'x'};
    size = sizeof small;
    EXPECT_EQ(regQueryValueEx(bmiKey, "Units", nullptr, small, &size), kErrorMoreData);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(small[0], 'x') << "nothing is copied into a buffer that is too small";
    EXPECT_EQ(regQueryValueEx(bmiKey, "Missing", &type, nullptr, &size), kErrorFileNotFound);

    std::uint32_t disposition = 0;
    RegKey created = 0;
    EXPECT_EQ(regCreateKeyEx(key, "BMI", 0, kKeyReadWrite, &created, &disposition), kErrorSuccess);
    EXPECT_EQ(disposition, kRegOpenedExistingKey);
    regCloseKey(created);
    EXPECT_EQ(regCreateKeyEx(key, "New\\Deeper", 0, kKeyReadWrite, &created, &disposition),
              kErrorSuccess);
    EXPECT_EQ(disposition, kRegCreatedNewKey);
    EXPECT_TRUE(keyExists(QStringLiteral("Software\\Kelvane\\New")));

    EXPECT_EQ(regSetValueEx(0, "Units", kRegSz, "x", 2), kErrorInvalidHandle);
    EXPECT_EQ(regCloseKey(created), kErrorSuccess);
    EXPECT_EQ(regCloseKey(created), kErrorInvalidHandle) << "a handle closes once";
    EXPECT_EQ(regQueryValueEx(created, "Units", &type, nullptr, &size), kErrorInvalidHandle);
    regCloseKey(bmiKey);
    regCloseKey(key);
}

} // namespace

#endif // !_WIN32
