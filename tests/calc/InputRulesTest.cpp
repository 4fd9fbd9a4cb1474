#include "calc/InputRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace bmi::calc;

namespace {

std::u32string typeInto(Box box, std::u32string_view keys) {
    std::u32string text;
    for (char32_t c : keys) {
        if (!acceptsCharacter(box, c))
            continue;
        if (c == kBackspace) {
            if (!text.empty())
                text.pop_back();
        } else {
            text.push_back(c);
        }
    }
    return text;
}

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
        for (char32_t c : {U'\r', U'\n', U'\x1b', U'\x03', U'\x16', U'\x18', U'\x1a', U'\t', U' ',
                           U',', U'\x7f', U'\u0661', U'\uff11', U'+', U'-', U'e'})
            EXPECT_FALSE(acceptsCharacter(box, c)) << static_cast<unsigned>(c);
    }
}

TEST(EnterRule, DecidedByTheFocusedControl) {
    struct Row {
        Focus focus;
        bool bmi, thr;
        EnterAction action;
    };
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
