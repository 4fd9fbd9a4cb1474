// The saved unit choice over a registry layer in memory: which stored values
// mean metric, and the texts a choice is saved as.
#include "settings/UnitChoice.h"
#include "FakeRegistry.h"

#include <gtest/gtest.h>

using namespace bmi::settings;
namespace fake = bmi::test::fake;

namespace {

// UnitChoice::read() and save() take no path, so this must be the key they use themselves; with
// another key the Metric row would read as Imperial.
const QByteArray kPath = "Software\\Kelvane\\BMI";

TEST(UnitChoiceTest, OnlyTheExactTextMetricIsMetric) {
    const struct {
        const char *sentence;
        std::optional<fake::Value> stored;
        UnitSystem read;
    } rows[] = {
        {"nothing stored", std::nullopt, UnitSystem::Imperial},
        {"the text Metric", fake::Value{kRegSz, QByteArray("Metric\0", 7)}, UnitSystem::Metric},
        {"the text Inch", fake::Value{kRegSz, QByteArray("Inch\0", 5)}, UnitSystem::Imperial},
        {"metric in lower case", fake::Value{kRegSz, QByteArray("metric\0", 7)},
         UnitSystem::Imperial},
        {"Metric as bytes", fake::Value{kRegBinary, QByteArray("Metric")}, UnitSystem::Imperial},
        {"a number", fake::Value{kRegDword, QByteArray("\1\0\0\0", 4)}, UnitSystem::Imperial},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.sentence);
        // Clears the value of the row before, so that each row reads only its own.
        fake::reset();
        if (row.stored)
            fake::putValue(kHKeyLocalMachine, kPath, "Units", *row.stored);
        EXPECT_EQ(UnitChoice::read(), row.read);
        // The value put in above is not counted as a write, so the count stays at zero unless
        // read() itself writes.
        EXPECT_EQ(fake::writes(), 0) << "reading writes nothing";
    }
}

TEST(UnitChoiceTest, AChoiceIsSavedAsTheTextTheNextStartReads) {
    fake::reset();
    ASSERT_TRUE(UnitChoice::save(UnitSystem::Metric));
    // The length 7 is six letters and the ending zero, which QByteArray would drop if it measured
    // the text itself.
    EXPECT_EQ(fake::value(kHKeyLocalMachine, kPath, "Units")->data, QByteArray("Metric\0", 7));
    EXPECT_EQ(UnitChoice::read(), UnitSystem::Metric);
    ASSERT_TRUE(UnitChoice::save(UnitSystem::Imperial));
    // Imperial is also what an empty store reads as, so only the stored bytes show that "Inch"
    // replaced "Metric".
    EXPECT_EQ(fake::value(kHKeyLocalMachine, kPath, "Units")->data, QByteArray("Inch\0", 5));
    EXPECT_EQ(UnitChoice::read(), UnitSystem::Imperial);
}

} // namespace
