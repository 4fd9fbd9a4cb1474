// Names and texts in the local 8-bit encoding, as the registry calls carry
// them, and the hive file's names: a byte order mark at the start is part of
// the text. These rows hold where the local encoding is UTF-8, as it is for
// Qt 6 on every platform but Windows.
#include "settings/Ansi.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

using bmi::settings::fromAnsi;

namespace {

struct AnsiRow {
    const char *sentence;
    QByteArray bytes;
    QString text;
};

TEST(AnsiTest, BytesReadAsTheTextTheySpellMarksIncluded) {
    const QString mark(QChar(0xFEFF));
    const std::vector<AnsiRow> rows = {
        {"a plain name reads as itself", "Metric", QStringLiteral("Metric")},
        {"no bytes are the empty text", QByteArray(), QString()},
        {"a mark at the start is kept", "\xEF\xBB\xBFMetric", mark + QStringLiteral("Metric")},
        {"a mark alone is kept", "\xEF\xBB\xBF", mark},
        {"two marks at the start are both kept", "\xEF\xBB\xBF\xEF\xBB\xBFx",
         mark + mark + QLatin1Char('x')},
        {"a mark inside is kept", "Met\xEF\xBB\xBFric",
         QStringLiteral("Met") + mark + QStringLiteral("ric")},
        {"letters beyond ASCII read as themselves", "K\xC3\xB6ln", QStringLiteral(u"K\u00F6ln")},
        {"a NUL is a character, not the end", QByteArray("a\0b", 3),
         QStringView(u"a\0b", 3).toString()},
    };
    for (const AnsiRow &row : rows) {
        SCOPED_TRACE(row.sentence);
        EXPECT_EQ(fromAnsi(row.bytes), row.text);
    }
}

} // namespace
