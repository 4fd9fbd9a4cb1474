/*
 * Tests the three text steps around a calculation: parsing what was typed, writing a double in
 * plain decimal form, and cutting that text after one decimal. Parsing ends in a finite value, a
 * type mismatch or an overflow, and very long or random input must not break that.
 */
#include "calc/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace bmi::calc;

namespace {

TEST(ParseNumber, AcceptsPlainDecimalsAndDocumentedExtras) {
    // A number too small for a double, such as 1e-400, is accepted as zero, while one too large is
    // an overflow. The comparison treats 0.0 and -0.0 as equal, so the last row does not test the
    // sign.
    const std::pair<const char *, double> rows[] = {
        {"0", 0.0},      {"70", 70.0},   {"70.5", 70.5},   {".5", 0.5},     {"5.", 5.0},
        {"007", 7.0},    {" 12 ", 12.0}, {"\t3\t", 3.0},   {"+4", 4.0},     {"-4.25", -4.25},
        {"1e3", 1000.0}, {"1E-2", 0.01}, {"2.5e+1", 25.0}, {"1e-400", 0.0}, {"-0", 0.0},
    };
    for (auto [text, value] : rows) {
        const ParsedNumber n = parseNumber(text);
        EXPECT_TRUE(n.ok()) << text;
        EXPECT_DOUBLE_EQ(n.value, value) << text;
    }
}

// The standard strtod would read inf, nan and 0x10, but here they must be refused. So must 1,5, as
// input takes the point as its decimal sign.
TEST(ParseNumber, RejectsWhatIsNotANumber) {
    for (const char *text :
         {"",    " ",   ".",   "1.2.3", "abc", "12a", "1,5", "1 000", "e5",       "1e",
          "1e+", "inf", "nan", "0x10",  "--1", "+-1", "1-",  "\x01",  "\xc3\xa9", "5%"}) {
        EXPECT_EQ(parseNumber(text).failure, Failure::TypeMismatch) << text;
    }
}

TEST(ParseNumber, OverflowBeyondTheDoubleRange) {
    for (const char *text : {"1e309", "-1e309", "1e99999999999999999999"})
        EXPECT_EQ(parseNumber(text).failure, Failure::Overflow) << text;
    EXPECT_EQ(parseNumber(std::string(400, '9')).failure, Failure::Overflow);
    EXPECT_TRUE(parseNumber("0." + std::string(400, '0') + "1").ok());
}

TEST(ParseNumber, SurvivesAMegabyteOfPastedText) {
    EXPECT_EQ(parseNumber(std::string(1 << 20, '7')).failure, Failure::Overflow);
    EXPECT_EQ(parseNumber(std::string(1 << 20, 'x')).failure, Failure::TypeMismatch);
    std::string digits = "1." + std::string(1 << 20, '5');
    EXPECT_TRUE(parseNumber(digits).ok());
    // The fixed seed gives the same 2000 strings of 0 to 39 bytes on each run, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string junk(rng() % 40, '\0');
        for (char &c : junk)
            c = static_cast<char>(rng());
        const ParsedNumber n = parseNumber(junk);
        if (n.ok()) {
            EXPECT_TRUE(std::isfinite(n.value));
        }
    }
}

TEST(FormatNumber, GeneralFormWithFifteenSignificantDigits) {
    // Zeros stand in place of an exponent: 123456789012345678 becomes 123456789012346000.
    // 99.99999999999999 has sixteen digits and rounds up to 100, and negative zero loses its sign.
    const std::pair<double, const char *> rows[] = {
        {25.011834319526628, "25.0118343195266"},
        {70.45, "70.45"},
        {1409.0, "1409"},
        {0.0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {-12.25, "-12.25"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345678.0, "123456789012346000"},
        {1e-7, "0.0000001"},
        {99.99999999999999, "100"},
    };
    for (auto [value, text] : rows)
        EXPECT_EQ(formatNumber(value), text) << value;
}

TEST(FormatNumber, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(formatNumber(70.45, ","), "70,45");
    EXPECT_EQ(formatNumber(1409.0, ","), "1409");
}

TEST(CutAfterFirstDecimal, TruncatesAfterOneDigit) {
    // The cut works on the text, not the value: 26.67 with a comma as separator contains no comma
    // and stays as it is.
    const std::tuple<const char *, const char *, const char *> rows[] = {
        {"26.6792899408284", ".", "26.6"},
        {"70.45", ".", "70.4"},
        {"25.0118343195266", ".", "25.0"},
        {"1409", ".", "1409"},
        {"26,67", ",", "26,6"},
        {"26.67", ",", "26.67"},
        {"5.", ".", "5."},
        {"", ".", ""},
    };
    for (auto [in, sep, out] : rows)
        EXPECT_EQ(cutAfterFirstDecimal(in, sep), out) << in;
}

} // namespace
