// The fight's rules: fighters and their states, rounds, damage and healing, attacks, marks,
// morale, undo and redo, and numbers far past what a table needs.
#include "core/combat/Fight.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

namespace ovr {
namespace {

// Random numbers from a script; an exhausted script gives 0 (every die shows 1).
struct TScript {
    // Consumed from the front, one number per draw; some tests check it is empty afterwards to
    // prove that no extra draw happened.
    std::deque<int32_t> numbers;
    TRandomSource Source() {
        // The lambda keeps a pointer to this script, so the script must outlive every fight built
        // from it and must not be moved while that fight draws.
        return [this](int32_t n) {
            if (numbers.empty())
                return 0;
            const int32_t value = numbers.front();
            numbers.pop_front();
            // A raw number is reduced modulo the range, so on a six-sided die 5 gives face 6 and 0
            // gives face 1; a range of zero or less still consumes a number but yields 0.
            return n > 0 ? value % n : 0;
        };
    }
    // The draws of one ThrowDice (A, B, C, D, T, Z) giving these faces.
    void Throw(int32_t a, int32_t b = 1, int32_t t = 1, int32_t z = 0) {
        // Faces are pushed one below their value, the two middle draws are fixed at 0, and Z is
        // pushed divided by six, so z = 12 becomes the number 2.
        numbers.insert(numbers.end(), {a - 1, b - 1, 0, 0, t - 1, z / 6});
    }
    // Up to 6 is the A face alone; above it A shows 6 and T carries the rest, so 8 becomes
    // Throw(6, 1, 3).
    void Throw1To8(int32_t value) { value > 6 ? Throw(6, 1, value - 5) : Throw(value); }
    // Splits the total into an A face of 1 to 6 and a Z of 0, 6 or 12: 14 becomes Throw(2, 1, 1,
    // 12), which pushes 2 as Z's draw, and 8 becomes Throw(2, 1, 1, 6).
    void Throw1To18(int32_t value) {
        Throw(value > 12  ? value - 12
              : value > 6 ? value - 6
                          : value,
              1, 1,
              value > 12  ? 12
              : value > 6 ? 6
                          : 0);
    }
    // Above 6, A shows 6 and B carries the rest, so 8 becomes Throw(6, 3) and 11 becomes Throw(6,
    // 6).
    void Throw1To11(int32_t value) { value > 6 ? Throw(6, value - 5) : Throw(value, 1); }
    // Pushes the face minus one, which the modulo in Source turns back into this face for any die
    // with at least that many sides.
    void Die(int32_t face) { numbers.push_back(face - 1); }
};

class FightTest : public ::testing::Test {
protected:
    // Every throw the fight makes goes to log, so tests can count and read its entries.
    FightTest() : fight(script.Source()) { fight.SetDiceLog(&log); }

    // Armour class 3, morale 7 and the single six-sided attack are the numbers the attack and
    // morale tests rely on.
    TFighterTemplate Goblin(int32_t life = 5) {
        TFighterTemplate goblin;
        goblin.Name = "Гоблин"_cp;
        goblin.Creature = "Goblin";
        goblin.TypedLife = life;
        goblin.ArmourClass = 3;
        goblin.Morale = 7;
        goblin.Attacks = {"к6"_cp};
        return goblin;
    }
    // Names come back in fighter order, converted from Windows-1251 to UTF-8 so expectations can
    // be plain literals.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const TFighter& fighter : fight.Fighters())
            names.push_back(Cp1251ToUtf8(fighter.Name));
        return names;
    }

