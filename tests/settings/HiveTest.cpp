// The hive text on its own: the limits on key paths and on the text's
// length, which keep a damaged or hand-made file from costing the store far
// more than its size; what the writer makes of the largest shapes; and what
// counts as a whole file.
#include "settings/Hive.h"
#include "settings/RegistryApi.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using bmi::settings::Hive;
using bmi::settings::HiveValue;
using bmi::settings::kRegBinary;
using bmi::settings::kRegDword;
using bmi::settings::kRegSz;

namespace {

const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");
const QByteArray kHeader = "REGEDIT4\n\n";

QStringList names(int count, const QString &name) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << name;
    return out;
}

QByteArray hiveWithKey(const QString &path) {
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + path.toUtf8() + "]\n\"v\"=\"x\"\n";
}

// Lines made by `line(i)` for i = 0, 1, ... after `head`, as many as fit in
// `size` bytes.
QByteArray filled(QByteArray head, qsizetype size, const std::function<QByteArray(int)> &line) {
    for (int i = 0;; ++i) {
        const QByteArray next = line(i);
        if (head.size() + next.size() > size)
            return head;
        head += next;
    }
}

struct PathRow {
    const char *sentence;
    QString text;
    std::optional<QStringList> names; // nullopt: not a key path
};

PathRow joined(const char *sentence, const QStringList &names, bool allowed) {
    return {sentence, names.join(QLatin1Char('\\')),
            allowed ? std::optional<QStringList>(names) : std::nullopt};
}

// The same rules for a path a program passes to the registry calls and for
// a key a file names.
TEST(HiveTest, KeyPathsKeepThePlatformsLimits) {
    const QStringList software = {QStringLiteral("Software"), QStringLiteral("Kelvane")};
    const std::vector<PathRow> rows = {
        joined("512 levels below the root are allowed", names(512, QStringLiteral("a")), true),
        joined("a 513th level is not", names(513, QStringLiteral("a")), false),
        joined("a name of 255 characters is allowed",
               {QStringLiteral("Software"), QString(255, QLatin1Char('n'))}, true),
        joined("a name of 256 characters is not",
               {QStringLiteral("Software"), QString(256, QLatin1Char('n'))}, false),
        {"one trailing backslash is allowed", QStringLiteral("Software\\Kelvane\\"), software},
        {"two are not", QStringLiteral("Software\\Kelvane\\\\"), std::nullopt},
        {"a leading backslash is not", QStringLiteral("\\Software\\Kelvane"), std::nullopt},
        {"an empty name is not", QStringLiteral("Software\\\\Kelvane"), std::nullopt},
        {"a control character is not", QStringLiteral("Soft\tware\\Kelvane"), std::nullopt},
    };
    for (const PathRow &row : rows) {
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(Hive::splitPath(row.text), row.names);

        // A file with such a key is no file of the store.
        const std::optional<Hive> hive = Hive::parse(hiveWithKey(row.text), kRoot);
        EXPECT_EQ(hive.has_value(), row.names.has_value());
        if (hive && row.names) {
            const std::optional<HiveValue> value = hive->value(*row.names, QStringLiteral("V"));
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(value->data, QByteArray("x\0", 2));
        }
    }
}

// The deepest key with many values, a key with many values and keys that
// differ only in case, all within the limit: each value is found, and the
// file written from the hive reads back as the same hive.
TEST(HiveTest, TheLargestShapesReadWholeAndWriteBackUnchanged) {
    const QStringList deep = names(512, QStringLiteral("Level"));
    QByteArray text =
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + deep.join(QLatin1Char('\\')).toUtf8() + "]\n";
    for (int i = 0; i < 1000; ++i)
        text += "\"Value" + QByteArray::number(i) +
                "\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\n";
    text += "\n[HKEY_LOCAL_MACHINE\\Wide]\n";
    for (int i = 0; i < 1000; ++i)
        text += "\"Value" + QByteArray::number(i) +
                "\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') + "\n";
    // The same key and value again in other case: one key, one value, the
    // name first written kept.
    text += "\n[HKEY_LOCAL_MACHINE\\WIDE]\n\"VALUE7\"=dword:00000070\n";
    ASSERT_LE(text.size(), Hive::kMaxTextSize);

    const std::optional<Hive> hive = Hive::parse(text, kRoot);
    ASSERT_TRUE(hive.has_value());
    for (int i : {0, 999}) {
        const std::optional<HiveValue> value = hive->value(deep, QStringLiteral("value%1").arg(i));
        ASSERT_TRUE(value.has_value()) << i;
        EXPECT_EQ(value->type, kRegDword);
        EXPECT_EQ(static_cast<unsigned char>(value->data[0]), i & 0xff);
    }
    const std::optional<HiveValue> replaced =
        hive->value({QStringLiteral("wide")}, QStringLiteral("Value7"));
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->name, QStringLiteral("Value7"));
    EXPECT_EQ(replaced->data, QByteArray("\x70\0\0\0", 4));
    EXPECT_TRUE(hive->value({QStringLiteral("Wide")}, QStringLiteral("Value999")).has_value());
    EXPECT_TRUE(hive->hasKey(deep.first(300)));

    const QByteArray written = hive->serialize();
    const std::optional<Hive> again = Hive::parse(written, kRoot);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(*again == *hive);
    EXPECT_EQ(again->serialize(), written);
}

