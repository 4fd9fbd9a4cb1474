/*
 * Tests the explanations that go with a result: the weight category of a BMI, the range of healthy
 * weights for a height, and the target heart rate zone for an age. The range is checked by sending
 * its bounds back through calculateBmi, so it has to agree with the number the user sees, cut
 * after one decimal. The finished texts are checked as well, and are empty when there is nothing
 * to explain.
 */
#include "calc/HealthContext.h"

#include <gtest/gtest.h>

#include <string>

using namespace bmi::calc;

namespace {

TEST(WeightCategory, FollowsTheShownValueAtEveryBoundary) {
    // The category follows the value cut to one decimal: 24.99 is shown as 24.9 and stays healthy,
    // where rounding would make it 25.0 and overweight.
    const std::pair<double, WeightCategory> rows[] = {
        {18.4, WeightCategory::Underweight},
        {18.49999, WeightCategory::Underweight},
        {18.5, WeightCategory::HealthyWeight},
        {24.9, WeightCategory::HealthyWeight},
        {24.99, WeightCategory::HealthyWeight},
        {25.0, WeightCategory::Overweight},
        {29.9, WeightCategory::Overweight},
        {30.0, WeightCategory::ObesityClass1},
        {34.9, WeightCategory::ObesityClass1},
        {35.0, WeightCategory::ObesityClass2},
        {39.9, WeightCategory::ObesityClass2},
        {40.0, WeightCategory::ObesityClass3},
        {1409.0, WeightCategory::ObesityClass3},
        {0.0, WeightCategory::Underweight},
        // Weight 99999999999999999999 over height 1: more tenths than a 64-bit
        // integer holds.
        {calculateBmi("99999999999999999999", "1", Units::Imperial).bmi,
         WeightCategory::ObesityClass3},
        {1.7e308, WeightCategory::ObesityClass3},
    };
    // Comparing the names makes a mismatch print as words, but two categories sharing a name would
    // pass for one another.
    for (auto [bmi, category] : rows)
        EXPECT_EQ(categoryName(categoryOfShownBmi(bmi)), categoryName(category)) << bmi;
}

// std::to_string writes six decimals, enough for the steps of 0.1 taken below.
std::string shown(double weight, const char *height, Units units) {
    return calculateBmi(std::to_string(weight), height, units).caption;
}

TEST(HealthyWeightRange, BoundsCalculateBackToTheirBounds) {
    const std::pair<const char *, Units> rows[] = {
        {"65", Units::Imperial}, {"70.5", Units::Imperial}, {"48", Units::Imperial},
        {"175", Units::Metric},  {"160.2", Units::Metric},  {"190", Units::Metric},
    };
    // Both bounds must be tight to 0.1. At height 65 a weight of 110.9 shows 18.4 and 111.0 shows
    // 18.5, while 149.9 shows 24.9 and 150.0 shows 25.0.
    for (auto [height, units] : rows) {
        const auto range = healthyWeightRange(height, units);
        ASSERT_TRUE(range) << height;
        EXPECT_EQ(shown(range->lowest, height, units), "Your BMI: 18.5") << height;
        EXPECT_EQ(shown(range->lowest - 0.1, height, units), "Your BMI: 18.4") << height;
        EXPECT_EQ(shown(range->highest, height, units), "Your BMI: 24.9") << height;
        EXPECT_EQ(shown(range->highest + 0.1, height, units), "Your BMI: 25.0") << height;
    }
}

// A height of -5 must give no range either, although its square is positive.
TEST(HealthyWeightRange, NothingForHeightsThatDoNotCalculate) {
    // Huge heights once sent the search into an endless loop: their weights
    // have more digits than the text conversion keeps.
    for (const char *height : {"", "0", "-5", "abc", "1e300", "0.001", "1000000", "123456.7"})
        EXPECT_FALSE(healthyWeightRange(height, Units::Imperial)) << height;
}

TEST(BmiContext, NamesTheCategoryTheRangeInTheBoxUnitsAndWhoseAdultCategoriesTheyAre) {
    const BmiResult r = calculateBmi("70", "175", Units::Metric, ",");
    EXPECT_EQ(bmiContext(r, "175", Units::Metric, ","),
              "Healthy weight\n"
              "Healthy weight for this height: 56,6 to 76,4 kilograms\n"
              "These are the World Health Organization's categories for adults; children and "
              "teens are assessed by age- and sex-specific centiles.");
    // The height of 0 makes the calculation fail, and a failed result gets no text.
    EXPECT_EQ(bmiContext(calculateBmi("70", "0", Units::Metric), "0", Units::Metric), "");
    EXPECT_NE(bmiContext(calculateBmi("150", "65", Units::Imperial), "65", Units::Imperial)
                  .find(" pounds"),
              std::string::npos);
}

TEST(ThrZone, SixtyToEightyFivePercentOfTheMaximum) {
    struct Row {
        const char *age;
        bool present;
        int maximum, low, high;
    };
    // The maximum is 220 - age, and the bounds are 60 % and 85 % of it, rounded with halves to
    // even: age 30 gives 190, 114 and 161.5, so 162; age 50 gives 170, 102 and 144.5, so 144. Age
    // 219 leaves a maximum of 1, where 0.6 and 0.85 both round to 1. Age 220 leaves 0, and so no
    // zone.
    const Row rows[] = {
        {"30", true, 190, 114, 162}, {"50", true, 170, 102, 144}, {"45", true, 175, 105, 149},
        {"219", true, 1, 1, 1},      {"220", false, 0, 0, 0},     {"230", false, 0, 0, 0},
        {"abc", false, 0, 0, 0},     {"32989", false, 0, 0, 0},
    };
    for (const Row &r : rows) {
        const auto zone = thrZone(r.age);
        ASSERT_EQ(zone.has_value(), r.present) << r.age;
        // Rows without a zone carry zeros that are not compared.
        if (zone) {
            EXPECT_EQ(zone->maximum, r.maximum) << r.age;
            EXPECT_EQ(zone->low, r.low) << r.age;
            EXPECT_EQ(zone->high, r.high) << r.age;
        }
    }
    EXPECT_EQ(
        thrContext("30"),
        "Target zone: 114 to 162 beats per minute (60 % to 85 % of a maximum heart rate of 190)");
    EXPECT_EQ(thrContext("220"), "");
}

} // namespace
