#include "platform/FontFaces.h"
#include "platform/StdFont.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

using bmi::platform::drawnFace;

#ifndef Q_OS_WIN // Windows has the faces; there is no fallback to choose
using bmi::platform::chooseFace;

TEST(FontFacesTest, ANamedFaceIsDrawnInItselfWhereInstalledElseInItsFallback) {
    struct Row {
        const char *rule;
        const char *face;
        QStringList installed;
        const char *drawn;
    };
    const QStringList withoutEither = {"DejaVu Sans", "DejaVu Sans Condensed"};
    const Row rows[] = {
        {"Verdana installed is Verdana",
         "Verdana",
         {"Verdana", "DejaVu Sans Condensed"},
         "Verdana"},
        {"Tahoma installed is Tahoma", "Tahoma", {"Tahoma", "DejaVu Sans Condensed"}, "Tahoma"},
        {"missing Verdana", "Verdana", withoutEither, "DejaVu Sans Condensed"},
        {"missing Tahoma", "Tahoma", withoutEither, "DejaVu Sans Condensed"},
        {"missing MS Sans Serif", "MS Sans Serif", withoutEither, "DejaVu Sans"},
        {"names match in any case",
         "verdana",
         {"Sans", "dejavu sans condensed"},
         "DejaVu Sans Condensed"},
        {"no fallback installed either", "Verdana", {"DejaVu Sans"}, "Verdana"},
        {"a face without fallbacks", "Arial", withoutEither, "Arial"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(chooseFace(QString::fromLatin1(row.face), row.installed),
                  QString::fromLatin1(row.drawn));
    }
}
#endif

// The shared font objects keep the name they were given and draw in the
// same face as the windows' own fonts.
TEST(FontFacesTest, AFontObjectKeepsItsNameAndDrawsInTheResolvedFace) {
    const auto font = bmi::platform::makeFont(QStringLiteral("Verdana"), 8.25, 700);
    const QFontInfo drawn(font->toQFont());
    EXPECT_EQ(font->name, QStringLiteral("Verdana"));
    EXPECT_EQ(drawn.family(), drawnFace(QStringLiteral("Verdana")));
    EXPECT_TRUE(drawn.bold());
    EXPECT_EQ(drawn.pixelSize(), 11);
}

} // namespace
