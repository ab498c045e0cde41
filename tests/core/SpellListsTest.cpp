/*
 * Tests the spell lists built from a spell book: alphabetic comparison of CP1251 text ignoring
 * case, the level list and the spells of one level, the header boxes of spell counts, matching a
 * link target to a spell, and the spell sheet filter with its limits, ordering and reselection.
 * Fixtures come from rows turned into TSpellInfo objects by MakeSpells, in row order. The filter
 * answers with indexes into that list, which Names maps back to spell names for comparison. The
 * last tests check the texts shown in the sheet's cells and the parsing of typed levels and
 * limits.
 */
#include "core/content/SpellLists.h"
#include "core/text/Collation.h"

#include <gtest/gtest.h>

namespace ovr {
namespace {

// Elements by code, for readable fixtures.
enum : uint8_t { kFire, kEarth, kWater, kAir, kSpirit };

// Each row sets both Name and Title; the id defaults to empty, so most rows omit it.
struct SpellRow {
    const char* name; // 1251
    int32_t level;
    bool special;
    uint8_t element;
    int32_t difficulty;
    const char* id = "";
};

// Spells keep row order, so indexes returned by the filter are row positions.
TSpellList MakeSpells(std::initializer_list<SpellRow> rows) {
    TSpellList spells;
    for (const SpellRow& row : rows) {
        auto spell = std::make_unique<TSpellInfo>();
        spell->Name = row.name;
        spell->Title = row.name;
        spell->Id = row.id;
        spell->Level = row.level;
        spell->Special = row.special;
        spell->Element = row.element;
        spell->Difficulty = row.difficulty;
        spells.push_back(std::move(spell));
    }
    return spells;
}

std::vector<std::string> Texts(const std::vector<TSpellListEntry>& entries) {
    std::vector<std::string> texts;
    for (const TSpellListEntry& entry : entries)
        texts.push_back(entry.Text);
    return texts;
}

// The view holds indexes into spells, not positions within it.
std::vector<std::string> Names(const TSpellList& spells, const std::vector<int32_t>& view) {
    std::vector<std::string> names;
    for (const int32_t index : view)
        names.push_back(spells[index]->Name);
    return names;
}

TEST(Collation, RussianAlphabeticalIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"абв"_cp, "АБВ"_cp, 0},      {"Я"_cp, "я"_cp, 0},
        {"а"_cp, "Б"_cp, -1},         {"Е"_cp, "ё"_cp, -1},
        {"ё"_cp, "Ж"_cp, -1},         {"Ёж"_cp, "Ель"_cp, 1},
        {"zebra", "Антилопа"_cp, -1}, {"Abc", "abd", -1},
        {"Щит"_cp, "Щ"_cp, 1},        {"", "а"_cp, -1},
        {"Яд"_cp, "эхо"_cp, 1},       {"1 удар"_cp, "Атака"_cp, -1},
    };
    for (const Case& c : cases) {
        const int result = CollateCompare1251(c.a, c.b);
        // Only the sign of the comparison is specified, so it is reduced to -1, 0 or 1; each pair
        // is also checked reversed for antisymmetry.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << Cp1251ToUtf8(c.a) << " vs " << Cp1251ToUtf8(c.b);
        const int reverse = CollateCompare1251(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << "reversed";
    }
}

// Rows 0 to 17 hold levels 1 to 18 and row 18 the extended spells at level 0, so LevelListRow(5)
// is 4 and LevelListRow(0) is 18.
TEST(SpellLevelList, NineteenItemsWithTheExtendedSpellsLast) {
    const auto items = LevelListItems();
    ASSERT_EQ(items.size(), 19u);
    for (int32_t level = 1; level <= 18; ++level) {
        EXPECT_EQ(items[level - 1].Text, "Уровень "_cp + std::to_string(level));
        EXPECT_EQ(items[level - 1].Level, level);
        EXPECT_EQ(LevelListRow(level), level - 1);
    }
    EXPECT_EQ(items[18].Text, "Дополнительные заклинания"_cp);
    EXPECT_EQ(items[18].Level, 0);
    EXPECT_EQ(LevelListRow(0), 18);
}

TEST(SpellLevelList, OrdinarySpellsAlphabeticallyThenSpecialByElement) {
    const TSpellList spells = MakeSpells({
        {"щит"_cp, 3, false, kEarth, 2},
        {"Дух огня"_cp, 3, true, kSpirit, 4},
        {"Ёлочка"_cp, 3, false, kWater, 1},
        {"Вихрь"_cp, 3, true, kAir, 3},
        {"Пламя"_cp, 3, true, kFire, 5},
        {"Жар"_cp, 3, false, kFire, 1},
        {"Ель"_cp, 3, false, kEarth, 2},
        {"Бросок"_cp, 4, false, kFire, 1},
        {"Волна"_cp, 3, true, kWater, 2},
        {"амулет"_cp, 3, false, kSpirit, 3},
        {"Сон"_cp, 0, false, kSpirit, 1},
    });
    // The ordinary spells come first in collation order ignoring case (амулет, Ель, Ёлочка, Жар,
    // щит), then the special ones by element: fire, water, air, spirit.
    const auto entries = LevelSpellEntries(spells, 3);
    const std::vector<std::string> expected = {
        "амулет (дух, 3)"_cp, "Ель (земля, 2)"_cp,    "Ёлочка (вода, 1)"_cp,
        "Жар (огонь, 1)"_cp,  "щит (земля, 2)"_cp,    "Пламя (огонь, 5)"_cp,
        "Волна (вода, 2)"_cp, "Вихрь (воздух, 3)"_cp, "Дух огня (дух, 4)"_cp,
    };
    EXPECT_EQ(Texts(entries), expected);
    for (const TSpellListEntry& entry : entries)
        EXPECT_EQ(entry.Spell->Level, 3);

    // Level 0 gives only the extended spell; Бросок at level 4 never appears for level 3, and an
    // unused level gives nothing.
    EXPECT_EQ(Texts(LevelSpellEntries(spells, 0)), std::vector<std::string>{"Сон (дух, 1)"_cp});
    EXPECT_TRUE(LevelSpellEntries(spells, 7).empty());
}

TEST(SpellCountsHeader, SixBoxesForALevelOneForTheExtendedSpells) {
    TSpellLevelCounts counts{};
    // Six counts per level: the general count, then one for each element in code order.
    counts[2] = {2, 0, 0, 1, 0, 2};
    counts[0] = {3, 0, 0, 0, 0, 0};

    struct Box {
        int left, width;
        bool special;
        const char* text;
    };
    struct Case {
        int32_t level;
        int width;
        std::vector<Box> boxes;
    } cases[] = {
        {2,
         605,
         {{0, 100, false, "Общие: 2"_cp},
          {100, 100, true, "Огонь: 0"_cp},
          {200, 100, true, "Земля: 0"_cp},
          {300, 100, true, "Вода: 1"_cp},
          {400, 100, true, "Воздух: 0"_cp},
          {500, 105, true, "Дух: 2"_cp}}},
        {5,
         60,
         {{0, 10, false, "Общие: 0"_cp},
          {10, 10, true, "Огонь: 0"_cp},
          {20, 10, true, "Земля: 0"_cp},
          {30, 10, true, "Вода: 0"_cp},
          {40, 10, true, "Воздух: 0"_cp},
          {50, 10, true, "Дух: 0"_cp}}},
        {0, 605, {{0, 100, false, "Общие: 3"_cp}}},
    };
    // The width is split into six equal boxes, the last taking the remainder: 605/6 is 100
    // remainder 5, so boxes of 100 and a last of 105. Level 0 has only the general box, still one
    // sixth of the width.
    for (const Case& c : cases) {
        const auto boxes = CountsHeaderBoxes(counts, c.level, c.width);
        ASSERT_EQ(boxes.size(), c.boxes.size()) << "level " << c.level;
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].Left, c.boxes[i].left) << "level " << c.level << " box " << i;
            EXPECT_EQ(boxes[i].Width, c.boxes[i].width) << "level " << c.level << " box " << i;
            EXPECT_EQ(boxes[i].Special, c.boxes[i].special) << "level " << c.level << " box " << i;
            EXPECT_EQ(boxes[i].Text, c.boxes[i].text) << "level " << c.level << " box " << i;
        }
    }
}

