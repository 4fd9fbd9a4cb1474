#pragma once

#include <string_view>

namespace bmi::calc {

// What may be typed into the three boxes, when each "Calculate" may run, and
// which calculation the Enter key starts. No window code: the main window
// asks these functions and acts on the answer.

enum class Box { Weight, Height, Age };

inline constexpr std::u32string_view kWeightHeightChars = U"0123456789.";
inline constexpr std::u32string_view kAgeChars = U"0123456789";
inline constexpr char32_t kBackspace = 8;

// Backspace passes; otherwise only the box's own characters, compared exactly.
// Control characters (Enter, Escape, Ctrl+letter) are discarded.
bool acceptsCharacter(Box box, char32_t ch);

// The enabled states the timer ticks set. A text of spaces or of "." alone
// counts as text.
inline bool bmiReady(bool weightEmpty, bool heightEmpty) {
    return !weightEmpty && !heightEmpty;
}
inline bool thrReady(bool ageEmpty) {
    return !ageEmpty;
}

enum class Focus { Weight, Height, Age, Other };
enum class EnterAction { None, CalculateBmi, CalculateThr };

// Decided by which control holds the focus, never by the boxes' contents.
EnterAction enterAction(Focus focus, bool bmiEnabled, bool thrEnabled);

} // namespace bmi::calc
