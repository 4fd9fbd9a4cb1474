// The hive text on its own: the limits on key paths, which keep a damaged or
// hand-made file from costing the store far more than its size, and files of
// the largest shapes the store allows.
#include "settings/Hive.h"
#include "settings/RegistryApi.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

using bmi::settings::Hive;
using bmi::settings::HiveValue;
using bmi::settings::kRegDword;

namespace {

const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");

QStringList names(int count, const QString &name) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << name;
    return out;
}

QByteArray hiveWithKey(const QString &path) {
    return "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + path.toUtf8() + "]\n\"v\"=\"x\"\n";
}

struct PathRow {
    const char *sentence;
    QStringList path;
    bool allowed;
};

TEST(HiveTest, KeyPathsKeepThePlatformsLimits) {
    const std::vector<PathRow> rows = {
        {"512 levels below the root are allowed", names(512, QStringLiteral("a")), true},
        {"a 513th level is not", names(513, QStringLiteral("a")), false},
        {"a name of 255 characters is allowed",
         {QStringLiteral("Software"), QString(255, QLatin1Char('n'))},
         true},
        {"a name of 256 characters is not",
         {QStringLiteral("Software"), QString(256, QLatin1Char('n'))},
         false},
    };
    for (const PathRow &row : rows) {
        SCOPED_TRACE(row.sentence);
        const QString text = row.path.join(QLatin1Char('\\'));
        const std::optional<QStringList> split = Hive::splitPath(text);
        EXPECT_EQ(split.has_value(), row.allowed);
        if (split) {
            EXPECT_EQ(*split, row.path);
        }

        // A file with such a key is no file of the store.
        const std::optional<Hive> hive = Hive::parse(hiveWithKey(text), kRoot);
        EXPECT_EQ(hive.has_value(), row.allowed);
        if (hive) {
            const HiveValue *value = hive->value(row.path, QStringLiteral("V"));
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->data, QByteArray("x\0", 2));
        }
    }
}

// The deepest key with many values, a key with very many values and keys
// that differ only in case: each value is found, and the file written from
// the hive reads back as the same hive.
TEST(HiveTest, TheLargestShapesReadWholeAndWriteBackUnchanged) {
    const QStringList deep = names(512, QStringLiteral("Level"));
    QByteArray text =
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + deep.join(QLatin1Char('\\')).toUtf8() + "]\n";
    for (int i = 0; i < 2000; ++i)
        text += "\"Value" + QByteArray::number(i) + "\"=dword:" + QByteArray::number(i, 16) + "\n";
    text += "\n[HKEY_LOCAL_MACHINE\\Wide]\n";
    for (int i = 0; i < 20000; ++i)
        text += "\"Value" + QByteArray::number(i) + "\"=dword:" + QByteArray::number(i, 16) + "\n";
    // The same key and value again in other case: one key, one value, the
    // name first written kept.
    text += "\n[HKEY_LOCAL_MACHINE\\WIDE]\n\"VALUE7\"=dword:00000070\n";

    const std::optional<Hive> hive = Hive::parse(text, kRoot);
    ASSERT_TRUE(hive.has_value());
    for (int i : {0, 1999}) {
        const HiveValue *value = hive->value(deep, QStringLiteral("value%1").arg(i));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(value->type, kRegDword);
        EXPECT_EQ(static_cast<unsigned char>(value->data[0]), i & 0xff);
    }
    const HiveValue *replaced = hive->value({QStringLiteral("wide")}, QStringLiteral("Value7"));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->name, QStringLiteral("Value7"));
    EXPECT_EQ(replaced->data, QByteArray("\x70\0\0\0", 4));
    EXPECT_NE(hive->value({QStringLiteral("Wide")}, QStringLiteral("Value19999")), nullptr);
    EXPECT_TRUE(hive->hasKey(deep.first(300)));

    const QByteArray written = hive->serialize();
    const std::optional<Hive> again = Hive::parse(written, kRoot);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(*again == *hive);
    EXPECT_EQ(again->serialize(), written);
}

} // namespace
