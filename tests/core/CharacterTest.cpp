// Character records: parameter requirements, spell levels and the card.
#include "ContentTestSupport.h"

#include "core/content/CharacterInfo.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

namespace ovr {
namespace {

using test::Crlf;
using test::LogCapture;
using test::TempDir;

// A requirement as "param compare value", or "-" for none.
std::string Describe(const TParamLimitsInfo* limit) {
    // Null stands for a piece the parser rejected.
    if (!limit)
        return "-";
    // Prints the parameter index, the comparison code and the value, e.g. "Сила>=12" gives "0 2
    // 12".
    return std::to_string(limit->Param) + " " + std::to_string(limit->Compare) + " " +
           std::to_string(limit->Value);
}

std::vector<std::string> Describe(const TParamLimits& limits) {
    std::vector<std::string> out;
    for (const auto& limit : limits)
        out.push_back(Describe(limit.get()));
    return out;
}

// Names match whole and in any letter case, indexed Сила 0 through Обаяние 5. A prefix, an extra
// letter, a leading blank or an unknown name gives -1.
TEST(CharacterParams, ParamIndex) {
    struct Case {
        std::string name;
        int index;
    } cases[] = {
        {"Сила"_cp, 0},     {"СЛОЖЕНИЕ"_cp, 1}, {"ловкость"_cp, 2}, {"Храбрость"_cp, 3},
        {"мУдРоСтЬ"_cp, 4}, {"Обаяние"_cp, 5},  {"Сил"_cp, -1},     {"Силаа"_cp, -1},
        {"", -1},           {"Удача"_cp, -1},   {" Сила"_cp, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamIndex(c.name), c.index) << Cp1251ToUtf8(c.name);
}

// From these cases the comparison codes are: = is 0, <= is 1, >= is 2, < is 3 and > is 4. Blanks
// are allowed around the whole piece and after the sign but not before it. The value may carry +
// or -. Trailing letters, a digit in the name, "=>", "<>" or a missing value are rejected.
TEST(CharacterParams, ParseParamLimit) {
    struct Case {
        std::string text;
        std::string limit; // Describe()
    } cases[] = {
        {"Сила>=12"_cp, "0 2 12"},
        {"сила>=12"_cp, "0 2 12"},
        {"Сила>= 12"_cp, "0 2 12"},
        {"  Ловкость<=10  "_cp, "2 1 10"},
        {"Обаяние<3"_cp, "5 3 3"},
        {"Мудрость=7"_cp, "4 0 7"},
        {"Храбрость>-2"_cp, "3 4 -2"},
        {"СЛОЖЕНИЕ=+5"_cp, "1 0 5"},
        {"Сила >= 12"_cp, "-"},
        {"Сила>12x"_cp, "-"},
        {"Удача>5"_cp, "-"},
        {"Сила>"_cp, "-"},
        {"Сила>+"_cp, "-"},
        {"Сила=>5"_cp, "-"},
        {"Сила<>5"_cp, "-"},
        {"Сила>=1 2"_cp, "-"},
        {"Сила2>5"_cp, "-"},
        {">5", "-"},
        {"", "-"},
        {"12", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ParseParamLimit(c.text).get()), c.limit) << Cp1251ToUtf8(c.text);
}

// Codes 0 to 4 are equal, at most, at least, less and greater. Code 5 holds at none of the three
// values.
TEST(CharacterParams, LimitHolds) {
    // For each comparison: does it hold at L - 1, L and L + 1 (L = 10)?
    struct Case {
        uint8_t compare;
        bool below, equal, above;
    } cases[] = {
        {0, false, true, false}, {1, true, true, false},  {2, false, true, true},
        {3, true, false, false}, {4, false, false, true}, {5, false, false, false},
    };
    for (const Case& c : cases) {
        // Fields are in declaration order: parameter, comparison, value.
        const TParamLimitsInfo limit{0, c.compare, 10};
        EXPECT_EQ(LimitHolds(limit, 9), c.below) << int(c.compare);
        EXPECT_EQ(LimitHolds(limit, 10), c.equal) << int(c.compare);
        EXPECT_EQ(LimitHolds(limit, 11), c.above) << int(c.compare);
    }
}

// Pieces split on commas and across lines and sections. A parameter given again replaces its
// earlier limit in place, so "сила<=15" ends up first as "0 1 15". Each rejected piece logs one
// line naming the character; with no НАЗВАНИЕ section that name matches the file's.
TEST(CharacterRecords, Requirements) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> limits;
        size_t errors;
    } cases[] = {
        {"two requirements", {"[ПАРАМЕТРЫ]"_cp, "Сила>=12, Ловкость<=10"_cp}, {"0 2 12", "2 1 10"}, 0},
        {"one per line", {"[ПАРАМЕТРЫ]"_cp, "Сила>=12"_cp, "", "Ловкость<=10"_cp}, {"0 2 12", "2 1 10"}, 0},
        {"a later one replaces the earlier in its place",
         {"[ПАРАМЕТРЫ]"_cp, "Сила>=12, Ловкость<=10, сила<=15"_cp},
         {"0 1 15", "2 1 10"},
         0},
        {"invalid pieces are skipped one log line each",
         {"[ПАРАМЕТРЫ]"_cp, "Сила>12x, Удача>5, Обаяние>3"_cp},
         {"5 4 3"},
         2},
        {"a blank before the sign", {"[ПАРАМЕТРЫ]"_cp, "Сила >= 12"_cp}, {}, 1},
        {"two sections accumulate",
         {"[ПАРАМЕТРЫ]"_cp, "Сила>=12"_cp, "[ПАРАМЕТРЫ]"_cp, "Мудрость=3, Сила<5"_cp},
         {"0 3 5", "4 0 3"},
         0},
        {"no section", {}, {}, 0},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TempDir dir;
        std::string text;
        // Lines are joined with CRLF, as in the content files.
        for (const std::string& line : c.lines)
            text += line + "\r\n";
        const auto warrior = test::LoadRecord<TCharacterInfo>(dir, "Воин.character"_cp, text);
        EXPECT_EQ(Describe(warrior->Limits), c.limits) << c.what;
        // One identical log line is expected per rejected piece, so the count of lines checks the
        // count of rejections.
        EXPECT_EQ(log.Lines(), std::vector<std::string>(c.errors, "Error parameter: character 'Воин'"_cp))
            << c.what;
    }
}

// Each comma piece yields its leading number: "7abc" gives 7, "+2" gives 2, "x" gives 0. Negative
// numbers are dropped and empty pieces skipped. Lines and repeated sections add up, and nothing is
// logged.
TEST(CharacterRecords, SpellLevels) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<int32_t> levels;
    } cases[] = {
        {{"[УЗ]"_cp, "0, 2, 5"}, {0, 2, 5}},
        {{"[УЗ]"_cp, "0, -1, 3"}, {0, 3}},
        {{"[УЗ]"_cp, "x, 4"}, {0, 4}},
        {{"[УЗ]"_cp, "  7abc,+2"}, {7, 2}},
        {{"[УЗ]"_cp, "", "1", "2"}, {1, 2}},
        {{"[УЗ]"_cp, "1,,2, "}, {1, 2}},
        {{"[УЗ]"_cp, "1", "[УЗ]"_cp, "2"}, {1, 2}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TempDir dir;
        std::string text;
        for (const std::string& line : c.lines)
            text += line + "\r\n";
        const auto mage = test::LoadRecord<TCharacterInfo>(dir, "Маг.character"_cp, text);
        // The last line is shown, since it is the one that differs between cases.
        EXPECT_EQ(mage->SpellLevels, c.levels) << (c.lines.empty() ? "" : Cp1251ToUtf8(c.lines.back()));
        EXPECT_TRUE(log.Lines().empty());
    }
}

