/*
 * Translates the unit system to and from a text preference, with read and save sharing one key
 * path, value name and spelling.
 */
#include "settings/UnitChoice.h"

#include "settings/ModRegistry.h"
#include "settings/Preference.h"

#include <QString>

#include <variant>

namespace bmi::settings {

namespace {

const QString kKeyPath = QStringLiteral("Software\\Kelvane\\BMI");
const QString kValueName = QStringLiteral("Units");
constexpr auto kMetric = QLatin1String("Metric");
constexpr auto kImperial = QLatin1String("Inch");

} // namespace

UnitSystem UnitChoice::read() {
    const TaggedValue stored = readPreference(kKeyPath, kValueName);
    const auto *text = std::get_if<QString>(&stored);
    // The pointer is null when the stored value is not text, and the comparison is case-sensitive,
    // so "metric" reads as Imperial.
    return text && *text == kMetric ? UnitSystem::Metric : UnitSystem::Imperial;
}

bool UnitChoice::save(UnitSystem units) {
    return writePreference(kKeyPath, kValueName,
                           QString(units == UnitSystem::Metric ? kMetric : kImperial), kRegSz);
}

} // namespace bmi::settings
