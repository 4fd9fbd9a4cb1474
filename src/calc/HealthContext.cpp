#include "calc/HealthContext.h"

#include <cmath>

namespace bmi::calc {

namespace {

// The shown BMI in tenths, read back from the same text the caption is cut
// from, so the category follows the caption digit for digit. It stays a
// double: a caption such as 70450000000000000000000 has more tenths than any
// integer type holds, while the category bounds are small whole numbers that
// a double compares exactly.
double shownTenths(double bmi) {
    const std::string cut = cutAfterFirstDecimal(formatNumber(bmi, "."), ".");
    const ParsedNumber n = parseNumber(cut);
    return std::round(n.value * 10.0);
}

double shownTenthsFor(double weight, std::string_view heightText, Units units) {
    const BmiResult r = calculateBmi(formatNumber(weight, "."), heightText, units, ".");
    if (!r.ok())
        return -1;
    return shownTenths(r.bmi);
}

constexpr double kHealthyLow = 185.0;  // 18.5
constexpr double kHealthyHigh = 249.0; // 24.9

std::string oneDecimal(double value, std::string_view separator) {
    const long long tenths = std::llround(value * 10.0);
    std::string text = std::to_string(tenths / 10);
    text += separator;
    text += std::to_string(std::llabs(tenths % 10));
    return text;
}

} // namespace

std::string_view categoryName(WeightCategory category) {
    switch (category) {
    case WeightCategory::Underweight:
        return "Underweight";
    case WeightCategory::HealthyWeight:
        return "Healthy weight";
    case WeightCategory::Overweight:
        return "Overweight";
    case WeightCategory::ObesityClass1:
        return "Obesity class I";
    case WeightCategory::ObesityClass2:
        return "Obesity class II";
    case WeightCategory::ObesityClass3:
        return "Obesity class III";
    }
    return {};
}

WeightCategory categoryOfShownBmi(double bmi) {
    const double tenths = shownTenths(bmi);
    if (tenths < 185.0)
        return WeightCategory::Underweight;
    if (tenths < 250.0)
        return WeightCategory::HealthyWeight;
    if (tenths < 300.0)
        return WeightCategory::Overweight;
    if (tenths < 350.0)
        return WeightCategory::ObesityClass1;
    if (tenths < 400.0)
        return WeightCategory::ObesityClass2;
    return WeightCategory::ObesityClass3;
}

std::optional<WeightRange> healthyWeightRange(std::string_view heightText, Units units) {
    const ParsedNumber height = parseNumber(heightText);
    if (!height.ok() || height.value <= 0.0)
        return std::nullopt;
    // The program's own formula turned round: weight = BMI x height^2 / 704.5,
    // with the metric conversions undone.
    const double inches =
        units == Units::Metric ? height.value / kCentimetresPerInch : height.value;
    const double perBmi =
        inches * inches / kBmiFactor / (units == Units::Metric ? kPoundsPerKilogram : 1.0);
    // Beyond a million units of weight the tenths no longer survive the
    // conversion to text; no real height gets near it.
    if (!std::isfinite(perBmi) || perBmi <= 0.0 || perBmi * 25.0 > 1e6)
        return std::nullopt;

    // Start near the exact bounds and step by a tenth until the calculation
    // itself agrees: the lightest weight showing 18.5, the heaviest showing
    // 24.9. A few steps always settle it; the cap only guards the loop.
    const auto step = [](double w, int tenths) { return std::round(w * 10.0 + tenths) / 10.0; };
    const auto shows = [&](double w) { return shownTenthsFor(w, heightText, units); };
    constexpr int kMaxSteps = 50;
    int steps = 0;
    double low = std::floor(kHealthyLow / 10.0 * perBmi * 10.0) / 10.0;
    while (low > 0.0 && shows(low) >= kHealthyLow && ++steps < kMaxSteps)
        low = step(low, -1);
    while (shows(low) < kHealthyLow && ++steps < kMaxSteps)
        low = step(low, +1);
    double high = std::ceil(25.0 * perBmi * 10.0) / 10.0;
    while (shows(high) <= kHealthyHigh && ++steps < kMaxSteps)
        high = step(high, +1);
    while (shows(high) > kHealthyHigh && high > low && ++steps < kMaxSteps)
        high = step(high, -1);

    const auto healthy = [&](double w) {
        const double t = shownTenthsFor(w, heightText, units);
        return t >= kHealthyLow && t <= kHealthyHigh;
    };
    if (high < low || !healthy(low) || !healthy(high))
        return std::nullopt;
    return WeightRange{low, high};
}

std::string bmiContext(const BmiResult &result, std::string_view heightText, Units units,
                       std::string_view decimalSeparator) {
    if (!result.ok())
        return {};
    std::string text(categoryName(categoryOfShownBmi(result.bmi)));
    if (const auto range = healthyWeightRange(heightText, units)) {
        text += "\nHealthy weight for this height: ";
        text += oneDecimal(range->lowest, decimalSeparator);
        text += " to ";
        text += oneDecimal(range->highest, decimalSeparator);
        text += units == Units::Metric ? " kilograms" : " pounds";
    }
    text += "\nThese are the World Health Organization's categories for adults; children and "
            "teens are assessed by age- and sex-specific centiles.";
    return text;
}

std::optional<ThrZone> thrZone(std::string_view ageText) {
    const ParsedNumber age = parseNumber(ageText);
    if (!age.ok())
        return std::nullopt;
    const Int16Result maximum = roundToInt16(kThrBase - age.value);
    if (maximum.failure != Failure::None || maximum.value <= 0)
        return std::nullopt;
    const Int16Result low = roundToInt16(maximum.value * (kThrZoneLowPercent / 100.0));
    const Int16Result high = roundToInt16(maximum.value * (kThrZoneHighPercent / 100.0));
    return ThrZone{maximum.value, low.value, high.value};
}

std::string thrContext(std::string_view ageText) {
    const auto zone = thrZone(ageText);
    if (!zone)
        return {};
    return "Target zone: " + std::to_string(zone->low) + " to " + std::to_string(zone->high) +
           " beats per minute (" + std::to_string(kThrZoneLowPercent) + " % to " +
           std::to_string(kThrZoneHighPercent) + " % of a maximum heart rate of " +
           std::to_string(zone->maximum) + ")";
}

} // namespace bmi::calc
