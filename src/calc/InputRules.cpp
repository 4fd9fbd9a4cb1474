#include "calc/InputRules.h"

namespace bmi::calc {

bool acceptsCharacter(Box box, char32_t ch) {
    if (ch == kBackspace)
        return true;
    const std::u32string_view allowed = box == Box::Age ? kAgeChars : kWeightHeightChars;
    return allowed.find(ch) != std::u32string_view::npos;
}

EnterAction enterAction(Focus focus, bool bmiEnabled, bool thrEnabled) {
    if ((focus == Focus::Weight || focus == Focus::Height) && bmiEnabled)
        return EnterAction::CalculateBmi;
    if (focus == Focus::Age && thrEnabled)
        return EnterAction::CalculateThr;
    return EnterAction::None;
}

} // namespace bmi::calc