// The store's file is small; a text past the limit is no store file,
// however well formed.
TEST(HiveTest, ATextLongerThanTheLimitIsNoHive) {
    const QByteArray value = "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n\"Units\"=\"Metric\"\n";
    QByteArray atLimit = kHeader + value;
    atLimit += QByteArray(Hive::kMaxTextSize - atLimit.size(), '\n');
    ASSERT_EQ(atLimit.size(), Hive::kMaxTextSize);
    EXPECT_TRUE(Hive::parse(atLimit, kRoot).has_value()) << "the limit itself is allowed";
    EXPECT_FALSE(Hive::parse(atLimit + "\n", kRoot).has_value()) << "one byte more is not";
    EXPECT_FALSE(Hive::parse(kHeader + value + QByteArray(3 << 20, '\n'), kRoot).has_value());
}

// Keys 512 levels deep once came back as one section for every level
// of every key, 256 times the text read.
TEST(HiveTest, TheTextWrittenIsNeverMuchLongerThanTheTextRead) {
    struct Shape {
        const char *sentence;
        QByteArray text;
    };
    const QByteArray deepTail = QByteArray("\\a").repeated(511) + "]\n";
    const std::vector<Shape> shapes = {
        {"distinct keys 512 levels deep", filled(kHeader, Hive::kMaxTextSize,
                                                 [&](int i) {
                                                     return "[HKEY_LOCAL_MACHINE\\" +
                                                            QByteArray::number(i, 16) + deepTail;
                                                 })},
        {"one key 512 levels deep, written again and again",
         filled(kHeader, Hive::kMaxTextSize,
                [&](int) { return "[HKEY_LOCAL_MACHINE\\k" + deepTail; })},
        {"many small keys",
         filled(kHeader, Hive::kMaxTextSize,
                [](int i) { return "[HKEY_LOCAL_MACHINE\\" + QByteArray::number(i, 16) + "]\n"; })},
        {"many small values",
         filled("REGEDIT4\n[HKEY_LOCAL_MACHINE\\k]\n", Hive::kMaxTextSize,
                [](int i) { return '"' + QByteArray::number(i, 16) + "\"=\"\"\n"; })},
        {"texts that are no UTF-8, which come back as hex",
         filled("REGEDIT4\n[HKEY_LOCAL_MACHINE\\k]\n", Hive::kMaxTextSize,
                [](int i) {
                    return '"' + QByteArray::number(i, 16) + "\"=\"" + QByteArray(200, '\xff') +
                           "\"\n";
                })},
        {"blank lines", "REGEDIT4\n" + QByteArray(Hive::kMaxTextSize - 9, '\n')},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.sentence);
        ASSERT_LE(shape.text.size(), Hive::kMaxTextSize);
        const std::optional<Hive> hive = Hive::parse(shape.text, kRoot);
        ASSERT_TRUE(hive.has_value());
        const QByteArray written = hive->serialize();
        EXPECT_LE(written.size(), shape.text.size() * 16 / 5 + 64);
    }
    // The deep keys come back at their own length: one section each.
    const std::optional<Hive> deep = Hive::parse(shapes[0].text, kRoot);
    ASSERT_TRUE(deep.has_value());
    EXPECT_LE(deep->serialize().size(), shapes[0].text.size() * 11 / 10);
}

