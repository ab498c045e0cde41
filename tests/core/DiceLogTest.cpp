// Dice expressions as players type them, their rolls, and the text of the dice log.
#include "core/content/DiceLog.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <deque>

namespace ovr {
namespace {

// Each expression with its usual form and its sum when every die shows its highest face.
TEST(DiceExpression, GoodExpressions) {
    // Every die letter (Latin d, k, D, K, Cyrillic К or к) is shown as к, and a count of 1,
    // leading zeros and spaces are dropped, so "1D8" becomes "к8" and "007к06" becomes "7к6". Game
    // values such as 1...8 count as two dice and 3...18 as four, and the single ellipsis byte
    // reads as three dots.
    struct Case {
        const char* text;
        const char* shown;
        size_t dice;
        int64_t highest;
    };
    const Case cases[] = {
        {"2к6+3"_cp, "2к6+3"_cp, 2, 15},
        {"к20"_cp, "к20"_cp, 1, 20},
        {"4к6-1"_cp, "4к6-1"_cp, 4, 23},
        {"2d6+3", "2к6+3"_cp, 2, 15},
        {"2k6", "2к6"_cp, 2, 12},
        {"1D8", "к8"_cp, 1, 8},
        {"K12", "к12"_cp, 1, 12},
        {"3К4"_cp, "3к4"_cp, 3, 12},
        {" 2 к 6 + 3 "_cp, "2к6+3"_cp, 2, 15},
        {"100к1000+1000"_cp, "100к1000+1000"_cp, 100, 101000},
        {"к2-1000"_cp, "к2-1000"_cp, 1, -998},
        {"007к06"_cp, "7к6"_cp, 7, 42},
        {"3к6+2к4-1"_cp, "3к6+2к4-1"_cp, 5, 25},
        {"2к6+3+1"_cp, "2к6+3+1"_cp, 2, 16},
        {"5-к4+2d8"_cp, "5-к4+2к8"_cp, 3, 17},
        {"50к6+50k6"_cp, "50к6+50к6"_cp, 100, 600},
        {"1...8", "1...8", 2, 8},
        {"1...11", "1...11", 2, 11},
        {"1...18", "1...18", 2, 18},
        {"3...18", "3...18", 4, 18},
        {"1\x85"
         "8",
         "1...8", 2, 8}, // the ellipsis sign
        {" 1 . . . 18 + 2 ", "1...18+2", 2, 20},
        {"2к6-1...8"_cp, "2к6-1...8"_cp, 4, 4},
        {"96к6+3...18"_cp, "96к6+3...18"_cp, 100, 594},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.text));
        TDiceExpression expression;
        EXPECT_EQ(Cp1251ToUtf8(ParseDiceExpression(c.text, expression)), "");
        EXPECT_EQ(Cp1251ToUtf8(DiceExpressionText(expression)), Cp1251ToUtf8(c.shown));
        // A source returning n - 1 gives each die its top face, since a draw d becomes face d + 1:
        // for "5-к4+2d8" that is 5 - 4 + 8 + 8 = 17, and for "2к6-1...8" it is 12 - 8 = 4.
        const TDiceLogEntry highest = RollExpression(expression, "", [](int32_t n) { return n - 1; });
        EXPECT_EQ(highest.Values.size(), c.dice);
        EXPECT_EQ(Cp1251ToUtf8(highest.Derived), "сумма " + std::to_string(c.highest));
    }
}

