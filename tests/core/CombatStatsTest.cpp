// A creature's numbers for a fight, read from the forms its card sections take.
#include "ContentTestSupport.h"

#include "core/content/CombatStats.h"
#include "core/content/CreatureInfo.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <optional>

namespace ovr {
namespace {

// Spells an optional dice expression in UTF-8 through DiceExpressionText, or the word "absent"
// when there is none, so a missing value and a parsed one compare as plain strings in the tables
// below.
std::string LifeText(const std::optional<TDiceExpression>& life) {
    return life ? Cp1251ToUtf8(DiceExpressionText(*life)) : "absent";
}

// The life dice section as cards write it; "absent" when it gives none.
TEST(CombatStats, LifeDice) {
    // Each case pairs a section's CP1251 text with the expression expected back. The bounds come
    // in pairs: a count of 100 is kept and 101 refused, and a bonus of 1000 is kept and 1001
    // refused. Zero, or digits too long for any integer, give none. A bare count such as 5 reads
    // as 5к6, and 1 or 1/2 print as к6.
    const struct {
        const char* text;
        const char* life;
    } cases[] = {
        {"18 (18К6 очков жизни)"_cp, "18к6"},
        {"1"_cp, "к6"},
        {"5"_cp, "5к6"},
        {"3+1"_cp, "3к6+1"},
        {" 4 - 2 (раненый)"_cp, "4к6-2"},
        {"4\x96"
         "2",
         "4к6-2"}, // an en dash
        {"2к8+1 (или 9 очков)"_cp, "2к8+1"},
        {"около 5, у вожака 1...18"_cp, "1...18"},
        {"1/2"_cp, "к6"},
        {"100"_cp, "100к6"},
        {"3+1000"_cp, "3к6+1000"},
        {"", "absent"},
        {"нет"_cp, "absent"},
        {"0"_cp, "absent"},
        {"101"_cp, "absent"},
        {"99999К999"_cp, "absent"},
        {"3+1001"_cp, "absent"},
        {"3+99999999999999999999"_cp, "absent"},
        {"99999999999999999999+1"_cp, "absent"},
        {"99999999999999999999"_cp, "absent"},
    };
    for (const auto& c : cases) {
        // Traces the UTF-8 form of the input, because the raw CP1251 bytes would not read in a
        // failure message.
        SCOPED_TRACE(Cp1251ToUtf8(c.text));
        EXPECT_EQ(LifeText(LifeDiceOf(c.text)), c.life);
    }
}

// Armour class, protection roll and morale: the first whole number.
TEST(CombatStats, FirstWholeNumber) {
    // The number may follow letters (КД7 gives 7) and stops at the first non-digit (2К6 gives 2).
    // It keeps a leading sign, the en dash included, and drops leading zeros. Nine nines are kept,
    // while a ten-digit number is refused even though it would fit in int32_t.
    const struct {
        const char* text;
        std::optional<int32_t> number;
    } cases[] = {
        {"9"_cp, 9},
        {"4 (в зверином облике), 1 (в человеческом)"_cp, 4},
        {"8 против обычной магии, 14 против заклинаний"_cp, 8},
        {"4 (при вожаке — 7)"_cp, 4},
        {"-1"_cp, -1},
        {"\x96"
         "2",
         -2},
        {"около -3"_cp, -3},
        {"2К6"_cp, 2},
        {"КД7"_cp, 7},
        {"999999999"_cp, 999999999},
        {"0012"_cp, 12},
        {"", std::nullopt},
        {"не знает страха"_cp, std::nullopt},
        {"1234567890"_cp, std::nullopt},
        {"99999999999999999999999"_cp, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.text));
        EXPECT_EQ(FirstWholeNumber(c.text), c.number);
    }
}

// Renders each parsed attack in card order, so the whole list compares with one vector.
std::vector<std::string> AttackTexts(const TCombatStats& stats) {
    std::vector<std::string> texts;
    for (const TDiceExpression& attack : stats.Attacks)
        texts.push_back(Cp1251ToUtf8(DiceExpressionText(attack)));
    return texts;
}

// Whole cards as they are written, read through the record: tags, links, a placed table and lines.
TEST(CombatStats, CardsReadWithoutTagsAndTables) {
    test::LogCapture log;
    test::TempDir dir;
    // A two-cell table file that the dragon's attack section places with a table tag; its 6К6 must
    // reach the card text but not the attacks.
    dir.Write("breath.table",
              "[ТАБЛИЦА]\r\nстолбцов = 2\r\n[ЯЧЕЙКА]\r\nдо 10 шагов\r\n[ЯЧЕЙКА]\r\n<b>6К6</b>\r\n"_cp);
    // The card mixes colour, bold and spell tags, line-break tags and a placed table, written in
    // CP1251 with CRLF line ends.
    const auto dragon = test::LoadRecord<TCreatureInfo>(
        dir, "Дракон.creature"_cp,
        test::Crlf({"[НАЗВАНИЕ]"_cp, "<color=red>Азгарот<color=black>, Пламенный Змей"_cp, "[МОРАЛЬ]"_cp,
                    "10 (бежит лишь тогда, когда потерял больше половины очков жизни)"_cp, "[ПБ]"_cp,
                    "8 против обычной магии, 14 против <spell=Ледяная буря>Ледяной бури</spell>"_cp,
                    "[КД]"_cp, "<b>9</b>", "[ЖК]"_cp, "18 (18К6 очков жизни)"_cp, "[АТАКИ]"_cp,
                    "<b>Укус:</b> 3К6+4<br>"_cp, "<b>Два удара когтями:</b> по 2К6<br>"_cp,
                    "<b>Дыхание</b>: см. таблицу<br>"_cp, "<table=breath.table>", "<b>Хвост:</b>"_cp,
                    "1К6"_cp}));
    ASSERT_NE(dragon->Attacks.find("6К6"_cp), std::string::npos); // the table is placed on the card
    const TCombatStats stats = CombatStatsOf(*dragon);
    EXPECT_EQ(LifeText(stats.Life), "18к6");
    EXPECT_EQ(stats.ArmourClass, 9);
    EXPECT_EQ(stats.Protection, 8);
    EXPECT_EQ(stats.Morale, 10);
    // Three attacks, not four: the breath line and its table give none, the claws' "по 2К6" gives
    // 2к6, and the tail's 1К6 prints as к6.
    EXPECT_EQ(AttackTexts(stats), (std::vector<std::string>{"3к6+4", "2к6", "к6"}));
    // With false, the tags are dropped without leaving spaces, so only the title's words remain.
    EXPECT_EQ(Cp1251ToUtf8(PlainCardText(dragon->Title, false)), "Азгарот, Пламенный Змей");

    // Numbers the card does not give, and absurd ones, are absent.
    const auto odd = test::LoadRecord<TCreatureInfo>(
        dir, "Тень.creature"_cp,
        test::Crlf({"[ЖК]"_cp, "99999К999"_cp, "[КД]"_cp, "нет"_cp, "[ПБ]"_cp, "99999999999999"_cp,
                    "[АТАКИ]"_cp, "Не атакует; 101К6 и 2к99999 не бросить"_cp}));
    // A card with no morale section and with numbers past the bounds shown above: every stat is
    // absent, and neither 101К6 nor 2к99999 counts as an attack.
    const TCombatStats none = CombatStatsOf(*odd);
    EXPECT_EQ(LifeText(none.Life), "absent");
    EXPECT_EQ(none.ArmourClass, std::nullopt);
    EXPECT_EQ(none.Protection, std::nullopt);
    EXPECT_EQ(none.Morale, std::nullopt);
    EXPECT_TRUE(none.Attacks.empty());
}

// The default form puts one space where each tag or whole table stood; with false, nothing is put
// there. Nested tables go with their outer table. &lt;, &gt;, &amp;, &quot; and &nbsp; are
// decoded, an unknown entity is kept as written, and an unclosed tag runs to the end of the text.
TEST(CombatStats, PlainCardText) {
    const struct {
        const char* html;
        const char* spaced;
        const char* joined;
    } cases[] = {
        {"<DIV>a&lt;b&gt;c &amp; &quot;d&quot;</DIV>", " a<b>c & \"d\" ", "a<b>c & \"d\""},
        {"x<table cellpadding=\"0\"><tr><td>6К6<table><td>7</td></table></td></tr></table>y"_cp, "x y", "xy"},
        {"<b>1К6</b><br>2К6"_cp, " 1К6  2К6"_cp, "1К62К6"_cp},
        {"a &nbsp;b &unknown; <unclosed", "a  b &unknown;  ", "a  b &unknown; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.html));
        EXPECT_EQ(Cp1251ToUtf8(PlainCardText(c.html)), Cp1251ToUtf8(c.spaced));
        EXPECT_EQ(Cp1251ToUtf8(PlainCardText(c.html, false)), Cp1251ToUtf8(c.joined));
    }
}

} // namespace
} // namespace ovr