TEST(SpellLink, NameInAnyCaseOrIdExactly) {
    const TSpellList spells =
        MakeSpells({{"Огненный шар"_cp, 5, false, kFire, 3, "fireball"}, {"Искра"_cp, 1, false, kFire, 3}});
    const TSpellInfo& spell = *spells[0];
    // Even though both ids are empty, an empty target matches nothing.
    EXPECT_FALSE(SpellMatchesTarget(*spells[1], "")); // a spell without an id is not named by an empty link
    struct Case {
        const char* target;
        bool matches;
    } cases[] = {
        {"Огненный шар"_cp, true},
        {"ОГНЕННЫЙ ШАР"_cp, true},
        {"огненный шар"_cp, true},
        {"fireball", true},
        {"FIREBALL", false},
        {"Огненный"_cp, false},
        {"", false},
    };
    // A name matches in any letter case but only whole; an id matches only exactly, so FIREBALL
    // fails.
    for (const Case& c : cases)
        EXPECT_EQ(SpellMatchesTarget(spell, c.target), c.matches) << Cp1251ToUtf8(c.target);
}

// A small book of spells covering levels, kinds, elements and difficulties.
TSpellList SheetSpells() {
    // The trailing numbers are the indexes the filter returns for each spell.
    return MakeSpells({
        {"Искра"_cp, 1, false, kFire, 3},   // 0
        {"Камень"_cp, 1, false, kEarth, 1}, // 1
        {"Капля"_cp, 1, false, kWater, 2},  // 2
        {"Пламя"_cp, 1, true, kFire, 1},    // 3
        {"Ветер"_cp, 2, false, kAir, 1},    // 4
        {"Буря"_cp, 2, true, kAir, 2},      // 5
        {"Сон"_cp, 0, false, kSpirit, 1},   // 6
        {"Лёд"_cp, 1, false, kWater, 1},    // 7
        {"Зов"_cp, 18, false, kSpirit, 9},  // 8
        {"альфа"_cp, 2, false, kFire, 4},   // 9
    });
}