// A failed parse reports the first problem it finds. The limits are 1 to 100 dice over the whole
// expression (60к6+41к4 fails, and 97к6+3...18 fails because 3...18 counts four dice), 2 to 1000
// faces, modifiers up to 1000 and at most 20 terms. Numbers too long for any integer give the
// range message rather than a parse error, and an expression with a leading sign or with no dice
// is not understood.
TEST(DiceExpression, BadExpressionsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "Введите выражение, например 2к6+3"_cp},
        {"   ", "Введите выражение, например 2к6+3"_cp},
        {"26", "Не понято «26»: нужно выражение вида 2к6+3, к20 или 4к6-1"_cp},
        {"абв"_cp, "Не понято «абв»: нужно выражение вида 2к6+3, к20 или 4к6-1"_cp},
        {"-2к6"_cp, "Не понято «-2к6»: нужно выражение вида 2к6+3, к20 или 4к6-1"_cp},
        {"2к"_cp, "После буквы «к» нужно число граней, например к6"_cp},
        {"2кк6"_cp, "После буквы «к» нужно число граней, например к6"_cp},
        {"0к6"_cp, "Число кубиков должно быть от 1 до 100"_cp},
        {"101к6"_cp, "Число кубиков должно быть от 1 до 100"_cp},
        {"999999999к999999999"_cp, "Число кубиков должно быть от 1 до 100"_cp},
        {"99999999999999999999999999к6"_cp, "Число кубиков должно быть от 1 до 100"_cp},
        {"2к1"_cp, "Число граней должно быть от 2 до 1000"_cp},
        {"к0"_cp, "Число граней должно быть от 2 до 1000"_cp},
        {"2к99999999999999999999"_cp, "Число граней должно быть от 2 до 1000"_cp},
        {"2к6+"_cp, "После знака «+» нужно число"_cp},
        {"2к6-x"_cp, "После знака «-» нужно число"_cp},
        {"2к6+1001"_cp, "Прибавка должна быть не больше 1000"_cp},
        {"2к6-99999999999999999999"_cp, "Прибавка должна быть не больше 1000"_cp},
        {"2к6*2"_cp, "Лишние знаки в конце: «*2»"_cp},
        {"2к6++1"_cp, "После знака «+» нужно число"_cp},
        {"+2к6"_cp, "Не понято «+2к6»: нужно выражение вида 2к6+3, к20 или 4к6-1"_cp},
        {"3+4"_cp, "Не понято «3+4»: нужно выражение вида 2к6+3, к20 или 4к6-1"_cp},
        {"2к6+3к"_cp, "После буквы «к» нужно число граней, например к6"_cp},
        {"60к6+41к4"_cp, "Число кубиков должно быть от 1 до 100"_cp},
        {"к6+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1"_cp, "Слагаемых должно быть не больше 20"_cp},
        {"2...8", "Не понято «2...8»: значения игры - 1...8, 1...11, 1...18 и 3...18"_cp},
        {"1...9", "Не понято «1...9»: значения игры - 1...8, 1...11, 1...18 и 3...18"_cp},
        {"1...", "Не понято «1...»: значения игры - 1...8, 1...11, 1...18 и 3...18"_cp},
        {"1..8", "Не понято «1..8»: нужно выражение вида 2к6+3, к20 или 4к6-1"_cp},
        {"97к6+3...18"_cp, "Число кубиков должно быть от 1 до 100"_cp},
        {"2к6...8"_cp, "Лишние знаки в конце: «...8»"_cp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.text));
        // Starting from 5к7+9 shows that a failed parse writes no part of its result.
        TDiceExpression expression = DiceExpression(5, 7, 9);
        EXPECT_EQ(Cp1251ToUtf8(ParseDiceExpression(c.text, expression)), Cp1251ToUtf8(c.message));
        EXPECT_EQ(Cp1251ToUtf8(DiceExpressionText(expression)), "5к7+9"); // left as it was
    }
}

// RollExpression calls the source once per die with its face count, in order, and adds one to each
// draw: 3, 0, 5 give faces 4, 1, 6, and 11 - 2 = 9. The log line is the time, two spaces, the
// usual form, the faces and the sum.
TEST(DiceExpression, RollDrawsEachDieFromTheSameSource) {
    std::deque<int32_t> scripted = {3, 0, 5};
    std::vector<int32_t> ranges;
    const TRandomSource source = [&](int32_t n) {
        ranges.push_back(n);
        const int32_t value = scripted.front();
        scripted.pop_front();
        return value;
    };
    const TDiceLogEntry entry = RollExpression(DiceExpression(3, 6, -2), "10:00:00", source);
    EXPECT_EQ(ranges, (std::vector<int32_t>{6, 6, 6}));
    EXPECT_EQ(entry.Values, (std::vector<int32_t>{4, 1, 6}));
    EXPECT_EQ(Cp1251ToUtf8(DiceLogLine(entry)), "10:00:00  3к6-2: 4, 1, 6; сумма 9");
}

// Each game value draws the dice page's dice and gives its faces in the order thrown.
TEST(DiceExpression, GameValuesThrowTheDicePageDice) {
    // Game values ask the source for ranges 6 and 3 (1...8, 1...18), 6 and 6 (1...11) or four 6s
    // (3...18). In both 3...18 rows the total equals the three highest faces added, for example 6
    // + 3 + 4 = 13.
    struct Case {
        const char* text;
        std::vector<int32_t> draws;  // what the source returns, in order
        std::vector<int32_t> ranges; // what it is asked for
        std::vector<int32_t> faces;
        int64_t total;
    };
    // In the last row к4 draws 3 for face 4 and 1...8 draws 0 and 0 for faces 1 and 1; the total 3
    // = 4 + 1 - 2, so the game value adds 1 there.
    const Case cases[] = {
        {"1...8", {4, 2}, {6, 3}, {5, 3}, 7},
        {"1...11", {5, 0}, {6, 6}, {6, 1}, 6},
        {"1...18", {2, 1}, {6, 3}, {3, 6}, 9},
        {"1...18", {5, 2}, {6, 3}, {6, 12}, 18},
        {"1...18", {0, 0}, {6, 3}, {1, 0}, 1},
        {"3...18", {0, 5, 2, 3}, {6, 6, 6, 6}, {1, 6, 3, 4}, 13},
        {"3...18", {1, 1, 4, 4}, {6, 6, 6, 6}, {2, 2, 5, 5}, 12},
        {"к4+1...8-2"_cp, {3, 0, 0}, {4, 6, 3}, {4, 1, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.text));
        TDiceExpression expression;
        ASSERT_EQ(ParseDiceExpression(c.text, expression), "");
        std::deque<int32_t> scripted(c.draws.begin(), c.draws.end());
        std::vector<int32_t> ranges;
        const TDiceRoll roll = ThrowExpression(expression, [&](int32_t n) {
            ranges.push_back(n);
            // Once the script runs out the source returns 0 instead of reading an empty deque, so
            // an extra draw shows up as a wrong ranges list rather than a crash.
            const int32_t value = scripted.empty() ? 0 : scripted.front();
            if (!scripted.empty())
                scripted.pop_front();
            return value;
        });
        EXPECT_EQ(ranges, c.ranges);
        EXPECT_EQ(roll.Values, c.faces);
        EXPECT_EQ(roll.Total, c.total);
    }
}

