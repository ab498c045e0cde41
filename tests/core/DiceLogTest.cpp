// Dice expressions as players type them, their rolls, and the text of the dice log.
#include "core/content/DiceLog.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <deque>

namespace ovr {
namespace {

// Each expression with its usual form and its sum when every die shows its highest face.
TEST(DiceExpression, GoodExpressions) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.text));
        TDiceExpression expression;
        EXPECT_EQ(Cp1251ToUtf8(ParseDiceExpression(c.text, expression)), "");
        EXPECT_EQ(Cp1251ToUtf8(DiceExpressionText(expression)), Cp1251ToUtf8(c.shown));
        const TDiceLogEntry highest = RollExpression(expression, "", [](int32_t n) { return n - 1; });
        EXPECT_EQ(highest.Values.size(), c.dice);
        EXPECT_EQ(Cp1251ToUtf8(highest.Derived), "сумма " + std::to_string(c.highest));
    }
}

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.text));
        TDiceExpression expression = DiceExpression(5, 7, 9);
        EXPECT_EQ(Cp1251ToUtf8(ParseDiceExpression(c.text, expression)), Cp1251ToUtf8(c.message));
        EXPECT_EQ(Cp1251ToUtf8(DiceExpressionText(expression)), "5к7+9"); // left as it was
    }
}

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

TEST(DiceLog, NewestFirstWithThePageThrow) {
    TDiceLog log;
    EXPECT_EQ(log.Text(), "");
    TDiceThrow dice;
    dice.A = 2, dice.B = 5, dice.C = 1, dice.D = 6, dice.T = 3, dice.Z = 12;
    log.Add(DiceThrowEntry(dice, "09:15:00"));
    log.Add(RollExpression(DiceExpression(1, 20), "09:16:30", [](int32_t) { return 16; }));
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(Cp1251ToUtf8(log.Text()),
              "09:16:30  к20: 17; сумма 17\n"
              "09:15:00  4к6, к3, 0-6-12: 2, 5, 1, 6, 3, 12; 1...11: 6, 1...8: 4, 1...18: 14, 3...18: 13\n");
}

} // namespace
} // namespace ovr
