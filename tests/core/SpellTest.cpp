// Spell records: level, special mark, difficulty, element and the card.
#include "ContentTestSupport.h"

#include "core/content/SpellInfo.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

namespace ovr {
namespace {

using test::Crlf;
using test::LogCapture;
using test::TempDir;

// The spell is named after 'Искра', the file stem every case loads. These expectations are written
// in UTF-8 and converted to CP1251 in the loop before comparison.
const std::string kBadLevel = "Error spell level: Spell 'Искра'";
// Logged when a record marked special later loses its level, as the two cases that empty or reject
// a later level show.
const std::string kNotSpecial = "Spell 'Искра': can not be special (it is extended spell)";
// Logged for a difficulty below 1 or a missing value. The field then holds 1, not the 0 it keeps
// when the section is absent.
const std::string kBadStrength = "Error spell strength: Spell 'Искра'";
// Logged for an unrecognised or empty element, which then holds 4.
const std::string kBadElement = "Error spell element: Spell 'Искра'";

// Each case writes only its own lines into one spell file and checks all four fields plus the
// exact log. A case therefore also proves which fields stay at their defaults and that nothing
// else is logged.
TEST(SpellRecords, Sections) {
    // The section headers are CP1251 bytes produced by the _cp literal, matching the encoding of
    // the record files.
    const std::string level = "[УЗ]"_cp;
    const std::string special = "[СПЕЦИАЛЬНОЕ]"_cp;
    const std::string difficulty = "[СЛОЖНОСТЬ]"_cp;
    const std::string element = "[СТИХИЯ]"_cp;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        // Accepted levels run from 1 to 18 and are read like atol, so ' 12 ' gives 12 and '5x'
        // gives 5. The values 0, 19, -3 and 'x' log kBadLevel and leave 0; an empty value leaves 0
        // silently.
        int32_t level;
        // Set only when the special section follows a valid level, and ' TRUE ' counts in any
        // case. An empty or rejected level given later clears it again and logs kNotSpecial.
        bool special;
        // Stays 0 when the section is absent; a value below 1, or no value, becomes 1. For
        // example, '-2' gives 1 and logs kBadStrength.
        int32_t difficulty;
        // Matched case-insensitively after trimming blanks: fire gives 0, earth 1 and air 3.
        // Anything else, or nothing at all, gives 4 and logs kBadElement.
        int element;
        std::vector<std::string> log;
    } cases[] = {
        {"nothing", {}, 0, false, 0, 0, {}},
        {"level 7", {level, "7"}, 7, false, 0, 0, {}},
        {"level with blanks and trailing text",
         {
             level,
             "  12 ",
         },
         12,
         false,
         0,
         0,
         {}},
        {"level read like atol", {level, "5x"}, 5, false, 0, 0, {}},
        {"level 18", {level, "18"}, 18, false, 0, 0, {}},
        {"level 0", {level, "0"}, 0, false, 0, 0, {kBadLevel}},
        {"level 19", {level, "19"}, 0, false, 0, 0, {kBadLevel}},
        {"level x", {level, "x"}, 0, false, 0, 0, {kBadLevel}},
        {"level -3", {level, "-3"}, 0, false, 0, 0, {kBadLevel}},
        {"an empty level", {level, ""}, 0, false, 0, 0, {}},
        {"special after the level", {level, "5", special, "да"_cp}, 5, true, 0, 0, {}},
        {"special in any case", {level, "5", special, " TRUE "}, 5, true, 0, 0, {}},
        {"special no", {level, "5", special, "нет"_cp}, 5, false, 0, 0, {}},
        {"special before the level", {special, "да"_cp, level, "5"}, 5, false, 0, 0, {}},
        {"an emptied level drops the special mark",
         {level, "5", special, "1", level, ""},
         0,
         false,
         0,
         0,
         {kNotSpecial}},
        {"an invalid later level drops it too",
         {level, "5", special, "1", level, "19"},
         0,
         false,
         0,
         0,
         {kBadLevel, kNotSpecial}},
        {"difficulty 3", {difficulty, " 3 "}, 0, false, 3, 0, {}},
        {"difficulty 0", {difficulty, "0"}, 0, false, 1, 0, {kBadStrength}},
        {"difficulty -2", {difficulty, "-2"}, 0, false, 1, 0, {kBadStrength}},
        {"difficulty empty", {difficulty}, 0, false, 1, 0, {kBadStrength}},
        {"element in any case with blanks", {element, "  воздух "_cp}, 0, false, 0, 3, {}},
        {"element earth", {element, "ЗЕМЛЯ"_cp}, 0, false, 0, 1, {}},
        {"element fire", {element, "Огонь"_cp}, 0, false, 0, 0, {}},
        {"unknown element", {element, "тьма"_cp}, 0, false, 0, 4, {kBadElement}},
        {"empty element", {element}, 0, false, 0, 4, {kBadElement}},
    };
    for (const Case& c : cases) {
        // A fresh log capture and folder per case keep one case's lines and file from leaking into
        // the next.
        LogCapture log;
        TempDir dir;
        std::string text;
        // Every line ends in CRLF, and an empty list of lines yields an empty file.
        for (const std::string& line : c.lines)
            text += line + "\r\n";
        const auto spell = test::LoadRecord<TSpellInfo>(dir, "Искра.spell"_cp, text);
        EXPECT_EQ(spell->Level, c.level) << c.what;
        EXPECT_EQ(spell->Special, c.special) << c.what;
        EXPECT_EQ(spell->Difficulty, c.difficulty) << c.what;
        EXPECT_EQ(spell->Element, c.element) << c.what;
        std::vector<std::string> expected;
        for (const std::string& line : c.log)
            expected.push_back(Utf8ToCp1251(line));
        EXPECT_EQ(log.Lines(), expected) << c.what;
    }
}

// Loads a record with every section, given out of order, and checks the rendered card and the list
// text built from it.
TEST(SpellRecords, TheFullCardAndListText) {
    TempDir dir;
    const auto spell = test::LoadRecord<TSpellInfo>(
        dir, "Огненный шар.spell"_cp,
        Crlf({"[ОПИСАНИЕ]"_cp, "Шар <b>огня</b>."_cp, "[ОГРАНИЧЕНИЯ]"_cp, "Не в воде"_cp, "[НАЗВАНИЕ]"_cp,
              "Огненный шар"_cp, "[УЗ]"_cp, "3", "[СПЕЦИАЛЬНОЕ]"_cp, "да"_cp, "[СЛОЖНОСТЬ]"_cp, "4",
              "[СТИХИЯ]"_cp, "вода"_cp}));
    EXPECT_EQ(spell->StyleSheet(), "/styles/spells.css");
    // The element name is shown in capitals, so 'вода' becomes 'ВОДА'.
    EXPECT_EQ(spell->ElementName(), "ВОДА"_cp);
    // The card order is fixed whatever the order in the file: title, element, special line,
    // difficulty, restrictions, description. The title and texts are wrapped in <DIV>, markup in
    // the description passes through unchanged, and the path argument does not appear in the
    // output.
    EXPECT_EQ(
        spell->MakeBody("/ignored/"),
        "<div class=\"hdr1\"><DIV>Огненный шар</DIV></div>"
        "<div class=\"bld\">Стихия: ВОДА</div>"
        "<div class=\"bld\">Специальное заклинание в данной стихии</div>"
        "<div class=\"bld\">Сложность: 4</div>"
        "<div class=\"hdr2\">Ограничения в применении</div><div class=\"main\"><DIV>Не в воде</DIV></div>"
        "<div class=\"hdr2\">Описание</div><div class=\"main\"><DIV>Шар <b>огня</b>.</DIV></div>"_cp);
    // The list text is the title followed by the lower-case element name and the difficulty in
    // parentheses.
    EXPECT_EQ(SpellListText(*spell), "Огненный шар (вода, 4)"_cp);
}

// With an empty file the card uses the file stem as a title without a <DIV> wrapper and shows fire
// with difficulty 0. It leaves out the special, restrictions and description blocks.
TEST(SpellRecords, ABareSpellShowsFireAndDifficultyZero) {
    TempDir dir;
    const auto spell = test::LoadRecord<TSpellInfo>(dir, "Искра.spell"_cp, "");
    EXPECT_EQ(spell->MakeBody(""), "<div class=\"hdr1\">Искра</div>"
                                   "<div class=\"bld\">Стихия: ОГОНЬ</div>"
                                   "<div class=\"bld\">Сложность: 0</div>"_cp);
    EXPECT_EQ(SpellListText(*spell), "Искра (огонь, 0)"_cp);
}

} // namespace
} // namespace ovr