// A value that is not whole is no value. These once read as 0, 1 and
// the bytes 00 01 00.
TEST(HiveTest, ANumberCutShortIsNoValue) {
    const char *lines[] = {
        "\"Units\"=dword:0000000\n",     "\"Units\"=dword:1\n",     "\"Units\"=dword:\n",
        "\"Units\"=dword:000000001\n",   "\"Units\"=hex:00,01,0\n", "\"Units\"=hex:0\n",
        "\"Units\"=hex:00,1,00\n",       "\"Units\"=hex(2):4d,0\n", "\"Units\"=hex:0 1\n",
        "\"Units\"=hex:00,01,\\\n  0\n",
    };
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(
            Hive::parse(kHeader + "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n" + line, kRoot))
            << "taken for another value";
    }
    // The same values written whole read as themselves.
    const std::optional<Hive> whole =
        Hive::parse(kHeader + "[HKEY_LOCAL_MACHINE\\K]\n\"d\"=dword:0000000f\n\"h\"=hex:00, 01 ,"
                              "0a\n\"w\"=hex:00,01,\\\n  0b\n",
                    kRoot);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->value({QStringLiteral("K")}, QStringLiteral("d"))->data,
              QByteArray("\x0f\0\0\0", 4));
    EXPECT_EQ(whole->value({QStringLiteral("K")}, QStringLiteral("h"))->data,
              QByteArray("\x00\x01\x0a", 3));
    EXPECT_EQ(whole->value({QStringLiteral("K")}, QStringLiteral("w"))->data,
              QByteArray("\x00\x01\x0b", 3));
}

// A file cut anywhere (a copy that stopped, a disk that filled up): cut
// inside a line, or inside a hex list that goes on over the next line, it
// is no whole file. Cut at the end of any other line, it reads as the lines
// before the cut, nothing more: the values whose lines it holds, as the
// whole file has them, and none of the values after the cut. The format has
// no mark of its end that would tell such a cut.
TEST(HiveTest, AFileCutAtALineEndReadsAsTheLinesBeforeTheCut) {
    const QByteArray header = "\xEF\xBB\xBFREGEDIT4\r\n";
    const QByteArray listGoesOn = "\"Bytes\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,"
                                  "10,11,12,13,14,15,\\\r\n";
    const QByteArray file = header +
                            "\r\n; kept by hand\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\r\n"
                            "\"Units\"=\"Metric\"\r\n"
                            "\"Count\"=dword:00012345\r\n" +
                            listGoesOn +
                            "  16,17,18\r\n"
                            "@=hex(2):25,00\r\n\r\n"
                            "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\"Last\"=\"x\"\r\n";
    const std::optional<Hive> whole = Hive::parse(file, kRoot);
    ASSERT_TRUE(whole.has_value());
    const QStringList bmi = {QStringLiteral("Software"), QStringLiteral("Kelvane"),
                             QStringLiteral("BMI")};
    const QStringList other = {QStringLiteral("Software"), QStringLiteral("Other")};
    struct Line {
        QStringList path;
        QString name;
        QByteArray last; // the value's last line
    };
    const std::vector<Line> values = {
        {bmi, QStringLiteral("Units"), "\"Units\"=\"Metric\"\r\n"},
        {bmi, QStringLiteral("Count"), "\"Count\"=dword:00012345\r\n"},
        {bmi, QStringLiteral("Bytes"), "  16,17,18\r\n"},
        {bmi, QString(), "@=hex(2):25,00\r\n"},
        {other, QStringLiteral("Last"), "\"Last\"=\"x\"\r\n"},
    };
    const qsizetype insideTheList = file.indexOf(listGoesOn) + listGoesOn.size();
    for (qsizetype cut = 0; cut < file.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::optional<Hive> part = Hive::parse(file.first(cut), kRoot);
        const bool atALineEnd = cut > 0 && file[cut - 1] == '\n';
        EXPECT_EQ(part.has_value(), atALineEnd && cut >= header.size() && cut != insideTheList);
        if (!part)
            continue;
        for (const Line &line : values) {
            const bool before = cut >= file.indexOf(line.last) + line.last.size();
            const std::optional<HiveValue> got = part->value(line.path, line.name);
            EXPECT_EQ(got.has_value(), before) << line.name.toStdString();
            if (got && before) {
                EXPECT_EQ(*got, *whole->value(line.path, line.name)) << line.name.toStdString();
            }
        }
    }
}