// A fresh filter shows level 1, all elements, no special spells and no difficulty limit. Level
// order sorts by level, then ordinary before special, then difficulty. A limit drops harder spells
// (Капля, difficulty 2, under water limit 1), an element switched off also hides its special
// spells, and name order covers levels 0 to 18.
TEST(SpellSheetFilter, ShowsWhatTheSettingsAllow) {
    const TSpellList spells = SheetSpells();
    struct Case {
        const char* what;
        void (*change)(TSpellSheetFilter&);
        std::vector<std::string> names;
    } cases[] = {
        {"first opening: ordinary level-1 spells by difficulty",
         [](TSpellSheetFilter&) {},
         {"Камень"_cp, "Лёд"_cp, "Капля"_cp, "Искра"_cp}},
        {"level 2: level, then ordinary before special, then difficulty",
         [](TSpellSheetFilter& f) {
             f.RaiseMaxLevel();
             f.SpecialOn[kAir] = true;
         },
         {"Камень"_cp, "Лёд"_cp, "Капля"_cp, "Искра"_cp, "Ветер"_cp, "альфа"_cp, "Буря"_cp}},
        {"water limited to difficulty 1",
         [](TSpellSheetFilter& f) { f.IncreaseLimit(kWater); },
         {"Камень"_cp, "Лёд"_cp, "Искра"_cp}},
        {"fire off hides its ordinary and special spells",
         [](TSpellSheetFilter& f) {
             f.ElementOn[kFire] = false;
             f.SpecialOn[kFire] = true;
         },
         {"Камень"_cp, "Лёд"_cp, "Капля"_cp}},
        {"fire specialisation adds the special fire spell",
         [](TSpellSheetFilter& f) { f.SpecialOn[kFire] = true; },
         {"Камень"_cp, "Лёд"_cp, "Капля"_cp, "Искра"_cp, "Пламя"_cp}},
        {"all spells by name, extended ones included",
         [](TSpellSheetFilter& f) { f.ByLevel = false; },
         {"альфа"_cp, "Ветер"_cp, "Зов"_cp, "Искра"_cp, "Камень"_cp, "Капля"_cp, "Лёд"_cp, "Сон"_cp}},
        {"all spells ignore the level limit but keep the difficulty limit",
         [](TSpellSheetFilter& f) {
             f.ByLevel = false;
             f.MaxLevel = 1;
             // Spirit is limited to 1, so Зов (difficulty 9) drops while Сон (difficulty 1) stays,
             // though MaxLevel no longer applies.
             f.IncreaseLimit(kSpirit);
         },
         {"альфа"_cp, "Ветер"_cp, "Искра"_cp, "Камень"_cp, "Капля"_cp, "Лёд"_cp, "Сон"_cp}},
        {"level 18 reaches the last level but never the extended spells",
         [](TSpellSheetFilter& f) {
             f.MaxLevel = 18;
             // Only spirit is on: Зов at level 18 shows, Сон at level 0 does not, since the
             // extended spells never appear in level order.
             f.ElementOn = {false, false, false, false, true};
         },
         {"Зов"_cp}},
        {"everything off: an empty table", [](TSpellSheetFilter& f) { f.ElementOn = {}; }, {}},
    };
    for (const Case& c : cases) {
        TSpellSheetFilter filter;
        c.change(filter);
        EXPECT_EQ(Names(spells, FilterSpellSheet(spells, filter)), c.names) << c.what;
    }
}

