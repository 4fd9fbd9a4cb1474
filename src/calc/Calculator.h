#pragma once

#include "calc/NumberText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bmi::calc {

// The BMI and THR calculations, pure functions of the box texts and the unit
// mode. They know nothing of windows: the main window hands in the texts and
// shows the caption or the error box that comes back.

enum class Units { Imperial, Metric };

inline constexpr double kPoundsPerKilogram = 2.2046;
inline constexpr double kCentimetresPerInch = 2.54;
inline constexpr double kBmiFactor = 704.5;
inline constexpr double kThrBase = 220.0;
inline constexpr double kThrShare = 0.75;

inline constexpr std::string_view kBmiPrefix = "Your BMI: ";
inline constexpr std::string_view kThrPrefix = "Your THR: ";
inline constexpr std::string_view kErrorSuffix = ", Please enter different Information.";
inline constexpr std::string_view kErrorTitle = "Kelvane Inc. BMI & THR Calculator";

struct BmiResult {
    Failure failure = Failure::None;
    double bmi = 0.0;    // the value before conversion to text
    std::string caption; // "Your BMI: " + the cut text, when ok
    bool ok() const { return failure == Failure::None; }
};

struct ThrResult {
    Failure failure = Failure::None;
    std::int16_t thr = 0;
    std::string caption; // "Your THR: " + the integer, when ok
    bool ok() const { return failure == Failure::None; }
};

// The weight is converted first, so when both texts are bad the weight's
// failure is the one reported.
BmiResult calculateBmi(std::string_view weightText, std::string_view heightText, Units units,
                       std::string_view decimalSeparator = ".");

ThrResult calculateThr(std::string_view ageText);

// Rounds to the nearest integer, halves to the even neighbour, into the signed
// 16-bit range; Overflow outside it.
struct Int16Result {
    std::int16_t value = 0;
    Failure failure = Failure::None;
};
Int16Result roundToInt16(double value);

// The error box text: the failure's description directly followed by the
// fixed ending.
std::string errorText(Failure failure);

} // namespace bmi::calc
