#pragma once

#include <string>
#include <string_view>

namespace bmi::calc {

// Failures of the calculations, numbered and worded as the run-time errors
// that begin the calculator's error box.
enum class Failure {
    None = 0,
    Overflow = 6,
    DivisionByZero = 11,
    TypeMismatch = 13,
};

// "Type mismatch", "Overflow", "Division by zero"; empty for None.
std::string_view failureDescription(Failure failure);

struct ParsedNumber {
    double value = 0.0;
    Failure failure = Failure::None;
    bool ok() const { return failure == Failure::None; }
};

// Reads a plain decimal number. "." is the decimal point in every locale,
// because it is the only separator the input boxes admit.
//
// Accepted: optional spaces or tabs around the number, an optional sign, digits
// with at most one ".", at least one digit, and an optional exponent
// ("e" or "E", optional sign, digits). Anything else, the empty text included,
// is a type mismatch; a number beyond the double range is an overflow, and one
// too small to represent reads as 0. Runs in time linear in the text.
ParsedNumber parseNumber(std::string_view text);

// The general conversion of a double to text: at most 15 significant digits,
// no trailing zeros and no trailing separator, "0" before the separator of
// values below 1, no thousands separators, never an exponent (very large and
// very small values are written out in full, so the one-decimal cut can never
// land inside an exponent form). Negative zero is written "0".
std::string formatNumber(double value, std::string_view decimalSeparator = ".");

// Keeps the text up to and including the first character after the first
// decimal separator; a text without separator is kept whole. Truncates.
std::string cutAfterFirstDecimal(std::string_view text, std::string_view decimalSeparator = ".");

} // namespace bmi::calc
