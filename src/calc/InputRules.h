#pragma once

#include <string>
#include <string_view>

namespace bmi::calc {

// What may be typed into the three boxes, which key presses reach them, when
// each "Calculate" may run, and which calculation the Enter key starts, on
// its release. No window code: the main window's key filter describes each
// key in these terms, asks these functions and acts on the answer.

enum class Box { Weight, Height, Age };

inline constexpr std::u32string_view kWeightHeightChars = U"0123456789.";
inline constexpr std::u32string_view kAgeChars = U"0123456789";
inline constexpr char32_t kBackspace = 8;
inline constexpr char32_t kCarriageReturn = 13;
inline constexpr char32_t kDelete = 0x7F;

// Backspace passes; otherwise only the box's own characters, compared exactly.
// Control characters (Enter, Escape, Ctrl+letter) are discarded.
bool acceptsCharacter(Box box, char32_t ch);

// A key press, as much of it as the boxes' rules look at. The toolkit's key
// codes stay with the filter that fills this in.
enum class Key {
    Enter,     // either Enter key
    Backspace, // told by its key: its text differs between platforms
    Delete,    // the editing key, which makes no character
    Tab,       // Tab and Shift+Tab, which move the focus
    Letter,    // A to Z, see `letter`
    Other,
};
struct KeyPress {
    Key key = Key::Other;
    char32_t letter = 0; // 'A' to 'Z' when key is Letter
    bool control = false;
    bool alt = false;
    std::u32string_view text; // the characters the toolkit says it types
};

// The characters a press types into a box, as Windows makes them: Enter is a
// carriage return, Ctrl+letter the control character of that letter (Ctrl+A
// is 1), Ctrl+Backspace DEL; Backspace alone is its own character whatever
// text the platform gives it; otherwise the press's text. Ctrl with Alt is
// AltGr on Windows, which types the key's own text.
std::u32string typedCharacters(const KeyPress &press);

enum class KeyAction {
    Pass,    // the box handles the key as usual
    Discard, // the box never sees it
};

// Whether a press reaches the box: Delete and the focus keys keep their usual
// effect, as does any key that types nothing (arrows, Home, End); a press
// that types a character the box does not take is discarded whole.
KeyAction boxKeyAction(Box box, const KeyPress &press);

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

// Enter acts on its release, and only on a release whose press reached the
// window as well and was not spent on a push button: a message box closes
// on the press, a push button is pressed by it, and the release that then
// lands in the window must not run a calculation too. Losing the activation
// forgets a press, as its release goes elsewhere.
class EnterRelease {
public:
    void pressed(bool onPushButton) { m_armed = !onPushButton; }
    // True when this release acts (enterAction says how); a key's repeated
    // releases while it is held never do.
    bool released(bool autoRepeat);
    void deactivated() { m_armed = false; }

private:
    bool m_armed = false;
};

} // namespace bmi::calc
