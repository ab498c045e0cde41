/*
 * Works out, without any windows, what the spell levels page and the spell selection sheet
 * display. For the levels page it maps levels to list rows, orders one level's spells and lays out
 * the counts header from a TSpellLevelCounts table. For the sheet, TSpellSheetFilter holds the
 * settings and its mutators report whether anything changed; FilterSpellSheet filters and then
 * sorts, while TSpellSheetOrder sorts each mode's full order once and only filters it on later
 * calls. ReselectRow, ViewPosition and the text helpers turn a view and typed fields into rows and
 * cell texts.
 */
#include "core/content/SpellLists.h"

#include "core/content/ListRules.h"
#include "core/text/Collation.h"
#include "core/text/Cp1251.h"
#include "core/text/TextTools.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace ovr {
namespace {

// Same column order as TSpellLevelCounts: ordinary spells first, then one label per element code.
const char* const kCountLabels[kSpellCountColumns] = {
    "Общие"_cp, "Огонь"_cp, "Земля"_cp, "Вода"_cp, "Воздух"_cp, "Дух"_cp,
};

bool ValidElement(int element) {
    return element >= 0 && element < kElementCount;
}

// Three-way result built only from <, so the comparators below can chain fields with `if (int r =
// ...)`.
template <typename T> int Compare(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

std::vector<TLevelListItem> LevelListItems() {
    std::vector<TLevelListItem> items;
    items.reserve(kSpellCountRows);
    for (int32_t level = 1; level <= kSpellLevelCount; ++level)
        items.push_back({"Уровень "_cp + std::to_string(level), level});
    // Levels 1..18 take rows 0..17 and level 0 comes last, which is why LevelListRow sends level 0
    // to row kSpellLevelCount.
    items.push_back({"Дополнительные заклинания"_cp, 0});
    return items;
}

int LevelListRow(int32_t level) {
    // Level 5 gives row 4; level 0, or an out-of-range level such as 25, gives row 18.
    return level >= 1 && level <= kSpellLevelCount ? level - 1 : kSpellLevelCount;
}

std::vector<TSpellListEntry> LevelSpellEntries(const TSpellList& spells, int32_t level) {
    std::vector<TSpellListEntry> ordinary;
    std::vector<TSpellListEntry> special;
    for (const auto& spell : spells) {
        if (spell->Level != level)
            continue;
        (spell->Special ? special : ordinary).push_back({SpellListText(*spell), spell.get()});
    }
    // Ordinary spells sort by the collated list text, which begins with the name.
    std::stable_sort(
        ordinary.begin(), ordinary.end(),
        [](const TSpellListEntry& a, const TSpellListEntry& b) { return CollateLess1251(a.Text, b.Text); });
    // Special spells sort by element only; the stable sort keeps the list's own order among spells
    // of one element.
    std::stable_sort(special.begin(), special.end(), [](const TSpellListEntry& a, const TSpellListEntry& b) {
        return a.Spell->Element < b.Spell->Element;
    });
    // Appending puts every special spell after all ordinary ones.
    ordinary.insert(ordinary.end(), special.begin(), special.end());
    return ordinary;
}

std::vector<TCountsBox> CountsHeaderBoxes(const TSpellLevelCounts& counts, int32_t level, int headerWidth) {
    std::vector<TCountsBox> boxes;
    // An out-of-range level gives no boxes instead of reading outside `counts`.
    if (level < 0 || level > kSpellLevelCount)
        return boxes;
    // Integer division leaves a remainder, which the last box absorbs: a 100-wide header gives
    // five 16-wide boxes and a last one of 100 - 80 = 20.
    const int boxWidth = headerWidth / kSpellCountColumns;
    // Level 0 gets only the ordinary-spells box, as a level-0 spell is never special.
    const int boxCount = level == 0 ? 1 : kSpellCountColumns;
    for (int i = 0; i < boxCount; ++i) {
        TCountsBox box;
        box.Left = i * boxWidth;
        box.Width = i == kSpellCountColumns - 1 ? headerWidth - i * boxWidth : boxWidth;
        box.Special = i > 0;
        box.Text = std::string(kCountLabels[i]) + ": " + std::to_string(counts[level][i]);
        boxes.push_back(std::move(box));
    }
    return boxes;
}

bool SpellMatchesTarget(const TSpellInfo& spell, const std::string& target) {
    return IsNamedBy(spell, target); // the rule of every link: an empty link names no spell
}

bool TSpellSheetFilter::LowerMaxLevel() {
    // MaxLevel stops at 1; RaiseMaxLevel stops at kSpellLevelCount.
    if (MaxLevel < 2)
        return false;
    --MaxLevel;
    return true;
}

bool TSpellSheetFilter::RaiseMaxLevel() {
    if (MaxLevel > kSpellLevelCount - 1)
        return false;
    ++MaxLevel;
    return true;
}

bool TSpellSheetFilter::IncreaseLimit(int element) {
    if (!ValidElement(element))
        return false;
    // No upper bound; from kNoLimit the first increase gives a limit of 1.
    ++DifficultyLimit[element];
    return true;
}

bool TSpellSheetFilter::DecreaseLimit(int element) {
    // Stops at kNoLimit, so decreasing a limit of 1 turns the limit off.
    if (!ValidElement(element) || DifficultyLimit[element] == kNoLimit)
        return false;
    --DifficultyLimit[element];
    return true;
}

bool TSpellSheetFilter::SetMaxLevel(int32_t level) {
    // Clamping before the comparison means typing 25 while MaxLevel is already 18 reports no
    // change.
    level = std::clamp(level, int32_t{1}, int32_t{kSpellLevelCount});
    if (level == MaxLevel)
        return false;
    MaxLevel = level;
    return true;
}

bool TSpellSheetFilter::SetLimit(int element, int32_t limit) {
    // A negative limit becomes kNoLimit before the comparison, so -3 on an element with no limit
    // reports no change.
    limit = std::max(limit, kNoLimit);
    if (!ValidElement(element) || DifficultyLimit[element] == limit)
        return false;
    DifficultyLimit[element] = limit;
    return true;
}

// Checks in turn a valid element, the level range in level mode (which hides level-0 spells
// there), the element switch, the difficulty limit, and the special switch, which only special
// spells need.
bool TSpellSheetFilter::Shows(const TSpellInfo& spell) const {
    const int element = spell.Element;
    if (!ValidElement(element))
        return false;
    if (ByLevel && (spell.Level < 1 || spell.Level > MaxLevel))
        return false;
    if (!ElementOn[element])
        return false;
    const int32_t limit = DifficultyLimit[element];
    if (limit != kNoLimit && spell.Difficulty > limit)
        return false;
    return !spell.Special || SpecialOn[element];
}

int CompareByLevel(const TSpellInfo& a, const TSpellInfo& b) {
    if (const int byLevel = Compare(a.Level, b.Level))
        return byLevel;
    // bool compares false before true, so ordinary spells come before special ones within a level.
    if (const int byKind = Compare(a.Special, b.Special))
        return byKind;
    return Compare(a.Difficulty, b.Difficulty);
}

int CompareByName(const TSpellInfo& a, const TSpellInfo& b) {
    if (const int byName = CollateCompare1251(a.Name, b.Name))
        return byName;
    return CompareByLevel(a, b);
}

std::vector<int32_t> FilterSpellSheet(const TSpellList& spells, const TSpellSheetFilter& filter) {
    std::vector<int32_t> view;
    for (size_t i = 0; i < spells.size(); ++i) {
        if (filter.Shows(*spells[i]))
            view.push_back(static_cast<int32_t>(i));
    }
    const auto compare = filter.ByLevel ? CompareByLevel : CompareByName;
    // The stable sort keeps list order among spells that compare equal.
    std::stable_sort(view.begin(), view.end(),
                     [&](int32_t a, int32_t b) { return compare(*spells[a], *spells[b]) < 0; });
    return view;
}

TSpellSheetOrder::TSpellSheetOrder(const TSpellList& spells) : Spells_(spells) {}

// Each mode's order is cached in a mutable member and built on first request; a cached order is
// reused whenever its length equals the list's.
const std::vector<int32_t>& TSpellSheetOrder::Order(bool byLevel) const {
    std::vector<int32_t>& order = byLevel ? ByLevel_ : ByName_;
    if (order.size() == Spells_.size())
        return order;
    // The fields of CompareByLevel and the names' collation keys, gathered once for the sort.
    std::vector<std::tuple<int32_t, bool, int32_t>> levels;
    levels.reserve(Spells_.size());
    for (const auto& spell : Spells_)
        levels.emplace_back(spell->Level, spell->Special, spell->Difficulty);
    order.resize(Spells_.size());
    std::iota(order.begin(), order.end(), 0);
    if (byLevel) {
        // Tuple < compares level, then Special, then difficulty, the same fields in the same order
        // as CompareByLevel.
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return levels[a] < levels[b]; });
        return order;
    }
    std::vector<std::string> names;
    names.reserve(Spells_.size());
    for (const auto& spell : Spells_)
        names.push_back(CollationKey1251(spell->Name));
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        if (const int byName = names[a].compare(names[b]))
            return byName < 0;
        return levels[a] < levels[b];
    });
    return order;
}