TEST(SpellSheetFilter, NameOrderFallsBackToLevelOrder) {
    const TSpellList spells = MakeSpells({
        {"Щит"_cp, 4, false, kEarth, 1},
        {"щит"_cp, 2, true, kFire, 1},
        {"ЩИТ"_cp, 2, false, kFire, 3},
        {"Щит"_cp, 2, false, kFire, 2},
    });
    TSpellSheetFilter filter;
    filter.ByLevel = false;
    filter.SpecialOn[kFire] = true;
    // All four names are equal ignoring case, so the level order decides: index 3 (level 2,
    // difficulty 2), 2 (difficulty 3), 1 (special), then 0 (level 4).
    EXPECT_EQ(FilterSpellSheet(spells, filter), (std::vector<int32_t>{3, 2, 1, 0}));
}

// MaxLevel stays within 1 to 18 and a difficulty limit never drops below 0; each step returns
// false when nothing changed, and element indexes outside 0 to 4 are refused.
TEST(SpellSheetFilter, LimitsStayInTheirRanges) {
    TSpellSheetFilter filter;
    EXPECT_FALSE(filter.LowerMaxLevel());
    EXPECT_EQ(filter.MaxLevel, 1);
    for (int i = 0; i < 17; ++i)
        EXPECT_TRUE(filter.RaiseMaxLevel());
    EXPECT_EQ(filter.MaxLevel, 18);
    EXPECT_FALSE(filter.RaiseMaxLevel());
    EXPECT_EQ(filter.MaxLevel, 18);
    EXPECT_TRUE(filter.LowerMaxLevel());
    EXPECT_EQ(filter.MaxLevel, 17);

    EXPECT_FALSE(filter.DecreaseLimit(kAir));
    EXPECT_EQ(filter.DifficultyLimit[kAir], 0);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(filter.IncreaseLimit(kAir));
    EXPECT_EQ(filter.DifficultyLimit[kAir], 40);
    EXPECT_TRUE(filter.DecreaseLimit(kAir));
    EXPECT_EQ(filter.DifficultyLimit[kAir], 39);
    EXPECT_EQ(filter.DifficultyLimit[kFire], 0);
    EXPECT_FALSE(filter.IncreaseLimit(5));
    EXPECT_FALSE(filter.DecreaseLimit(-1));
}

