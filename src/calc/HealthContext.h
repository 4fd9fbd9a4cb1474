#pragma once

#include "calc/Calculator.h"

#include <optional>
#include <string>
#include <string_view>

namespace bmi::calc {

// What a result means, shown beside the captions without changing them: the
// World Health Organization's adult weight category of the BMI shown (healthy
// from 18.5 to 24.9), the healthy weight range for the entered height, and
// the usual training zone around the THR.

enum class WeightCategory {
    Underweight,
    HealthyWeight,
    Overweight,
    ObesityClass1,
    ObesityClass2,
    ObesityClass3,
};

std::string_view categoryName(WeightCategory category);

// The category of a BMI as the caption shows it (cut to one decimal), so the
// words never disagree with the number: 24.99 shows 24.9 and is healthy.
WeightCategory categoryOfShownBmi(double bmi);

struct WeightRange {
    double lowest = 0.0; // one decimal, in the units of the weight box
    double highest = 0.0;
};

// The one-decimal weights, in the box's units, from the lightest whose shown
// BMI is 18.5 to the heaviest whose shown BMI is 24.9, for the given height
// text. Nothing for a height that does not calculate or gives no such weight.
std::optional<WeightRange> healthyWeightRange(std::string_view heightText, Units units);

// The tool tip of the BMI result: the category, the healthy range where
// the height gives one, and a last line naming whose categories they are and
// that they are for adults. Empty when `bmi` did not calculate.
std::string bmiContext(const BmiResult &result, std::string_view heightText, Units units,
                       std::string_view decimalSeparator = ".");

// The training zone as a share of the maximum heart rate: the range the
// description window gives, so the tool tip and that window say the same.
inline constexpr int kThrZoneLowPercent = 60;
inline constexpr int kThrZoneHighPercent = 85;

struct ThrZone {
    std::int16_t maximum = 0;
    std::int16_t low = 0;  // kThrZoneLowPercent of the maximum
    std::int16_t high = 0; // kThrZoneHighPercent of the maximum
};

// The 60 % to 85 % zone of the maximum (220 minus the age), rounded as the THR
// is. Nothing for an age that does not calculate or gives a maximum of 0 or
// less.
std::optional<ThrZone> thrZone(std::string_view ageText);

// The tool tip of the THR result; empty when there is no zone.
std::string thrContext(std::string_view ageText);

} // namespace bmi::calc
