// The table tools' rolls without the window: parameter rolls, the dice throw and its derived
// values, typed parameter values, the unset-parameter stepping and the characters a roll allows.
#include "core/content/Rolling.h"
#include "TestSupport.h"
#include "core/content/ListRules.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>

namespace ovr {
namespace {

// Hands out the given results in order and records the ranges asked for.
class ScriptedRandom {
public:
    // Owns the scripted results and hands them out front first, so each test lists the draws in
    // the order the code under test asks for them.
    explicit ScriptedRandom(std::deque<int32_t> results) : results_(std::move(results)) {}
    // The returned source captures this, so the ScriptedRandom must outlive every roll made with
    // it; each call records its range before anything else, so ranges also holds draws past the
    // end of the script.
    TRandomSource Source() {
        return [this](int32_t n) {
            ranges.push_back(n);
            // Running out is reported as a test failure but still answers 0, so the roll being
            // tested can finish and the other checks still run.
            EXPECT_FALSE(results_.empty()) << "more numbers drawn than scripted";
            if (results_.empty())
                return 0;
            const int32_t value = results_.front();
            results_.pop_front();
            // A value outside [0, n) is reported and still returned, so the result can be checked
            // as well.
            EXPECT_TRUE(value >= 0 && value < n) << "scripted value out of the range asked for";
            return value;
        };
    }
    std::vector<int32_t> ranges;

private:
    std::deque<int32_t> results_;
};

// Only one lowest throw is dropped even when it repeats: {5, 1, 5, 1} drops a single 1 and sums 5
// + 5 + 1 = 11, and {2, 2, 5, 6} gives 2 + 5 + 6 = 13.
TEST(Rolling, BestThreeOfFourDropsTheLowestOnce) {
    struct Case {
        std::array<int32_t, 4> throws;
        int32_t sum;
    } cases[] = {
        {{2, 2, 5, 6}, 13}, {{1, 1, 1, 1}, 3}, {{6, 6, 6, 6}, 18}, {{4, 3, 2, 1}, 9}, {{5, 1, 5, 1}, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BestThreeOfFour(c.throws), c.sum)
            << c.throws[0] << c.throws[1] << c.throws[2] << c.throws[3];
}

TEST(Rolling, ParameterRollThrowsFourSixSidedDice) {
    // Each draw in [0, 6) becomes a face one higher: 4, 0, 5, 1 give 5, 1, 6, 2, and the best
    // three sum to 5 + 6 + 2 = 13.
    ScriptedRandom random({4, 0, 5, 1}); // throws 5, 1, 6, 2
    EXPECT_EQ(RollParameter(random.Source()), 13);
    EXPECT_EQ(random.ranges, (std::vector<int32_t>{6, 6, 6, 6}));
}

TEST(Rolling, ParameterRollsStayWithinThreeToEighteen) {
    // A fixed seed makes the 5000 rolls repeat from run to run, so the check that every value
    // turns up cannot fail by chance.
    SeedRandom(12345);
    std::set<int32_t> seen;
    for (int i = 0; i < 5000; ++i) {
        const int32_t value = RollParameter();
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 18);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 16u); // every value from 3 to 18 turns up
}

TEST(Rolling, RandomIntCoversItsRangeAndIsSeeded) {
    SeedRandom(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 1000; ++i) {
        const int32_t value = RandomInt(6);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 6);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 6u);
    // Ranges of 0 and 1 both give 0.
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(1), 0);

    std::vector<int32_t> first, second;
    // Seeding again with the same number must replay the same twenty draws.
    SeedRandom(99);
    for (int i = 0; i < 20; ++i)
        first.push_back(RandomInt(1000));
    SeedRandom(99);
    for (int i = 0; i < 20; ++i)
        second.push_back(RandomInt(1000));
    EXPECT_EQ(first, second);
}

TEST(Dice, ThrowDrawsTheSixDiceInOrder) {
    // The four six-sided dice are drawn first, then T and Z with range 3: T's draw 2 shows 3, and
    // Z's draw 1 shows 6.
    ScriptedRandom random({0, 5, 2, 3, 2, 1});
    const TDiceThrow dice = ThrowDice(random.Source());
    EXPECT_EQ(random.ranges, (std::vector<int32_t>{6, 6, 6, 6, 3, 3}));
    EXPECT_EQ((std::array<int32_t, 6>{dice.A, dice.B, dice.C, dice.D, dice.T, dice.Z}),
              (std::array<int32_t, 6>{1, 6, 3, 4, 3, 6}));
}

TEST(Dice, ZeroSixTwelveDieShowsOnlyItsThreeFaces) {
    for (int32_t drawn : {0, 1, 2}) {
        ScriptedRandom random({0, 0, 0, 0, 0, drawn});
        // Z is the draw times six, so the draws 0, 1 and 2 show 0, 6 and 12.
        EXPECT_EQ(ThrowDice(random.Source()).Z, drawn * 6);
    }
}

// Every case fits Value1To11 = A + B - 1, Value1To8 = A + T - 1, Value1To18 = A + Z, and
// Value3To18 = the best three of A to D. For example, {3, 5, 2, 2, 1, 12} gives 7, 3, 15 and 10.
TEST(Dice, DerivedValues) {
    struct Case {
        TDiceThrow dice;
        int32_t to11, to8, to18, best3;
    } cases[] = {
        {{1, 1, 1, 1, 1, 0}, 1, 1, 1, 3},    {{6, 6, 6, 6, 3, 12}, 11, 8, 18, 18},
        {{2, 2, 5, 6, 2, 6}, 3, 3, 8, 13},   {{6, 1, 1, 1, 3, 0}, 6, 8, 6, 8},
        {{3, 5, 2, 2, 1, 12}, 7, 3, 15, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dice.Value1To11(), c.to11);
        EXPECT_EQ(c.dice.Value1To8(), c.to8);
        EXPECT_EQ(c.dice.Value1To18(), c.to18);
        EXPECT_EQ(c.dice.Value3To18(), c.best3);
    }
}

