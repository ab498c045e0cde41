/*
 * Implements the list rules, matching records by address after a refill and comparing names
 * upper-cased in code page 1251.
 */
#include "core/content/ListRules.h"

#include "core/text/Cp1251.h"
#include "core/text/TextTools.h"

#include <algorithm>

namespace ovr {

int ReselectIndex(int oldIndex, const void* oldRecord, const std::vector<const void*>& items) {
    if (items.empty())
        return -1;
    const int last = static_cast<int>(items.size()) - 1;
    // With no record selected before, the first item is taken whatever oldIndex holds.
    if (oldRecord == nullptr)
        return 0;
    const auto found = std::find(items.begin(), items.end(), oldRecord);
    if (found != items.end())
        return static_cast<int>(found - items.begin());
    // The record left the list, so its position is kept: old index 5 in a three-item list selects
    // 2.
    return std::clamp(oldIndex, 0, last);
}

std::string UpperCasedSearchText(std::string_view searchText) {
    return UpperCase1251(Trim(searchText));
}

int SearchListNames(const std::vector<std::string>& names, int selected, int direction,
                    std::string_view searchText) {
    // Each name is upper-cased anew every time the search looks at it.
    return SearchUpperCasedNames(
        static_cast<int>(names.size()), [&names](int index) { return UpperCase1251(names[index]); }, selected,
        direction, searchText);
}

bool IsNamedBy(const TGameInfo& record, std::string_view target) {
    return SameTextIgnoringCase(record.Name, target) || (!record.Id.empty() && record.Id == target);
}

} // namespace ovr