std::vector<int32_t> TSpellSheetOrder::Filter(const TSpellSheetFilter& filter) const {
    std::vector<int32_t> view;
    // The order is already sorted, so filtering keeps the display order without another sort.
    for (const int32_t index : Order(filter.ByLevel))
        if (filter.Shows(*Spells_[index]))
            view.push_back(index);
    return view;
}

int ViewPosition(const std::vector<int32_t>& view, int32_t spellIndex) {
    const auto found = std::find(view.begin(), view.end(), spellIndex);
    return found == view.end() ? -1 : static_cast<int>(found - view.begin());
}

int ReselectRow(const std::vector<int32_t>& view, int32_t previousSpellIndex) {
    // A negative previous index skips the search and falls through to the first row.
    const int row = previousSpellIndex < 0 ? -1 : ViewPosition(view, previousSpellIndex);
    if (row >= 0)
        return row;
    return view.empty() ? -1 : 0;
}

namespace {

// Four digits cap a typed value at 9999, far below the int32_t limit.
constexpr size_t kMaxTypedDigits = 4;

std::optional<int32_t> ParseDigits(const std::string& text) {
    if (text.empty() || text.size() > kMaxTypedDigits)
        return std::nullopt;
    int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<int32_t> ParseLevelText(const std::string& text1251) {
    return ParseDigits(Trim(text1251));
}

std::optional<int32_t> ParseLimitText(const std::string& text1251) {
    const std::string text = Trim(text1251);
    // Compares upper-cased text with LimitText(kNoLimit), so "ВСЕ", "Все" and an empty field all
    // mean no limit.
    if (text.empty() || UpperCase1251(text) == UpperCase1251(LimitText(TSpellSheetFilter::kNoLimit)))
        return TSpellSheetFilter::kNoLimit;
    // A typed 0 gives 0, which is kNoLimit.
    return ParseDigits(text);
}

std::string LimitText(int32_t limit) {
    return limit == TSpellSheetFilter::kNoLimit ? std::string("все"_cp) : std::to_string(limit);
}

std::string SheetLevelText(const TSpellInfo& spell) {
    // Level 0 shows "Доп"; other levels show their number.
    return (spell.Level == 0 ? std::string("Доп"_cp) : std::to_string(spell.Level)) + " ";
}

std::string ElementLowerName(int element) {
    // An invalid element gives an empty string.
    return ValidElement(element) ? LowerCase1251(ElementNames[element]) : std::string();
}

} // namespace ovr
