/*
 * Checks which font face is drawn when the requested one may not be installed. The first test
 * passes chooseFace a made-up list of installed faces and one of two fallback sets, so its result
 * does not depend on the machine. The second makes a real font object and compares the face Qt
 * resolves with what drawnFace gives for the same name, so the two routes must agree.
 */
#include "platform/FontFaces.h"
#include "platform/StdFont.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

using bmi::platform::drawnFace;

using bmi::platform::chooseFace;
using bmi::platform::FaceFallbacks;

TEST(FontFacesTest, ANamedFaceIsDrawnInItselfWhereInstalledElseInItsFallback) {
    struct Row {
        const char *rule;
        FaceFallbacks fallbacks;
        const char *face;
        // The order of this list does not decide the face; the order of the fallbacks does. With
        // DejaVu Sans Condensed listed before Tahoma, the Windows set still gives Tahoma for a
        // missing Verdana.
        QStringList installed;
        const char *drawn;
    };
    constexpr FaceFallbacks kFree = FaceFallbacks::FreeDesktop;
    constexpr FaceFallbacks kWindows = FaceFallbacks::Windows;
    // Both DejaVu faces are here, so a FreeDesktop row shows which of them a name falls back to:
    // Verdana and Tahoma to the condensed one, MS Sans Serif to the plain one.
    const QStringList withoutEither = {"DejaVu Sans", "DejaVu Sans Condensed"};
    // What Wine installs: Tahoma and Microsoft Sans Serif, no Verdana.
    const QStringList wine = {"Tahoma", "Microsoft Sans Serif", "Times New Roman"};
    const Row rows[] = {
        {"Verdana installed is Verdana",
         kFree,
         "Verdana",
         {"Verdana", "DejaVu Sans Condensed"},
         "Verdana"},
        {"Tahoma installed is Tahoma",
         kFree,
         "Tahoma",
         {"Tahoma", "DejaVu Sans Condensed"},
         "Tahoma"},
        {"missing Verdana", kFree, "Verdana", withoutEither, "DejaVu Sans Condensed"},
        {"missing Tahoma", kFree, "Tahoma", withoutEither, "DejaVu Sans Condensed"},
        {"missing MS Sans Serif", kFree, "MS Sans Serif", withoutEither, "DejaVu Sans"},
        {"names match in any case",
         kFree,
         "verdana",
         {"Sans", "dejavu sans condensed"},
         "DejaVu Sans Condensed"},
        {"no fallback installed either", kFree, "Verdana", {"DejaVu Sans"}, "Verdana"},
        {"a face without fallbacks", kFree, "Arial", withoutEither, "Arial"},
        {"Windows: Verdana installed is Verdana",
         kWindows,
         "Verdana",
         {"Verdana", "Tahoma"},
         "Verdana"},
        {"Windows: missing Verdana is Tahoma", kWindows, "Verdana", wine, "Tahoma"},
        {"Windows: Tahoma installed is Tahoma", kWindows, "Tahoma", wine, "Tahoma"},
        {"Windows: missing Tahoma",
         kWindows,
         "Tahoma",
         {"Microsoft Sans Serif"},
         "Microsoft Sans Serif"},
        {"Windows: missing MS Sans Serif", kWindows, "MS Sans Serif", wine, "Microsoft Sans Serif"},
        {"Windows: a Wine without its own fonts", kWindows, "Verdana", withoutEither,
         "DejaVu Sans Condensed"},
        {"Windows: Tahoma before the host's face",
         kWindows,
         "Verdana",
         {"DejaVu Sans Condensed", "Tahoma"},
         "Tahoma"},
        {"Windows: nothing to stand in", kWindows, "Verdana", {"Arial"}, "Verdana"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.rule);
        // When neither the face nor a fallback for it is installed, the requested name comes back
        // as it was.
        EXPECT_EQ(chooseFace(QString::fromLatin1(row.face), row.installed, row.fallbacks),
                  QString::fromLatin1(row.drawn));
    }
}

// The shared font objects keep the name they were given and draw in the
// same face as the windows' own fonts.
TEST(FontFacesTest, AFontObjectKeepsItsNameAndDrawsInTheResolvedFace) {
    const auto font = bmi::platform::makeFont(QStringLiteral("Verdana"), 8.25, 700);
    const QFontInfo drawn(font->toQFont());
    EXPECT_EQ(font->name, QStringLiteral("Verdana"));
    EXPECT_EQ(drawn.family(), drawnFace(QStringLiteral("Verdana")));
    EXPECT_TRUE(drawn.bold());
    // 8.25 points at 96 dots per inch are 8.25 * 96 / 72 = 11 pixels.
    EXPECT_EQ(drawn.pixelSize(), 11);
}

} // namespace