    // Must stay declared before fight: members are built in declaration order, and fight's
    // constructor takes a source that points at script.
    TScript script;
    TDiceLog log;
    TFight fight;
};

// A character is unconscious from 0 down to -5 and dead from -6, while a creature is only ever
// down at 0 or below, even at -40.
TEST(FighterState, FromLife) {
    struct Case {
        bool creature;
        int32_t life;
        TFighterState state;
    };
    const Case cases[] = {
        {false, 1, TFighterState::Standing},     {false, 0, TFighterState::Unconscious},
        {false, -5, TFighterState::Unconscious}, {false, -6, TFighterState::Dead},
        {true, 1, TFighterState::Standing},      {true, 0, TFighterState::Down},
        {true, -40, TFighterState::Down},
    };
    for (const Case& c : cases) {
        TFighter fighter;
        fighter.Creature = c.creature ? "Goblin" : "";
        fighter.Life = c.life;
        EXPECT_EQ(fighter.State(), c.state) << c.creature << " " << c.life;
    }
}

// Copies of a template are numbered after the copies already present, even with a character
// between them, so the second batch starts at 4.
TEST_F(FightTest, CreaturesAreNumberedAfterThoseThere) {
    ASSERT_EQ(fight.AddFighters(Goblin(), 3), "");
    ASSERT_EQ(fight.AddCharacter("Воин"_cp, 12), "");
    ASSERT_EQ(fight.AddFighters(Goblin(), 2), "");
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Гоблин 1", "Гоблин 2", "Гоблин 3", "Воин", "Гоблин 4", "Гоблин 5"}));
    EXPECT_EQ(fight.Fighters()[3].Side, TFightSide::Party);
    EXPECT_FALSE(fight.Fighters()[3].IsCreature());
    // With no life dice, each copy takes the template's TypedLife.
    EXPECT_EQ(fight.Fighters()[4].Life, 5);
}

TEST_F(FightTest, LifeDiceAreThrownForEachAndLogged) {
    TFighterTemplate ogre = Goblin();
    ogre.Name = "Огр"_cp;
    ogre.LifeDice = DiceExpression(2, 6, 1);
    // Each raw number n gives face n % 6 + 1, so 2 and 3 are faces 3 and 4 for the first ogre, and
    // 5 and 5 are faces 6 and 6 for the second.
    script.numbers = {2, 3, 5, 5}; // 3+4+1, 6+6+1
    ASSERT_EQ(fight.AddFighters(ogre, 2), "");
    EXPECT_EQ(fight.Fighters()[0].FullLife, 8);
    EXPECT_EQ(fight.Fighters()[1].Life, 13);
    // One entry per fighter, labelled with the numbered name and the dice expression.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(Cp1251ToUtf8(log.Entries()[1].Dice), "Огр 2: 2к6+1");
}

TEST_F(FightTest, BadAdditionsChangeNothing) {
    ASSERT_EQ(fight.AddFighters(Goblin(), 1), "");
    // A copy of the whole state, compared at the end to prove that every rejected call left it
    // untouched.
    const TFightData before = fight.Data();
    TFighterTemplate noLife = Goblin(0);
    TFighterTemplate noName = Goblin();
    noName.Name = "  ";
    EXPECT_NE(fight.AddFighters(Goblin(), 0), "");
    // One fighter is already present, so kMaxFighters more goes over the limit.
    EXPECT_NE(fight.AddFighters(Goblin(), kMaxFighters), "");
    EXPECT_NE(fight.AddFighters(noLife, 1), "");
    EXPECT_NE(fight.AddFighters(noName, 1), "");
    // Life just past kMaxFightLife is refused, as are zero life, a blank template name and an
    // empty character name.
    EXPECT_NE(fight.AddCharacter("Воин"_cp, kMaxFightLife + 1), "");
    EXPECT_NE(fight.AddCharacter("", 5), "");
    EXPECT_EQ(fight.Data(), before);
}

// All rounds run on one fight, so the round number in the text climbs from 1 to 3; equal throws
// give no first side and a text saying both act at once.
TEST_F(FightTest, NewRoundTellsWhoActsFirst) {
    struct Case {
        int32_t party, foes;
        std::optional<TFightSide> first;
        const char* text;
    };
    const Case cases[] = {
        {5, 2, TFightSide::Party, "Раунд 1: Отряд 5, Противники 2, первым действует Отряд"},
        {1, 8, TFightSide::Foes, "Раунд 2: Отряд 1, Противники 8, первым действует Противники"},
        {4, 4, std::nullopt, "Раунд 3: Отряд 4, Противники 4, одновременно"},
    };
    for (const Case& c : cases) {
        // Party first, then foes: the order NewRound draws them in.
        script.Throw1To8(c.party);
        script.Throw1To8(c.foes);
        fight.NewRound();
        EXPECT_EQ(fight.Round().PartyThrow, c.party);
        EXPECT_EQ(fight.Round().FoesThrow, c.foes);
        EXPECT_EQ(fight.Round().First, c.first);
        EXPECT_EQ(Cp1251ToUtf8(FightRoundText(fight.Round())), c.text);
    }
}

TEST_F(FightTest, EachFighterMayThrowForHimself) {
    ASSERT_EQ(fight.AddFighters(Goblin(), 2), "");
    ASSERT_EQ(fight.AddCharacter("Воин"_cp, 10), "");
    fight.SetThrowPerFighter(true);
    // Fighters draw in fighter order, 3, 7 and 5, and act by initiative from highest: fighter 1
    // (7), fighter 2 (5), fighter 0 (3).
    script.Throw1To8(3);
    script.Throw1To8(7);
    script.Throw1To8(5);
    fight.NewRound();
    EXPECT_TRUE(fight.Round().PerFighter);
    EXPECT_EQ(fight.Fighters()[1].Initiative, 7);
    EXPECT_EQ(fight.ActingOrder(), (std::vector<int32_t>{1, 2, 0}));
}

// With side throws, fighters act in blocks by side and keep fighter order within a side: foes 6
// against party 2 puts goblins 0 and 1 before the warrior, and reversed throws put him first.
TEST_F(FightTest, SideThrowsOrderTheFighters) {
    ASSERT_EQ(fight.AddFighters(Goblin(), 2), "");
    ASSERT_EQ(fight.AddCharacter("Воин"_cp, 10), "");
    script.Throw1To8(2);
    script.Throw1To8(6);
    fight.NewRound();
    EXPECT_EQ(fight.ActingOrder(), (std::vector<int32_t>{0, 1, 2}));
    script.Throw1To8(6);
    script.Throw1To8(2);
    fight.NewRound();
    EXPECT_EQ(fight.ActingOrder(), (std::vector<int32_t>{2, 0, 1}));
}

// A creature down and a character unconscious take no turn, whether the sides or the fighters threw.
TEST(FightOrder, OnlyStandingFightersTakeATurn) {
    struct Case {
        bool perFighter;
        std::vector<int32_t> throws; // 1...8: the sides (party, foes), else each standing fighter
        std::vector<int32_t> order;
    };
    const Case cases[] = {{false, {6, 2}, {3, 1}}, {false, {2, 6}, {1, 3}}, {true, {2, 6}, {3, 1}}};
    for (const Case& c : cases) {
        TScript script;
        TFight fight(script.Source());
        TFighterTemplate goblin;
        goblin.Name = "Гоблин"_cp;
        goblin.Creature = "Goblin";
        goblin.TypedLife = 5;
        ASSERT_EQ(fight.AddFighters(goblin, 2), "");
        ASSERT_EQ(fight.AddCharacter("Воин"_cp, 10), "");
        ASSERT_EQ(fight.AddCharacter("Лучник"_cp, 10), "");
        // Goblin 0 takes 5 and is down at 0, the warrior takes 12 and is unconscious at -2,
        // leaving goblin 1 and the archer (3) standing; per fighter, goblin 1 draws 2 and the
        // archer 6, so the archer acts first.
        ASSERT_EQ(fight.ChangeLife({0}, "5"), "");
        ASSERT_EQ(fight.ChangeLife({2}, "12"), "");
        fight.SetThrowPerFighter(c.perFighter);
        for (const int32_t value : c.throws)
            script.Throw1To8(value);
        fight.NewRound();
        EXPECT_EQ(fight.ActingOrder(), c.order) << c.perFighter << " " << c.throws[0];
    }
}

// Mark text is trimmed and remembered once in KnownMarks; each new round counts marks down, a
// counted mark goes after its last round, and a mark added without rounds shows RoundsLeft 0 and
// stays.
TEST_F(FightTest, MarksCountDownAndAreRemembered) {
    ASSERT_EQ(fight.AddFighters(Goblin(), 2), "");
    ASSERT_EQ(fight.AddMark({0, 1}, " ослеплён "_cp, 2), "");
    ASSERT_EQ(fight.AddMark({0}, "под заклинанием Сон"_cp), "");
    ASSERT_EQ(fight.AddMark({1}, "ослеплён"_cp, 1), "");
    EXPECT_EQ(fight.KnownMarks(), (std::vector<std::string>{"ослеплён"_cp, "под заклинанием Сон"_cp}));
    // Fighter 0 keeps its blinding for two rounds and its round-less mark throughout; fighter 1
    // has no marks left after round 2.
    const std::vector<size_t> marksAfterRound[] = {{2, 1}, {1, 0}, {1, 0}};
    const int32_t firstLeft[] = {1, 0, 0};
    for (int round = 0; round < 3; ++round) {
        fight.NewRound();
        EXPECT_EQ(fight.Fighters()[0].Marks.size(), marksAfterRound[round][0]) << round;
        EXPECT_EQ(fight.Fighters()[1].Marks.size(), marksAfterRound[round][1]) << round;
        EXPECT_EQ(fight.Fighters()[0].Marks.front().RoundsLeft, firstLeft[round]) << round;
    }
    EXPECT_EQ(fight.Fighters()[0].Marks[0].Text, "под заклинанием Сон"_cp);
    // Blank text, more than kMaxMarkRounds rounds and fighter 5 of two are each refused.
    EXPECT_NE(fight.AddMark({0}, " ", 1), "");
    EXPECT_NE(fight.AddMark({0}, "x", kMaxMarkRounds + 1), "");
    EXPECT_NE(fight.AddMark({5}, "x", 1), "");
    // Removing fighter 0's only remaining mark, given by fighter and mark index, leaves it none.
    ASSERT_EQ(fight.RemoveMark(0, 0), "");
    EXPECT_TRUE(fight.Fighters()[0].Marks.empty());
}

// A bare or minus-signed number is damage, a plus sign heals, dice take the Cyrillic or Latin
// letter, and life may fall below zero; "-2d6+1" with faces 1 and 1 is 3 damage, 10 to 7, while
// "к2-5" comes to 2 - 5 = -3 and leaves life at 10.
TEST_F(FightTest, DamageAndHealing) {
    struct Case {
        const char* typed;
        std::vector<int32_t> dice; // scripted faces
        int32_t life;              // from 10
    };
    const Case cases[] = {
        {"7", {}, 3},          {"-7", {}, 3},    {" + 3 ", {}, 13}, {"12", {}, -2}, {"2к6", {3, 4}, 3},
        {"-2d6+1", {1, 1}, 7}, {"+к4", {4}, 14}, {"к2-5", {2}, 10}, {"0", {}, 10},
    };
    for (const Case& c : cases) {
        // A fresh fight per case so every case starts at 10 life; it still draws from the shared
        // script and writes to the shared log.
        TFight one(script.Source());
        one.SetDiceLog(&log);
        ASSERT_EQ(one.AddCharacter("Воин"_cp, 10), "");
        for (int32_t face : c.dice)
            script.Die(face);
        EXPECT_EQ(one.ChangeLife({0}, Utf8ToCp1251(c.typed)), "") << c.typed;
        EXPECT_EQ(one.Fighters()[0].Life, c.life) << c.typed;
        // Every scripted face must be used, so no case draws more dice than its expression holds.
        EXPECT_TRUE(script.numbers.empty()) << c.typed;
    }
}

TEST_F(FightTest, DiceDamageIsThrownForEachFighterAndLogged) {
    ASSERT_EQ(fight.AddFighters(Goblin(10), 2), "");
    // Raw 5 and 0 give faces 6 and 1: each fighter throws its own die, so the goblins lose 6 and
    // 1.
    script.numbers = {5, 0};
    ASSERT_EQ(fight.ChangeLife({0, 1}, "к6"_cp), "");
    EXPECT_EQ(fight.Fighters()[0].Life, 4);
    EXPECT_EQ(fight.Fighters()[1].Life, 9);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(Cp1251ToUtf8(log.Entries()[0].Dice), "Гоблин 1: к6");
    EXPECT_EQ(Cp1251ToUtf8(log.Entries()[1].Dice), "Гоблин 2: к6");
}

TEST_F(FightTest, BadDamageSaysWhyAndChangesNothing) {
    ASSERT_EQ(fight.AddFighters(Goblin(10), 1), "");
    const TFightData before = fight.Data();
    // Blank, sign-only, non-numeric, trailing letters, a billion, dice with no sides, 200 dice,
    // doubled signs and a fraction are all refused.
    const char* typed[] = {"", "  ", "+", "abc", "7x", "1000000000", "2к", "200к6", "--3", "+-3", "3.5"};
    for (const char* text : typed) {
        const std::string error = fight.ChangeLife({0}, Utf8ToCp1251(text));
        EXPECT_NE(error, "") << text;
        // Said in Russian.
        EXPECT_TRUE(std::any_of(error.begin(), error.end(), [](char c) {
            // Windows-1251 places the Cyrillic letters from 0xC0 up, so a byte there shows the
            // message holds Russian text.
            return static_cast<unsigned char>(c) >= 0xC0;
        })) << text;
    }
    // An empty selection and indexes outside the single fighter are refused too.
    EXPECT_NE(fight.ChangeLife({}, "3"), "");
    EXPECT_NE(fight.ChangeLife({1}, "3"), "");
    EXPECT_NE(fight.ChangeLife({-1}, "3"), "");
    EXPECT_EQ(fight.Data(), before);
    // The failed calls must leave no redo step and, even for dice expressions, no log entry.
    EXPECT_FALSE(fight.CanRedo());
    EXPECT_TRUE(log.Entries().empty());
}

// A throw plus modifier hits at eight plus the target's armour class or more; attack -1 only tests
// for a hit, while attack 0 uses the goblin's first attack and throws its damage on a hit.
TEST_F(FightTest, AttackAgainstEightPlusArmourClass) {
    ASSERT_EQ(fight.AddCharacter("Воин"_cp, 10), "");
    ASSERT_EQ(fight.AddFighters(Goblin(), 1), ""); // armour class 3: 11 hits
    struct Case {
        int32_t attacker, target;
        int32_t thrown;
        const char* modifier;
        int32_t attack;
        bool hit;
        int32_t damage; // a six-sided die scripted to 4
    };
    // The goblin hits the warrior from 8 and misses at 7; 9 plus 2 makes 11 and hits the goblin,
    // 12 minus 2 makes 10 and misses, and 18 minus 1000 misses.
    const Case cases[] = {
        {0, 1, 11, "", -1, true, 0},       {0, 1, 10, "", -1, false, 0}, {0, 1, 9, "+2", -1, true, 0},
        {0, 1, 12, "-2", -1, false, 0},    {1, 0, 8, " 0 ", 0, true, 4}, {1, 0, 7, "", 0, false, 0},
        {0, 1, 18, "-1000", -1, false, 0},
    };
    for (const Case& c : cases) {
        script.Throw1To18(c.thrown);
        // A damage die is pushed every case, even when the attack misses or throws no damage.
        script.Die(4);
        TAttackResult result;
        ASSERT_EQ(fight.Attack(c.attacker, c.target, c.modifier, c.attack, result), "") << c.thrown;
        EXPECT_EQ(result.Throw, c.thrown);
        EXPECT_EQ(result.Hit, c.hit) << c.thrown << c.modifier;
        EXPECT_EQ(result.DamageThrown, c.hit && c.attack >= 0);
        EXPECT_EQ(result.Damage, c.damage);
        // Drops an unused damage die so it cannot shift the next case's throw.
        script.numbers.clear();
    }
    TAttackResult result;
    // A word and a modifier past 1000 are refused, as are attack 0 for a character with no attacks
    // and target 2 of two fighters.
    EXPECT_NE(fight.Attack(0, 1, "два", -1, result), "");
    EXPECT_NE(fight.Attack(0, 1, "1001", -1, result), "");
    EXPECT_NE(fight.Attack(0, 1, "", 0, result), ""); // the party member has no attack
    EXPECT_NE(fight.Attack(0, 2, "", -1, result), "");
    EXPECT_EQ(fight.Fighters()[0].Life, 10); // the caller applies damage
}

// Foes need a check once two of four are down or the first goblin is down; one of four down is not
// enough, and the party never needs one here.
TEST_F(FightTest, MoraleIsNeededAfterHalfTheSideOrTheLeader) {
    struct Case {
        std::vector<int32_t> lives; // of four goblins
        bool needed;
    };
    const Case cases[] = {
        {{5, 5, 5, 5}, false},
        {{5, 0, 5, 5}, false},
        {{5, 0, -3, 5}, true},
        {{0, 5, 5, 5}, true},
    };
    for (const Case& c : cases) {
        TFight one(script.Source());
        ASSERT_EQ(one.AddFighters(Goblin(5), 4), "");
        ASSERT_EQ(one.AddCharacter("Воин"_cp, 1), "");
        for (size_t i = 0; i < c.lives.size(); ++i) {
            if (c.lives[i] != 5) {
                // The damage is 5 minus the wanted life, so a wanted -3 is the string "8".
                ASSERT_EQ(one.ChangeLife({static_cast<int32_t>(i)}, std::to_string(5 - c.lives[i])), "");
            }
        }
        EXPECT_EQ(one.MoraleNeed(TFightSide::Foes).Needed(), c.needed);
        EXPECT_FALSE(one.MoraleNeed(TFightSide::Party).Needed());
    }
}

// Goblin 2 is down and throws nothing, so the three throws go to goblins 0, 1 and 3 in fighter
// order: 7 holds against morale 7, while 8 and 11 flee.
TEST_F(FightTest, MoraleCheckFleesAboveMorale) {
    ASSERT_EQ(fight.AddFighters(Goblin(5), 4), ""); // morale 7
    ASSERT_EQ(fight.ChangeLife({2}, "5"), "");      // down: no throw
    script.Throw1To11(7);
    script.Throw1To11(8);
    script.Throw1To11(11);
    const auto throws = fight.CheckMorale(TFightSide::Foes);
    ASSERT_EQ(throws.size(), 3u);
    EXPECT_EQ(throws[0].Fighter, 0);
    EXPECT_FALSE(throws[0].Flees);
    EXPECT_TRUE(throws[1].Flees);
    EXPECT_EQ(throws[2].Fighter, 3);
    EXPECT_EQ(throws[2].Throw, 11);
    EXPECT_TRUE(throws[2].Flees);
    // With no party fighters the party's check throws nothing.
    EXPECT_TRUE(fight.CheckMorale(TFightSide::Party).empty());
}

// Each change must alter the state; Undo then walks the recorded states back to the start, Redo
// walks them forward again, and a new change after an undo drops the redo.
TEST_F(FightTest, UndoAndRedoEveryChange) {
    std::vector<TFightData> states{fight.Data()};
    const std::function<void()> changes[] = {
        [&] { fight.AddFighters(Goblin(), 2); },
        [&] { fight.AddCharacter("Воин"_cp, 9); },
        [&] {
            fight.ChangeLife({0, 2}, "4");
        },
        [&] { fight.AddMark({1}, "ослеплён"_cp, 1); },
        [&] { fight.NewRound(); },
        [&] { fight.SetThrowPerFighter(true); },
        [&] { fight.RemoveFighters({0}); },
        [&] { fight.NewFight(); },
    };
    for (const auto& change : changes) {
        change();
        ASSERT_NE(fight.Data(), states.back());
        states.push_back(fight.Data());
    }
    ASSERT_NE(fight.Previous(), nullptr);
    // The i-- in the condition starts the loop at states.size() - 2, one below the current state,
    // and ends after 0: with nine states, 7 down to 0.
    for (size_t i = states.size() - 1; i-- > 0;) {
        ASSERT_TRUE(fight.Undo());
        EXPECT_EQ(fight.Data(), states[i]) << i;
    }
    EXPECT_FALSE(fight.Undo());
    EXPECT_EQ(fight.Previous(), nullptr);
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(fight.Redo());
        EXPECT_EQ(fight.Data(), states[i]) << i;
    }
    EXPECT_FALSE(fight.Redo());
    fight.Undo();
    fight.AddCharacter("Маг"_cp, 4);
    EXPECT_FALSE(fight.CanRedo());
}