// A name is kept as the bytes the file spells it with; bytes that are no
// UTF-8 would come back as another name, so such a file is no store file.
TEST(HiveTest, NamesThatAreNoUtf8MakeTheTextNoHive) {
    EXPECT_FALSE(Hive::parse(kHeader + "[HKEY_LOCAL_MACHINE\\Bad\xff]\n\"v\"=\"x\"\n", kRoot));
    EXPECT_FALSE(Hive::parse(kHeader + "[HKEY_LOCAL_MACHINE\\k]\n\"v\xc0\xaf\"=\"x\"\n", kRoot));
    // Data is bytes: a text that is no UTF-8 is kept byte for byte.
    const std::optional<Hive> data =
        Hive::parse(kHeader + "[HKEY_LOCAL_MACHINE\\k]\n\"v\"=\"\xff\"\n", kRoot);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->value({QStringLiteral("k")}, QStringLiteral("v"))->data,
              QByteArray("\xff\0", 2));
    EXPECT_TRUE(data->serialize().contains("\"v\"=hex(1):ff,00\n"));
}

// A name may start with U+FEFF, a byte order mark; it stays part of the
// name, and of a key's, and the root's name is never found behind one
// (fuzz_store found the mark dropped, which wrote the value under another
// name).
TEST(HiveTest, AByteOrderMarkInANameIsPartOfTheName) {
    const QByteArray mark = "\xEF\xBB\xBF";
    const std::optional<Hive> hive = Hive::parse(
        kHeader + "[HKEY_LOCAL_MACHINE\\" + mark + "k]\n\"" + mark + "v\"=\"x\"\n", kRoot);
    ASSERT_TRUE(hive.has_value());
    const QString bom(QChar(0xFEFF));
    EXPECT_TRUE(hive->value({bom + QLatin1Char('k')}, bom + QLatin1Char('v')).has_value());
    EXPECT_FALSE(hive->value({QStringLiteral("k")}, QStringLiteral("v")).has_value());
    EXPECT_EQ(hive->serialize(),
              kHeader + "[HKEY_LOCAL_MACHINE\\" + mark + "k]\n\"" + mark + "v\"=\"x\"\n\n");
    EXPECT_FALSE(
        Hive::parse(kHeader + "[" + mark + "HKEY_LOCAL_MACHINE\\k]\n\"v\"=\"x\"\n", kRoot));
}

// Names on a key path keep the case they were first written with, also when
// a later section spells them otherwise and only the keys below differ.
TEST(HiveTest, KeyNamesKeepTheCaseTheyWereFirstWrittenWith) {
    const std::optional<Hive> hive =
        Hive::parse(kHeader + "[HKEY_LOCAL_MACHINE\\Software\\Kelvane]\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\KELVANE\\BMI]\n\"Units\"=\"Metric\"\n"
                              "[HKEY_LOCAL_MACHINE\\software\\other]\n\"v\"=\"x\"\n",
                    kRoot);
    ASSERT_TRUE(hive.has_value());
    EXPECT_EQ(hive->serialize(), kHeader +
                                     "[HKEY_LOCAL_MACHINE\\Software\\Kelvane\\BMI]\n"
                                     "\"Units\"=\"Metric\"\n\n"
                                     "[HKEY_LOCAL_MACHINE\\Software\\other]\n\"v\"=\"x\"\n\n");

    Hive made(kRoot);
    EXPECT_TRUE(made.createKey({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_FALSE(made.createKey({QStringLiteral("a")})) << "a key above another one exists";
    made.setValue({QStringLiteral("a"), QStringLiteral("c")}, QStringLiteral("v"), kRegBinary,
                  QByteArray(1, '\x01'));
    made.setValue({}, QStringLiteral("root"), kRegSz, QByteArray("r\0", 2));
    EXPECT_EQ(made.serialize(), kHeader + "[HKEY_LOCAL_MACHINE]\n\"root\"=\"r\"\n\n"
                                          "[HKEY_LOCAL_MACHINE\\A\\B]\n\n"
                                          "[HKEY_LOCAL_MACHINE\\A\\c]\n\"v\"=hex:01\n\n");
    EXPECT_TRUE(Hive::parse(made.serialize(), kRoot) == made);
}

} // namespace