TEST(Dice, ThrowsStayWithinTheirRanges) {
    SeedRandom(2024);
    std::set<int32_t> zs;
    for (int i = 0; i < 2000; ++i) {
        const TDiceThrow d = ThrowDice();
        for (int32_t six : {d.A, d.B, d.C, d.D}) {
            ASSERT_GE(six, 1);
            ASSERT_LE(six, 6);
        }
        ASSERT_GE(d.T, 1);
        ASSERT_LE(d.T, 3);
        zs.insert(d.Z);
    }
    EXPECT_EQ(zs, (std::set<int32_t>{0, 6, 12}));
}

// Blanks around the number and leading zeros are accepted. A sign, trailing text, an inner blank,
// a decimal point or a number too large for the type are refused, like values outside 3 to 18.
TEST(TypedParams, OnlyAWholeNumberInRangeIsAValue) {
    const struct {
        const char* text;
        int32_t value; // 0: refused with the message
    } cases[] = {
        {"12", 12},
        {"3", 3},
        {"18", 18},
        {"\t 15 ", 15},
        {"0012", 12},
        {"2", 0},
        {"19", 0},
        {"25", 0},
        {"-5", 0},
        {"+9", 0},
        {"  7x", 0},
        {"abc", 0},
        {"", 0},
        {"   ", 0},
        {"1 2", 0},
        {"1.5", 0},
        {"99999999999999999999999", 0},
    };
    for (const auto& c : cases) {
        // The -1 sentinel shows that a refused text leaves the output untouched.
        int32_t value = -1;
        const std::string message = ReadTypedParam(c.text, value);
        if (c.value != 0) {
            EXPECT_EQ(message, "") << '"' << c.text << '"';
            EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(Cp1251ToUtf8(message), "Введите целое число от 3 до 18") << '"' << c.text << '"';
            EXPECT_EQ(value, -1) << '"' << c.text << '"';
        }
    }
}

// Both directions wrap around and check the start index last, and they give -1 only when every
// value is nonzero. From 5 in {0, 12, 12, 12, 12, 0}, Next wraps to 0, and Prev passes 4 to 1 and
// also stops at 0.
TEST(TypedParams, StepsToTheNextUnsetParameterWrappingAround) {
    struct Case {
        TParamValues params;
        int start;
        int next, prev;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0}, 2, 3, 1},
        {{0, 12, 12, 12, 12, 0}, 5, 0, 0},     // Down from the last wraps to the first
        {{0, 12, 12, 12, 12, 12}, 0, 0, 0},    // the start itself is checked last
        {{12, 12, 12, 12, 12, 12}, 3, -1, -1}, // all set
        {{12, 0, 12, 0, 12, 12}, 1, 3, 3},
        {{12, 12, 0, 12, 12, 12}, 4, 2, 2},
        {{12, 0, 0, 12, 12, 12}, 2, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextUnsetParam(c.params, c.start), c.next) << "from " << c.start;
        EXPECT_EQ(PrevUnsetParam(c.params, c.start), c.prev) << "from " << c.start;
    }
    // A single zero among the six counts as unset.
    EXPECT_TRUE(AnyParamUnset({3, 4, 5, 6, 7, 0}));
    EXPECT_FALSE(AnyParamUnset({3, 4, 5, 6, 7, 18}));
}

TEST(CharacterList, FilterShowsTheCharactersTheValuesAllow) {
    test::TempDir dir;
    // Each character is written to its own file, with a [ПАРАМЕТРЫ] section only when it has
    // conditions.
    auto load = [&](const std::string& name, const std::string& params) {
        auto record = std::make_unique<TCharacterInfo>();
        std::string text = "[НАЗВАНИЕ]\n"_cp + name + "\n";
        if (!params.empty())
            text += "[ПАРАМЕТРЫ]\n"_cp + params + "\n";
        record->LoadFromFile(dir.Write(name + ".character", text));
        return record;
    };
    std::vector<std::unique_ptr<TCharacterInfo>> characters;
    characters.push_back(load("Воин"_cp, "Сила>=12"_cp));
    characters.push_back(load("Маг"_cp, "Мудрость>=13, Сила<10"_cp));
    characters.push_back(load("Бродяга"_cp, ""));

    struct Case {
        bool filterOn;
        TParamValues params;
        // The cases imply that Сила is the first value and Мудрость the fifth. A character without
        // conditions is listed under every filter.
        std::vector<std::string> names;
    } cases[] = {
        {false, {3, 3, 3, 3, 3, 3}, {"Воин"_cp, "Маг"_cp, "Бродяга"_cp}}, // filter off: all, in record order
        {true, {12, 10, 10, 10, 10, 10}, {"Воин"_cp, "Бродяга"_cp}},
        {true, {9, 10, 10, 10, 13, 10}, {"Маг"_cp, "Бродяга"_cp}},
        {true, {11, 10, 10, 10, 12, 10}, {"Бродяга"_cp}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordNames(ListedCharacters(characters, c.filterOn, c.params)), c.names);

    // A link names a character by its Name in any case; no Id means an empty target names nobody.
    std::vector<TCharacterInfo*> all = ListedCharacters(characters, false, {});
    EXPECT_EQ(FindNamedRecord(all, "МАГ"_cp), characters[1].get());
    // An empty name matches no record.
    EXPECT_EQ(FindNamedRecord(all, ""), nullptr);
}

} // namespace
} // namespace ovr