TEST(SpellSheetFilter, ReselectKeepsTheSpellOrFallsBackToTheFirstRow) {
    const std::vector<int32_t> view = {7, 3, 9};
    struct Case {
        std::vector<int32_t> view;
        int32_t previous;
        int row;
    } cases[] = {
        {view, 9, 2}, {view, 7, 0}, {view, 4, 0}, {view, -1, 0}, {{}, 3, -1}, {{}, -1, -1},
    };
    // The previous spell's row when the view holds it, else row 0; -1 for an empty view.
    for (const Case& c : cases)
        EXPECT_EQ(ReselectRow(c.view, c.previous), c.row) << "previous " << c.previous;
    EXPECT_EQ(ViewPosition(view, 3), 1);
    EXPECT_EQ(ViewPosition(view, 5), -1);
}

TEST(SpellSheetFilter, CellTexts) {
    // Limit 0 means no limit and reads все; extended spells read Доп with the same trailing space
    // as a number.
    EXPECT_EQ(LimitText(0), "все"_cp);
    EXPECT_EQ(LimitText(1), "1");
    EXPECT_EQ(LimitText(12), "12");
    const TSpellList spells = MakeSpells({{"a", 0, false, kFire, 1}, {"b", 14, false, kFire, 1}});
    EXPECT_EQ(SheetLevelText(*spells[0]), "Доп "_cp);
    EXPECT_EQ(SheetLevelText(*spells[1]), "14 ");
    const char* lower[] = {"огонь"_cp, "земля"_cp, "вода"_cp, "воздух"_cp, "дух"_cp};
    for (int element = 0; element < kElementCount; ++element)
        EXPECT_EQ(ElementLowerName(element), lower[element]);
}

} // namespace
TEST(SpellSheetFilter, TypedLevelsAndLimits) {
    struct Case {
        const char* text;
        std::optional<int32_t> level;
        std::optional<int32_t> limit;
    } cases[] = {
        {"7", 7, 7},
        {" 12 ", 12, 12},
        {"0", 0, 0},
        {"", std::nullopt, 0},
        {"все"_cp, std::nullopt, 0},
        {"ВСЕ"_cp, std::nullopt, 0},
        {"9999", 9999, 9999},
        {"10000", std::nullopt, std::nullopt},
        {"-3", std::nullopt, std::nullopt},
        {"3a", std::nullopt, std::nullopt},
        {"всё"_cp, std::nullopt, std::nullopt},
    };
    // Text is trimmed; 0 to 9999 parse for both. Empty text and все in any case mean no limit (0)
    // but no level, and всё, negatives and trailing letters fail both.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseLevelText(c.text), c.level) << c.text;
        EXPECT_EQ(ParseLimitText(c.text), c.limit) << c.text;
    }

    TSpellSheetFilter filter;
    // SetMaxLevel clamps to 1 to 18 and SetLimit clamps below 0 to 0; each returns whether the
    // value changed, so setting 18 or 6 again returns false.
    EXPECT_TRUE(filter.SetMaxLevel(25));
    EXPECT_EQ(filter.MaxLevel, 18);
    EXPECT_FALSE(filter.SetMaxLevel(18));
    EXPECT_TRUE(filter.SetMaxLevel(0));
    EXPECT_EQ(filter.MaxLevel, 1);
    EXPECT_TRUE(filter.SetLimit(kWater, 6));
    EXPECT_EQ(filter.DifficultyLimit[kWater], 6);
    EXPECT_FALSE(filter.SetLimit(kWater, 6));
    EXPECT_TRUE(filter.SetLimit(kWater, -2));
    EXPECT_EQ(filter.DifficultyLimit[kWater], 0);
    EXPECT_FALSE(filter.SetLimit(kElementCount, 3));
}

} // namespace ovr
