/*
 * Turns the texts of the input boxes into a BMI or a THR with its caption, or into the failure
 * that stopped the calculation. Both calculations parse their texts first and return at the first
 * failure, with a zero value and an empty caption. The BMI formula works in pounds and inches, so
 * metric input is converted before it; the THR is rounded to 16 bits after each of its two steps.
 */
#include "calc/Calculator.h"

#include <cmath>

namespace bmi::calc {

namespace {
bool isFinite(double v) {
    return std::isfinite(v);
}
} // namespace

Int16Result roundToInt16(double value) {
    if (!std::isfinite(value))
        return {0, Failure::Overflow};
    // Halves go to the even neighbour: 142.5 -> 142, 139.5 -> 140. Done by
    // hand rather than through the floating-point rounding mode.
    double rounded = std::round(value);
    // std::round takes halves away from zero, so 142.5 first becomes 143; halving to 71.25,
    // rounding to 71 and doubling gives 142.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        rounded = 2.0 * std::round(value / 2.0);
    // Tested after rounding, so 32767.4 still fits while 32767.5 becomes 32768 and fails. The cast
    // below would be undefined outside this range.
    if (rounded < -32768.0 || rounded > 32767.0)
        return {0, Failure::Overflow};
    return {static_cast<std::int16_t>(rounded), Failure::None};
}

BmiResult calculateBmi(std::string_view weightText, std::string_view heightText, Units units,
                       std::string_view decimalSeparator) {
    const ParsedNumber weight = parseNumber(weightText);
    if (!weight.ok())
        return {weight.failure, 0.0, {}};
    const ParsedNumber height = parseNumber(heightText);
    if (!height.ok())
        return {height.failure, 0.0, {}};

    double w = weight.value;
    double h = height.value;
    if (units == Units::Metric) {
        w = w * kPoundsPerKilogram;
        if (!isFinite(w))
            return {Failure::Overflow, 0.0, {}};
        h = h / kCentimetresPerInch;
    }

    const double product = w * kBmiFactor;
    if (!isFinite(product))
        return {Failure::Overflow, 0.0, {}};
    const double square = h * h;
    if (!isFinite(square))
        return {Failure::Overflow, 0.0, {}};
    // Zero over zero counts as Overflow, not DivisionByZero. A height such as 1e-200 also ends
    // here, because its square underflows to 0.
    if (square == 0.0)
        return {product == 0.0 ? Failure::Overflow : Failure::DivisionByZero, 0.0, {}};
    const double bmi = product / square;
    if (!isFinite(bmi))
        return {Failure::Overflow, 0.0, {}};

    std::string caption(kBmiPrefix);
    // Cut, not rounded: 180 pounds at 70 inches gives 25.8795..., shown as 25.8.
    caption += cutAfterFirstDecimal(formatNumber(bmi, decimalSeparator), decimalSeparator);
    return {Failure::None, bmi, std::move(caption)};
}

ThrResult calculateThr(std::string_view ageText) {
    const ParsedNumber age = parseNumber(ageText);
    if (!age.ok())
        return {age.failure, 0, {}};
    const Int16Result maximum = roundToInt16(kThrBase - age.value);
    if (maximum.failure != Failure::None)
        return {maximum.failure, 0, {}};
    // Starts from the rounded maximum: age 30 gives 190, then 142.5, then 142. An age above 220
    // can give a negative result without failing.
    const Int16Result target = roundToInt16(maximum.value * kThrShare);
    if (target.failure != Failure::None)
        return {target.failure, 0, {}};
    std::string caption(kThrPrefix);
    caption += std::to_string(target.value);
    return {Failure::None, target.value, std::move(caption)};
}

std::string errorText(Failure failure) {
    std::string text(failureDescription(failure));
    text += kErrorSuffix;
    return text;
}

} // namespace bmi::calc