// NewFight empties the fighters but keeps the known marks, and keeps just the fight before it as
// Previous.
TEST_F(FightTest, NewFightKeepsThePreviousOneStepBack) {
    ASSERT_EQ(fight.AddFighters(Goblin(), 2), "");
    ASSERT_EQ(fight.AddMark({0}, "ослеплён"_cp), "");
    const TFightData first = fight.Data();
    fight.NewFight();
    EXPECT_TRUE(fight.Fighters().empty());
    EXPECT_EQ(fight.KnownMarks(), first.KnownMarks);
    ASSERT_EQ(fight.AddCharacter("Воин"_cp, 3), "");
    const TFightData second = fight.Data();
    fight.NewFight();
    ASSERT_NE(fight.Previous(), nullptr);
    EXPECT_EQ(*fight.Previous(), second); // one step only
    ASSERT_TRUE(fight.Undo());            // undoing "Новый бой" brings its previous fight back too
    EXPECT_EQ(fight.Data(), second);
    ASSERT_NE(fight.Previous(), nullptr);
    // Undo restores Previous along with Data, so the first fight is Previous again.
    EXPECT_EQ(fight.Previous()->Fighters, first.Fighters);
    ASSERT_TRUE(fight.Redo());
    // After redoing the second NewFight, the swap brings the second fight back as the current one.
    ASSERT_TRUE(fight.SwapWithPrevious());
    EXPECT_EQ(fight.Data(), second);
}

