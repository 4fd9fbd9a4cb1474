/*
 * Checks which keys reach the weight, height and age boxes, and when Enter starts a calculation.
 * The character tests look at single characters, the key tests at whole presses with their
 * modifiers and text: typedCharacters says what a press types, and boxKeyAction whether it passes
 * or is discarded. The Enter tests cover an object that remembers a press until its release, and
 * the choice of calculation from the focused control.
 */
#include "calc/InputRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace bmi::calc;

namespace {

// Plays a run of keys into an empty box: refused characters are skipped, a backspace takes off the
// last character and the rest is appended. For 1, 2, backspace, 3 the text goes 1, 12, 1, 13.
std::u32string typeInto(Box box, std::u32string_view keys) {
    std::u32string text;
    for (char32_t c : keys) {
        if (!acceptsCharacter(box, c))
            continue;
        if (c == kBackspace) {
            // A backspace in an empty box does nothing; pop_back on an empty string is undefined.
            if (!text.empty())
                text.pop_back();
        } else {
            text.push_back(c);
        }
    }
    return text;
}

// The filter judges a character by itself and not by the text before it, so 7.5.5 gets into the
// weight box and is refused later, when it is parsed. In the age box 7.5 loses its point and reads
// 75.
TEST(CharacterFilter, KeepsOnlyTheBoxOwnCharacters) {
    EXPECT_EQ(typeInto(Box::Age, U"12a-3"), U"123");
    EXPECT_EQ(typeInto(Box::Weight, U"7.5.5"), U"7.5.5");
    EXPECT_EQ(typeInto(Box::Age, U"7.5"), U"75");
    EXPECT_EQ(typeInto(Box::Height, U"1, 2"), U"12");
    EXPECT_EQ(typeInto(Box::Height, U"12\b3"), U"13");
}

TEST(CharacterFilter, DiscardsControlCharactersButBackspace) {
    for (Box box : {Box::Weight, Box::Height, Box::Age}) {
        EXPECT_TRUE(acceptsCharacter(box, 8));
        // Among these are digits of other scripts (U+0661, U+FF11), and +, - and e, which
        // parseNumber accepts inside a number but which cannot be typed into a box.
        for (char32_t c : {U'\r', U'\n', U'\x1b', U'\x03', U'\x16', U'\x18', U'\x1a', U'\t', U' ',
                           U',', U'\x7f', U'\u0661', U'\uff11', U'+', U'-', U'e'})
            EXPECT_FALSE(acceptsCharacter(box, c)) << static_cast<unsigned>(c);
    }
}

// Delete and Tab pass although acceptsCharacter refuses the text they carry, U+007F and a tab, so
// the key has to be looked at before its text. Ctrl+Backspace is discarded, but with Alt held as
// well it counts as AltGr and passes. An empty text passes for an arrow key, but not for Ctrl+A or
// Enter, which count as control characters even when the toolkit reports no text.
TEST(KeyFilter, DecidesWhichPressesReachEachBox) {
    struct Row {
        const char *sentence;
        Box box;
        KeyPress press;
        KeyAction action;
    };
    const auto pass = KeyAction::Pass;
    const auto discard = KeyAction::Discard;
    // Each press is {key, letter, Ctrl, Alt, text}.
    const Row rows[] = {
        {"a digit reaches every box", Box::Age, {Key::Other, 0, false, false, U"7"}, pass},
        {"a point reaches the weight box", Box::Weight, {Key::Other, 0, false, false, U"."}, pass},
        {"a point never reaches the age box",
         Box::Age,
         {Key::Other, 0, false, false, U"."},
         discard},
        {"a letter typed is discarded",
         Box::Height,
         {Key::Letter, U'E', false, false, U"e"},
         discard},
        {"text of several characters passes only whole",
         Box::Age,
         {Key::Other, 0, false, false, U"12"},
         pass},
        {"one character out of the set discards the whole text",
         Box::Age,
         {Key::Other, 0, false, false, U"1a"},
         discard},
        {"a key that types nothing (an arrow, Home) keeps its effect",
         Box::Weight,
         {Key::Other, 0, false, false, U""},
         pass},
        {"Delete keeps its editing", Box::Weight, {Key::Delete, 0, false, false, U"\x7f"}, pass},
        {"Tab moves the focus on", Box::Age, {Key::Tab, 0, false, false, U"\t"}, pass},
        {"Shift+Tab and Ctrl+Tab move it too", Box::Height, {Key::Tab, 0, true, false, U""}, pass},
        {"Backspace passes with the text X11 gives it",
         Box::Age,
         {Key::Backspace, 0, false, false, U"\b"},
         pass},
        {"Backspace passes with the text macOS gives it",
         Box::Age,
         {Key::Backspace, 0, false, false, U"\x7f"},
         pass},
        {"Backspace passes with no text at all",
         Box::Height,
         {Key::Backspace, 0, false, false, U""},
         pass},
        {"Ctrl+Backspace types DEL and deletes no word",
         Box::Weight,
         {Key::Backspace, 0, true, false, U"\b"},
         discard},
        {"Ctrl+V types a control character, no paste",
         Box::Weight,
         {Key::Letter, U'V', true, false, U"\x16"},
         discard},
        {"Ctrl+A is discarded even where the toolkit gives no text",
         Box::Age,
         {Key::Letter, U'A', true, false, U""},
         discard},
        {"Ctrl+Alt (AltGr) types the key's own text",
         Box::Age,
         {Key::Letter, U'Q', true, true, U"5"},
         pass},
        {"AltGr+Backspace is Backspace", Box::Age, {Key::Backspace, 0, true, true, U"\b"}, pass},
        {"Enter types a carriage return, which no box takes",
         Box::Weight,
         {Key::Enter, 0, false, false, U""},
         discard},
        {"Ctrl+Enter is discarded too", Box::Age, {Key::Enter, 0, true, false, U"\n"}, discard},
        {"Escape is a control character",
         Box::Height,
         {Key::Other, 0, false, false, U"\x1b"},
         discard},
    };
    for (const Row &r : rows)
        EXPECT_EQ(boxKeyAction(r.box, r.press), r.action) << r.sentence;
}

// Ctrl with a letter gives the letter's place in the alphabet, whatever text the toolkit reports:
// A is 65 - 64 = 1 and Z is 90 - 64 = 26. Alt held as well turns this off and the text counts
// again, as for the euro sign on Ctrl+Alt+E.
TEST(KeyFilter, TypesWhatWindowsWouldType) {
    struct Row {
        const char *sentence;
        KeyPress press;
        std::u32string typed;
    };
    // Each press is {key, letter, Ctrl, Alt, text}.
    const Row rows[] = {
        {"Ctrl+A is 1", {Key::Letter, U'A', true, false, U"a"}, U"\x01"},
        {"Ctrl+Z is 26", {Key::Letter, U'Z', true, false, U""}, U"\x1a"},
        {"a letter without Ctrl is its text", {Key::Letter, U'Z', false, false, U"z"}, U"z"},
        {"Enter is a carriage return", {Key::Enter, 0, false, false, U"\n"}, U"\r"},
        {"Backspace is 8 whatever its text", {Key::Backspace, 0, false, false, U"\x7f"}, U"\b"},
        {"Ctrl+Backspace is DEL", {Key::Backspace, 0, true, false, U""}, U"\x7f"},
        {"anything else is its text", {Key::Other, 0, true, false, U"5"}, U"5"},
        {"Ctrl+Alt+letter is its text", {Key::Letter, U'E', true, true, U"\u20ac"}, U"\u20ac"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(typedCharacters(r.press), r.typed) << r.sentence;
}

// Each row is a run of events: 'p' Enter pressed where it counts, 'b' pressed
// on a push button, 'r' released, 'a' a repeated release while held, 'd' the
// window deactivated. The result is the releases that act, one letter each.
TEST(EnterRule, ActsOnAReleaseWhosePressCounted) {
    struct Row {
        const char *sentence;
        std::string events;
        std::string acting; // '1' for a release that acts, '0' for one that does not
    };
    const Row rows[] = {
        {"a press and its release act once", "pr", "1"},
        {"a release without its press does nothing", "r", "0"},
        {"a second release does nothing", "prr", "10"},
        {"a press spent on a push button does nothing on release", "br", "0"},
        {"a later press counts again", "brpr", "01"},
        {"the repeats of a held key do nothing, its last release acts", "papapr", "001"},
        {"losing the activation forgets the press", "pdr", "0"},
    };
    for (const Row &r : rows) {
        // Made anew for each row, because it carries the pressed state from one event to the next.
        EnterRelease enter;
        std::string acting;
        for (char e : r.events) {
            // Both letters are presses; the argument says whether a push button took the press.
            // For papapr the three releases answer 0, 0 and 1: a repeat does not act, and the real
            // release still finds a press that counted.
            if (e == 'p' || e == 'b')
                enter.pressed(e == 'b');
            else if (e == 'd')
                enter.deactivated();
            else
                acting += enter.released(e == 'a') ? '1' : '0';
        }
        EXPECT_EQ(acting, r.acting) << r.sentence;
    }
}

TEST(EnterRule, DecidedByTheFocusedControl) {
    struct Row {
        Focus focus;
        bool bmi, thr;
        EnterAction action;
    };
    // A flag matters just for its own boxes: with the weight focused and bmi false, a true thr
    // does not step in.
    const Row rows[] = {
        {Focus::Weight, true, true, EnterAction::CalculateBmi},
        {Focus::Height, true, false, EnterAction::CalculateBmi},
        {Focus::Weight, false, true, EnterAction::None},
        {Focus::Age, true, true, EnterAction::CalculateThr},
        {Focus::Age, true, false, EnterAction::None},
        {Focus::Other, true, true, EnterAction::None},
    };
    for (const Row &r : rows)
        EXPECT_EQ(enterAction(r.focus, r.bmi, r.thr), r.action);
}

} // namespace