// Every limit must hold; values are indexed in ParamIndex order. Values exactly at each bound
// match, and one step past any single bound fails. FindLimit returns the limit's position in
// Limits, so Ловкость, listed second, gives 1; Сложение has no limit and gives -1.
TEST(CharacterRecords, MatchesParams) {
    TempDir dir;
    const auto warrior = test::LoadRecord<TCharacterInfo>(
        dir, "Воин.character"_cp, Crlf({"[ПАРАМЕТРЫ]"_cp, "Сила>=12, Ловкость<=10, Обаяние>3"_cp}));
    struct Case {
        TParamValues values;
        bool matches;
    } cases[] = {
        {{12, 0, 10, 0, 0, 4}, true},  {{18, 18, 3, 18, 18, 18}, true}, {{11, 0, 10, 0, 0, 4}, false},
        {{12, 0, 11, 0, 0, 4}, false}, {{12, 0, 10, 0, 0, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(warrior->MatchesParams(c.values), c.matches)
            << c.values[0] << " " << c.values[2] << " " << c.values[5];
    EXPECT_EQ(warrior->FindLimit(2), 1);
    EXPECT_EQ(warrior->FindLimit(1), -1);

    // A character with no requirements matches any values, negative ones included.
    const auto anyone = test::LoadRecord<TCharacterInfo>(dir, "Любой.character"_cp, "");
    EXPECT_TRUE(anyone->MatchesParams({0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(anyone->MatchesParams({-5, 100, 3, 18, 1, 2}));
}

// The body order is fixed whatever the order of sections in the file. It runs: title, description
// with the picture floated left, ОРы, restrictions, abilities, magic, requirements, then spell
// levels.
TEST(CharacterRecords, TheFullCard) {
    TempDir dir;
    const auto warrior = test::LoadRecord<TCharacterInfo>(
        dir, "Воин.character"_cp,
        Crlf({"[МАГИЯ]"_cp, "Нет"_cp, "[ВОЗМОЖНОСТИ]"_cp, "Бой"_cp, "[ОГРАНИЧЕНИЯ]"_cp, "Латы"_cp, "[ОР]"_cp,
              "3", "[ОПИСАНИЕ]"_cp, "Боец"_cp, "[РИСУНОК]"_cp, " warrior.png ", "[НАЗВАНИЕ]"_cp, "Воин"_cp,
              "[ПАРАМЕТРЫ]"_cp, "ловкость<=10, Сила>=12"_cp, "[УЗ]"_cp, "0, 2, 5"}));
    EXPECT_EQ(warrior->StyleSheet(), "/styles/characters.css");
    // The picture name is trimmed of surrounding blanks.
    EXPECT_EQ(warrior->Image, "warrior.png");
    // The picture path is the folder passed to MakeBody plus the name. Requirements keep file
    // order and are shown with the canonical name ("ловкость" becomes "Ловкость"). Spell levels
    // are numbered from 1, and a level of 0 is marked as available at once.
    EXPECT_EQ(
        warrior->MakeBody("/inst/characters/"),
        "<div class=\"hdr1\"><DIV>Воин</DIV></div>"
        "<div class=\"hdr2\">Описание</div><div class=\"main\">"
        "<img align=\"left\" src=\"/inst/characters/warrior.png\" style=\"margin-right: 4px; float: left;\">"
        "<DIV>Боец</DIV></div>"
        "<div class=\"hdr2\">ОРы</div><div class=\"main\"><DIV>3</DIV></div>"
        "<div class=\"hdr2\">Ограничения</div><div class=\"main\"><DIV>Латы</DIV></div>"
        "<div class=\"hdr2\">Возможности</div><div class=\"main\"><DIV>Бой</DIV></div>"
        "<div class=\"hdr2\">Способности в магии</div><div class=\"main\"><DIV>Нет</DIV></div>"
        "<div class=\"hdr2\">Обязательные параметры</div>"
        "<div class=\"main\" style=\"padding-left: 32px;\">Ловкость не более 10</div>"
        "<div class=\"main\" style=\"padding-left: 32px;\">Сила не менее 12</div>"
        "<div class=\"hdr2\">Уровни заклинаний</div>"
        "<div class=\"main\" style=\"padding-left: 32px;\">1 - 0 (доступен сразу)</div>"
        "<div class=\"main\" style=\"padding-left: 32px;\">2 - 2</div>"
        "<div class=\"main\" style=\"padding-left: 32px;\">3 - 5</div>"_cp);
}

// Empty requirements and spell levels each show a placeholder line instead of being left out.
TEST(CharacterRecords, CardVariants) {
    const std::string title = "<div class=\"hdr1\"><DIV>Вор</DIV></div>"_cp;
    const std::string noLimits =
        "<div class=\"hdr2\">Обязательные параметры</div><div class=\"main\">Нет требований</div>"_cp;
    const std::string noLevels =
        "<div class=\"hdr2\">Уровни заклинаний</div><div class=\"main\">Нет доступных уровней</div>"_cp;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string body;
    } cases[] = {
        {"nothing but the title", {}, title + noLimits + noLevels},
        {"a picture without a description",
         {"[РИСУНОК]"_cp, "D:\\thief.png"},
         title +
             "<div class=\"hdr2\">Изображение</div><div class=\"main\">"
             "<img align=\"center\" src=\"/inst/characters/D:\\thief.png\"></div>"_cp +
             noLimits + noLevels},
        {"every comparison word",
         {"[ПАРАМЕТРЫ]"_cp, "Сила=1, Сложение<=2, Ловкость>=3, Храбрость<4, Мудрость>5"_cp},
         title +
             "<div class=\"hdr2\">Обязательные параметры</div>"
             "<div class=\"main\" style=\"padding-left: 32px;\">Сила равно 1</div>"
             "<div class=\"main\" style=\"padding-left: 32px;\">Сложение не более 2</div>"
             "<div class=\"main\" style=\"padding-left: 32px;\">Ловкость не менее 3</div>"
             "<div class=\"main\" style=\"padding-left: 32px;\">Храбрость меньше 4</div>"
             "<div class=\"main\" style=\"padding-left: 32px;\">Мудрость больше 5</div>"_cp +
             noLevels},
        {"a negative limit",
         {"[ПАРАМЕТРЫ]"_cp, "Обаяние>-3"_cp},
         title +
             "<div class=\"hdr2\">Обязательные параметры</div>"
             "<div class=\"main\" style=\"padding-left: 32px;\">Обаяние больше -3</div>"_cp +
             noLevels},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Each case starts from a record with only the title, then adds its own lines.
        std::string text = Crlf({"[НАЗВАНИЕ]"_cp, "Вор"_cp});
        for (const std::string& line : c.lines)
            text += line + "\r\n";
        const auto thief = test::LoadRecord<TCharacterInfo>(dir, "Вор.character"_cp, text);
        EXPECT_EQ(thief->MakeBody("/inst/characters/"), c.body) << c.what;
    }
}

} // namespace
} // namespace ovr