// Undo keeps whole states while their fighters fit the budget, and always the last one.
TEST(FightHistory, KeepsStatesWithinItsBudget) {
    // Budget 11, where each state costs its fighter count plus one.
    TFightHistory history(11);
    TFightSnapshot state;
    // Each pushed state is the one before the step, so pushes carry 0 to 5 fighters and the last
    // one has round 5.
    for (int32_t step = 1; step <= 6; ++step) {
        TFightSnapshot before = state;
        state.Data.Round.Number = step;
        state.Data.Fighters.resize(static_cast<size_t>(step));
        history.Push(std::move(before));
    }
    EXPECT_EQ(history.UndoSteps(), 2u); // 4 + 5 fighters and one for each state: 11
    ASSERT_TRUE(history.Undo(state));
    EXPECT_EQ(state.Data.Round.Number, 5);
    ASSERT_TRUE(history.Undo(state));
    EXPECT_EQ(state.Data.Round.Number, 4);
    EXPECT_FALSE(history.Undo(state));
    // Each state costs 6 against a budget of 1, yet one step remains.
    TFightHistory tiny(1);
    tiny.Push(state);
    tiny.Push(state);
    EXPECT_EQ(tiny.UndoSteps(), 1u);
}

// Three heals of 999999999 would sum past the int32 maximum of 2147483647, yet life stops at
// kMaxFightLife, and five such damages stop at -kMaxFightLife, which a character reads as dead.
TEST_F(FightTest, AbsurdNumbersStayInRange) {
    ASSERT_EQ(fight.AddCharacter("Воин"_cp, 99999999), "");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(fight.ChangeLife({0}, "+999999999"), "");
    EXPECT_EQ(fight.Fighters()[0].Life, kMaxFightLife);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(fight.ChangeLife({0}, "999999999"), "");
    EXPECT_EQ(fight.Fighters()[0].Life, -kMaxFightLife);
    EXPECT_EQ(fight.Fighters()[0].State(), TFighterState::Dead);
}

// At the fighter limit no character can be added, marking and damaging all fighters at once must
// succeed, and two undos take back the round and the damage.
TEST_F(FightTest, TenThousandFighters) {
    ASSERT_EQ(fight.AddFighters(Goblin(), kMaxFighters), "");
    EXPECT_EQ(fight.Fighters().back().Name, "Гоблин 10000"_cp);
    EXPECT_NE(fight.AddCharacter("Воин"_cp, 5), "");
    std::vector<int32_t> all(kMaxFighters);
    for (int32_t i = 0; i < kMaxFighters; ++i)
        all[static_cast<size_t>(i)] = i;
    ASSERT_EQ(fight.AddMark(all, "ослеплён"_cp, 3), "");
    ASSERT_EQ(fight.ChangeLife(all, "2"), "");
    fight.NewRound();
    // Each goblin is left at 3 life and standing, so no morale check is needed.
    EXPECT_TRUE(fight.MoraleNeed(TFightSide::Foes).Needed() == false);
    ASSERT_TRUE(fight.Undo());
    ASSERT_TRUE(fight.Undo());
    EXPECT_EQ(fight.Fighters()[0].Life, 5);
}

} // namespace
} // namespace ovr