// The ellipsis byte is accepted on input, but the log shows three dots. Draws 3 and 2 give faces 4
// and 12, and 4 + 12 + 2 = 18.
TEST(DiceExpression, GameValueInTheLog) {
    TDiceExpression expression;
    ASSERT_EQ(ParseDiceExpression("1\x85"
                                  "18+2",
                                  expression),
              "");
    std::deque<int32_t> scripted = {3, 2};
    const TDiceLogEntry entry = RollExpression(expression, "21:00:00", [&](int32_t) {
        const int32_t value = scripted.front();
        scripted.pop_front();
        return value;
    });
    EXPECT_EQ(Cp1251ToUtf8(DiceLogLine(entry)), "21:00:00  1...18+2: 4, 12; сумма 18");
}

// Expressions found in running text, in order: each as written there, then in its usual form.
TEST(DiceExpression, FoundInText) {
    // Matching in running text is stricter than parsing. An expression touching a letter, one with
    // a space after the die letter, bare numbers, sums of constants, out-of-range ones and 1...80
    // are not found. A trailing lone sign and a leading minus are left out of the match, while a
    // constant before the dice is kept, as in 3+2К6.
    struct Case {
        const char* text;
        std::vector<std::string> found; // UTF-8
    };
    const Case cases[] = {
        {"<b>Укус:</b> 3К6+4, по 2К6"_cp, {"3К6+4 3к6+4", "2К6 2к6"}},
        {"18 (18К6 очков жизни)"_cp, {"18К6 18к6"}},
        {"нужно значение 1...11 не меньше 8"_cp, {"1...11 1...11"}},
        {"к20, d8 и 2d6-1."_cp, {"к20 к20", "d8 к8", "2d6-1 2к6-1"}},
        {"бросок 3+2К6"_cp, {"3+2К6 3+2к6"}},
        {"1К6+ урона, 2К6-"_cp, {"1К6 к6", "2К6 2к6"}},
        {"-1К6"_cp, {"1К6 к6"}},
        {"Бок20, 2К6а, а2К6, 12, 3+4, 1.5, к 20, 1..8, 1...80"_cp, {}},
        {"ЖК 99999К999 и 101К6, 2К6"_cp, {"2К6 2к6"}},
        {"1К6,1…18"_cp, {"1К6 к6", "1…18 1...18"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.text));
        std::vector<std::string> found;
        const std::string text = c.text;
        // Pos and Length index the original text, so the substring shows the expression exactly as
        // it was written there.
        for (const TDiceMatch& match : FindDiceExpressions(text))
            found.push_back(Cp1251ToUtf8(text.substr(match.Pos, match.Length) + " " +
                                         DiceExpressionText(match.Expression)));
        EXPECT_EQ(found, c.found);
    }
}

// Text lists the newest entry first, each ending in a newline, and is empty for an empty log. The
// page-throw entry shows its six faces followed by the game values derived from them.
TEST(DiceLog, NewestFirstWithThePageThrow) {
    TDiceLog log;
    EXPECT_EQ(log.Text(), "");
    TDiceThrow dice;
    dice.A = 2, dice.B = 5, dice.C = 1, dice.D = 6, dice.T = 3, dice.Z = 12;
    log.Add(DiceThrowEntry(dice, "09:15:00"));
    // A source that always returns 16 gives 17 on the к20.
    log.Add(RollExpression(DiceExpression(1, 20), "09:16:30", [](int32_t) { return 16; }));
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(Cp1251ToUtf8(log.Text()),
              "09:16:30  к20: 17; сумма 17\n"
              "09:15:00  4к6, к3, 0-6-12: 2, 5, 1, 6, 3, 12; 1...11: 6, 1...8: 4, 1...18: 14, 3...18: 13\n");
}

} // namespace
} // namespace ovr
