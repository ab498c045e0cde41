#pragma once
// What the spell levels page and the spell selection sheet show, without the windows: the level
// list, the order of a level's spells, the counts header, and the sheet's filter and order.
#include "core/content/SpellInfo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ovr {

using TSpellList = std::vector<std::unique_ptr<TSpellInfo>>;

// ---- Spell levels page ----

// The level list: "Уровень 1" ... "Уровень 18", then "Дополнительные заклинания" (level 0).
struct TLevelListItem {
    std::string Text;
    int32_t Level = 0;
};
std::vector<TLevelListItem> LevelListItems();
// The level list row of a level (the extended spells are the last row).
int LevelListRow(int32_t level);

// One row of a level's spell list.
struct TSpellListEntry {
    std::string Text; // SpellListText
    TSpellInfo* Spell = nullptr;
};
// The spells of one level as the list shows them: ordinary spells alphabetically by their list
// text, then the special spells by element code.
std::vector<TSpellListEntry> LevelSpellEntries(const TSpellList& spells, int32_t level);

// One box of the counts header above a level's spell list.
struct TCountsBox {
    int Left = 0;
    int Width = 0;
    bool Special = false; // drawn in the special colour (the element columns)
    std::string Text;     // "Огонь: 2"
};
// Six boxes for a level 1-18 (the last one takes the rest of the width), one for level 0.
std::vector<TCountsBox> CountsHeaderBoxes(const TSpellLevelCounts& counts, int32_t level, int headerWidth);

// True when a spell: link names this spell: Name in any letter case, or Id exactly.
bool SpellMatchesTarget(const TSpellInfo& spell, const std::string& target);

// ---- Spell selection sheet ----

// The sheet's settings. Mutators return false when the setting did not change.
struct TSpellSheetFilter {
    static constexpr int32_t kNoLimit = 0;

    bool ByLevel = true; // "По уровню"; false: "Показать все"
    int32_t MaxLevel = 1;
    std::array<int32_t, kElementCount> DifficultyLimit{};
    std::array<bool, kElementCount> ElementOn{true, true, true, true, true};
    std::array<bool, kElementCount> SpecialOn{};

    bool LowerMaxLevel();
    bool RaiseMaxLevel();
    bool IncreaseLimit(int element);
    bool DecreaseLimit(int element);
    // Typed values: a level outside 1 ... 18 is brought to the nearer end; a negative limit means
    // no limit. False when nothing changed.
    bool SetMaxLevel(int32_t level);
    bool SetLimit(int element, int32_t limit);

    bool Shows(const TSpellInfo& spell) const;
};

// By level, ordinary before special, then by difficulty.
int CompareByLevel(const TSpellInfo& a, const TSpellInfo& b);
// By name ignoring letter case, then CompareByLevel.
int CompareByName(const TSpellInfo& a, const TSpellInfo& b);

// Indexes into `spells` of the shown spells, in display order.
std::vector<int32_t> FilterSpellSheet(const TSpellList& spells, const TSpellSheetFilter& filter);

// The sheet's two orders of one spell list, each sorted once (the name order when it is first
// asked for): a refilter then keeps the spells it shows in the order of its mode.
class TSpellSheetOrder {
public:
    explicit TSpellSheetOrder(const TSpellList& spells);
    // FilterSpellSheet (spells, filter), without sorting.
    std::vector<int32_t> Filter(const TSpellSheetFilter& filter) const;

private:
    const std::vector<int32_t>& Order(bool byLevel) const;

    const TSpellList& Spells_;
    mutable std::vector<int32_t> ByLevel_;
    mutable std::vector<int32_t> ByName_;
};
// The row showing a spell index, or -1.
int ViewPosition(const std::vector<int32_t>& view, int32_t spellIndex);
// The row to select after a refilter: the previously selected spell's row, else the first row,
// else -1 for an empty table.
int ReselectRow(const std::vector<int32_t>& view, int32_t previousSpellIndex);

// Typed field texts, blanks around them ignored: a level is digits; a limit is digits, or "все"
// (any letter case) or nothing for no limit. None for anything else, or for more than four digits.
std::optional<int32_t> ParseLevelText(const std::string& text1251);
std::optional<int32_t> ParseLimitText(const std::string& text1251);

// Cell texts of a table row.
std::string LimitText(int32_t limit);                // "все" for no limit
std::string SheetLevelText(const TSpellInfo& spell); // "5 ", "Доп "
std::string ElementLowerName(int element);           // "огонь"

} // namespace ovr
