#pragma once

namespace bmi::settings {

// The two unit systems, as the store knows them. The store keeps its own
// pair rather than the calculator's: it holds a person's choice and knows
// nothing of calculations, and the calculator knows nothing of stores.
enum class UnitSystem { Imperial, Metric };

// The one saved setting: the unit system a person chose last, kept as the
// text "Metric" or "Inch" under Software\Kelvane\BMI, value "Units", in the
// per-machine store or in the per-user one where that is refused
// (settings/Preference.h). It reads and writes only when asked; it shows
// nothing and decides nothing about when to save.
class UnitChoice {
public:
    // The stored choice: only the exact text "Metric" is metric; no value, an
    // unreadable one, a number or any other text is imperial. Reading writes
    // nothing, so a value that could not be read this time (another copy
    // writing, a passing error) is never overwritten by the default.
    static UnitSystem read();
    // Saves the choice; true when it is the choice the next read returns
    // (writePreference).
    static bool save(UnitSystem units);
};

} // namespace bmi::settings
