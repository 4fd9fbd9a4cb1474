/*
 * Converts between text and double for the calculations, independently of the system's locale.
 * Parsing has two stages: scan checks the shape of the whole text, then std::from_chars computes
 * the value, and the shape serves again to tell overflow from underflow. Formatting takes 15
 * significant digits in scientific form and lays them out without an exponent, which is the form
 * cutAfterFirstDecimal can shorten by position.
 */
#include "calc/NumberText.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace bmi::calc {

std::string_view failureDescription(Failure failure) {
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::Overflow:
        return "Overflow";
    case Failure::DivisionByZero:
        return "Division by zero";
    case Failure::TypeMismatch:
        return "Type mismatch";
    }
    return {};
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The shape of an accepted number, found in one pass.
struct Shape {
    bool valid = false;
    std::size_t mantissaEnd = 0; // index after the mantissa
    std::size_t pointPos = std::string_view::npos;
    std::int64_t exponent = 0; // saturated, for telling overflow from underflow
};

Shape scan(std::string_view s) {
    Shape shape;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    bool anyDigit = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            anyDigit = true;
        } else if (s[i] == '.' && shape.pointPos == std::string_view::npos) {
            shape.pointPos = i;
        } else {
            // A second point also stops here: "1.2.3" ends its mantissa at index 3 and then fails
            // the full-length test at the end.
            break;
        }
    }
    // Refuses a lone sign or point as well as the empty text.
    if (!anyDigit)
        return shape;
    shape.mantissaEnd = i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        bool expDigit = false;
        constexpr std::int64_t cap = 1'000'000'000;
        for (; i < s.size() && isDigit(s[i]); ++i) {
            expDigit = true;
            // Growth stops once the cap is reached, so the value stays below 10^10 and cannot
            // overflow, while the loop still consumes the remaining digits.
            if (shape.exponent < cap)
                shape.exponent = shape.exponent * 10 + (s[i] - '0');
        }
        if (!expDigit)
            return shape;
        if (negative)
            shape.exponent = -shape.exponent;
    }
    // Leftover characters make the number invalid, so "12kg" is refused instead of being read as
    // 12.
    shape.valid = i == s.size();
    return shape;
}

// Decimal exponent of the first non-zero digit of a number that the parser
// found out of range: positive means too large, otherwise too small.
bool isTooLarge(std::string_view s, const Shape &shape) {
    // Needs a valid shape, which guarantees at least one character here.
    std::size_t start = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    std::size_t intEnd =
        shape.pointPos == std::string_view::npos ? shape.mantissaEnd : shape.pointPos;
    std::int64_t magnitude = 0;
    bool found = false;
    for (std::size_t i = start; i < intEnd; ++i) {
        if (s[i] != '0') {
            // For "1234" the first digit gives 4 - 0 - 1 = 3, as in 1.234e3.
            magnitude = static_cast<std::int64_t>(intEnd - i) - 1;
            found = true;
            break;
        }
    }
    if (!found && shape.pointPos != std::string_view::npos) {
        for (std::size_t i = shape.pointPos + 1; i < shape.mantissaEnd; ++i) {
            if (s[i] != '0') {
                // For "0.05" the point is at index 1 and the 5 at index 3, which gives -2.
                magnitude = -static_cast<std::int64_t>(i - shape.pointPos);
                break;
            }
        }
    }
    // The sign is enough because numbers outside the double range lie hundreds of powers of ten
    // from 1: "0.001e400" gives 397, "1000e-400" gives -397.
    return magnitude + shape.exponent > 0;
}

} // namespace

ParsedNumber parseNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    // Checked before from_chars, which would also take words such as "inf" and "nan". A valid
    // shape also means the text is not empty, as the front() calls below require.
    const Shape shape = scan(text);
    if (!shape.valid)
        return {0.0, Failure::TypeMismatch};

    const bool negative = text.front() == '-';
    // from_chars takes no leading "+"; the sign is applied afterwards.
    std::string_view digits = text;
    if (digits.front() == '+' || digits.front() == '-')
        digits.remove_prefix(1);

    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                           std::chars_format::general);
    // from_chars reports both ends of the range with this one code, so the shape has to decide
    // which it was.
    if (ec == std::errc::result_out_of_range) {
        if (isTooLarge(text, shape))
            return {0.0, Failure::Overflow};
        value = 0.0;
    } else if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        return {0.0, Failure::TypeMismatch};
    }
    return {negative ? -value : value, Failure::None};
}

std::string formatNumber(double value, std::string_view decimalSeparator) {
    // The second test is true for NaN alone, which is therefore written as "0" too.
    if (value == 0.0 || value != value)
        return "0";
    if (value == std::numeric_limits<double>::infinity() ||
        value == -std::numeric_limits<double>::infinity())
        return value > 0 ? "Infinity" : "-Infinity";

    // 15 significant digits, correctly rounded: d.dddddddddddddde[+-]x
    char buf[64];
    // One digit before the point and 14 after it make the 15.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    std::string out;
    if (sci.front() == '-') {
        out.push_back('-');
        sci.remove_prefix(1);
    }
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (isDigit(c))
            digits.push_back(c);
    // At least one digit stays, so 100 is reduced to "1" with exponent 2.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    // from_chars accepts a minus but no plus, so "e+" is skipped whole and "e-" only up to its
    // sign.
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(),
                    exponent);

    if (exponent >= 0) {
        const auto intDigits = static_cast<std::size_t>(exponent) + 1;
        // 1500 has digits "15" and exponent 3, so two zeros fill the four integer places. 25.5 has
        // "255" and exponent 1, so the separator goes after two digits.
        if (digits.size() <= intDigits) {
            out += digits;
            out.append(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits);
            out += decimalSeparator;
            out += digits.substr(intDigits);
        }
    } else {
        out += '0';
        out += decimalSeparator;
        // 0.05 has digit "5" and exponent -2, so one zero goes between the separator and the
        // digit.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

std::string cutAfterFirstDecimal(std::string_view text, std::string_view decimalSeparator) {
    // An empty separator would be found at position 0 and cut the text to one character.
    if (decimalSeparator.empty())
        return std::string(text);
    const std::size_t pos = text.find(decimalSeparator);
    if (pos == std::string_view::npos)
        return std::string(text);
    // The separator's own length counts: "25.87" has it at 2, so the end is 4 and "25.8" remains.
    const std::size_t end = pos + decimalSeparator.size() + 1;
    return std::string(text.substr(0, end < text.size() ? end : text.size()));
}

} // namespace bmi::calc
