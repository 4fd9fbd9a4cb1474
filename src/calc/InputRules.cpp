/*
 * Decides from plain values which key presses reach a box and which calculation Enter starts.
 * boxKeyAction turns a press into characters through typedCharacters and puts them to
 * acceptsCharacter one by one. EnterRelease keeps one flag between calls, linking a press to the
 * release that may act on it.
 */
#include "calc/InputRules.h"

namespace bmi::calc {

bool acceptsCharacter(Box box, char32_t ch) {
    if (ch == kBackspace)
        return true;
    const std::u32string_view allowed = box == Box::Age ? kAgeChars : kWeightHeightChars;
    return allowed.find(ch) != std::u32string_view::npos;
}

std::u32string typedCharacters(const KeyPress &press) {
    const bool control = press.control && !press.alt;
    switch (press.key) {
    case Key::Enter:
        return {kCarriageReturn};
    case Key::Backspace:
        return {control ? kDelete : kBackspace};
    case Key::Letter:
        if (control && press.letter >= U'A' && press.letter <= U'Z')
            return {static_cast<char32_t>(press.letter - U'A' + 1)};
        break;
    case Key::Delete:
    case Key::Tab:
    case Key::Other:
        break;
    }
    return std::u32string(press.text);
}

KeyAction boxKeyAction(Box box, const KeyPress &press) {
    if (press.key == Key::Delete || press.key == Key::Tab)
        return KeyAction::Pass;
    // No characters means no objection, so arrow keys pass. Ctrl+V becomes character 22, which
    // neither set holds, and is discarded.
    for (char32_t ch : typedCharacters(press)) {
        if (!acceptsCharacter(box, ch))
            return KeyAction::Discard;
    }
    return KeyAction::Pass;
}

EnterAction enterAction(Focus focus, bool bmiEnabled, bool thrEnabled) {
    if ((focus == Focus::Weight || focus == Focus::Height) && bmiEnabled)
        return EnterAction::CalculateBmi;
    if (focus == Focus::Age && thrEnabled)
        return EnterAction::CalculateThr;
    return EnterAction::None;
}

bool EnterRelease::released(bool autoRepeat) {
    // A repeated release leaves the flag set, so the real release at the end of a held key still
    // acts.
    if (autoRepeat || !m_armed)
        return false;
    // Cleared before acting, so one press yields at most one calculation.
    m_armed = false;
    return true;
}

} // namespace bmi::calc
