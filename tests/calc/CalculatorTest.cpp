/*
 * Runs the BMI and THR calculations from input text to caption, and pins down which failure a bad
 * input gives. Both use a table with one parameterized test, where a row holds either a caption
 * with Failure::None or a failure with an empty caption. Further tests cover the decimal
 * separator, the rounding to 16 bits and the wording of the error message.
 */
#include "calc/Calculator.h"

#include <gtest/gtest.h>

#include <string>

using namespace bmi::calc;

namespace {

struct BmiCase {
    // Serves as the test's name, where a point is not allowed, hence 25_0 for 25.0.
    const char *name;
    const char *weight;
    const char *height;
    Units units;
    Failure failure;
    const char *caption;
};

const BmiCase kBmiCases[] = {
    {"Imperial150By65IsCutTo25_0", "150", "65", Units::Imperial, Failure::None, "Your BMI: 25.0"},
    {"Imperial160By65IsCutNotRounded", "160", "65", Units::Imperial, Failure::None,
     "Your BMI: 26.6"},
    {"Imperial40By20Gives70_4", "40", "20", Units::Imperial, Failure::None, "Your BMI: 70.4"},
    {"WholeResultIsKeptWhole", "200", "10", Units::Imperial, Failure::None, "Your BMI: 1409"},
    {"Metric70By175", "70", "175", Units::Metric, Failure::None, "Your BMI: 22.9"},
    {"ZeroWeightGivesZero", "0", "65", Units::Imperial, Failure::None, "Your BMI: 0"},
    {"ZeroHeightIsDivisionByZero", "150", "0", Units::Imperial, Failure::DivisionByZero, ""},
    {"ZeroByZeroIsOverflow", "0", "0", Units::Imperial, Failure::Overflow, ""},
    {"TwoDecimalPointsIsTypeMismatch", "150", "1.2.3", Units::Imperial, Failure::TypeMismatch, ""},
    {"EmptyWeightIsTypeMismatch", "", "65", Units::Imperial, Failure::TypeMismatch, ""},
    {"LonePointIsTypeMismatch", "150", ".", Units::Imperial, Failure::TypeMismatch, ""},
    {"WeightFailureWinsOverHeight", "", "1e999", Units::Imperial, Failure::TypeMismatch, ""},
    {"HeightOverflowWhenWeightIsFine", "150", "1e999", Units::Imperial, Failure::Overflow, ""},
    {"HugeWeightOverflowsTheProduct", "1e308", "1", Units::Imperial, Failure::Overflow, ""},
    {"HugeHeightOverflowsTheSquare", "1", "1e200", Units::Imperial, Failure::Overflow, ""},
    {"HugeQuotientOverflows", "1e300", "1e-10", Units::Imperial, Failure::Overflow, ""},
    {"MetricWeightConversionOverflows", "1e308", "1", Units::Metric, Failure::Overflow, ""},
    {"TinyResultIsWrittenWithoutExponent", "1", "1e10", Units::Imperial, Failure::None,
     "Your BMI: 0.0"},
    {"HugeResultIsWrittenWithoutExponent", "1e20", "1", Units::Imperial, Failure::None,
     "Your BMI: 70450000000000000000000"},
    {"SurroundingSpacesAreAccepted", " 150 ", "\t65", Units::Imperial, Failure::None,
     "Your BMI: 25.0"},
    {"DecimalInputsReadWithAPoint", "70.5", "175.5", Units::Metric, Failure::None,
     "Your BMI: 22.9"},
};

class BmiTable : public ::testing::TestWithParam<BmiCase> {};

TEST_P(BmiTable, GivesCaptionOrFailure) {
    const BmiCase &c = GetParam();
    const BmiResult r = calculateBmi(c.weight, c.height, c.units);
    EXPECT_EQ(r.failure, c.failure);
    // Compared on failure too, so a failed calculation must leave the caption empty.
    EXPECT_EQ(r.caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(Bmi, BmiTable, ::testing::ValuesIn(kBmiCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Bmi, CommaLocaleCutsAtItsOwnSeparator) {
    // The separator affects the caption alone: 26.679 becomes 26,6, and 1409 has no decimals to
    // separate.
    EXPECT_EQ(calculateBmi("160", "65", Units::Imperial, ",").caption, "Your BMI: 26,6");
    EXPECT_EQ(calculateBmi("200", "10", Units::Imperial, ",").caption, "Your BMI: 1409");
    // Input keeps "." as its decimal point whatever the locale.
    EXPECT_EQ(calculateBmi("70.5", "175.5", Units::Metric, ",").caption, "Your BMI: 22,9");
}

struct ThrCase {
    const char *name;
    const char *age;
    Failure failure;
    const char *caption;
};

// The rows agree with rounding 220 - age to a 16-bit integer, taking 75 % of it and rounding
// again, halves to even. Age 30 gives 190 and 142.5, so 142; age 34 gives 186 and 139.5, so 140.
// Age 29.5 shows the first rounding: 190.5 becomes 190 and ends at 142, while 75 % of 190.5 would
// round to 143. Age 32988 gives -32768, the lowest 16-bit value; one year more overflows, although
// 75 % of it would fit.
const ThrCase kThrCases[] = {
    {"Age30", "30", Failure::None, "Your THR: 142"},
    {"Age34RoundsHalfToEven", "34", Failure::None, "Your THR: 140"},
    {"Age50RoundsHalfToEven", "50", Failure::None, "Your THR: 128"},
    {"Age45", "45", Failure::None, "Your THR: 131"},
    {"Age220GivesZero", "220", Failure::None, "Your THR: 0"},
    {"Age230GivesNegative", "230", Failure::None, "Your THR: -8"},
    {"Age32988IsTheLastThatFits", "32988", Failure::None, "Your THR: -24576"},
    {"Age32989Overflows", "32989", Failure::Overflow, ""},
    {"HugeNegativeAgeOverflows", "-40000", Failure::Overflow, ""},
    {"LettersAreTypeMismatch", "abc", Failure::TypeMismatch, ""},
    {"EmptyIsTypeMismatch", "", Failure::TypeMismatch, ""},
    {"FractionalAgeRoundsTheMaximum", "29.5", Failure::None, "Your THR: 142"},
};

class ThrTable : public ::testing::TestWithParam<ThrCase> {};

TEST_P(ThrTable, GivesCaptionOrFailure) {
    const ThrCase &c = GetParam();
    const ThrResult r = calculateThr(c.age);
    EXPECT_EQ(r.failure, c.failure);
    EXPECT_EQ(r.caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(Thr, ThrTable, ::testing::ValuesIn(kThrCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RoundToInt16, HalvesGoToTheEvenNeighbour) {
    // Ties at the limits follow the same rule: -32768.5 becomes -32768 and fits, while 32767.5
    // below becomes 32768 and overflows.
    const std::pair<double, int> rows[] = {
        {142.5, 142}, {139.5, 140}, {127.5, 128}, {-8.5, -8},       {-9.5, -10},
        {0.5, 0},     {1.5, 2},     {2.4999, 2},  {32767.4, 32767}, {-32768.5, -32768}};
    for (auto [in, out] : rows) {
        const Int16Result r = roundToInt16(in);
        EXPECT_EQ(r.failure, Failure::None) << in;
        EXPECT_EQ(r.value, out) << in;
    }
    EXPECT_EQ(roundToInt16(32767.5).failure, Failure::Overflow);
    EXPECT_EQ(roundToInt16(-32769).failure, Failure::Overflow);
}

TEST(ErrorText, DescriptionIsFollowedDirectlyByTheFixedEnding) {
    EXPECT_EQ(errorText(Failure::TypeMismatch),
              "Type mismatch, Please enter different Information.");
    EXPECT_EQ(errorText(Failure::Overflow), "Overflow, Please enter different Information.");
    EXPECT_EQ(errorText(Failure::DivisionByZero),
              "Division by zero, Please enter different Information.");
    EXPECT_EQ(kErrorTitle, "Kelvane Inc. BMI & THR Calculator");
}

} // namespace
