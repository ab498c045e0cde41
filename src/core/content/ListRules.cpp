#include "ListRules.h"

#include "text/Cp1251.h"
#include "text/TextTools.h"

#include <algorithm>

namespace ovr {

int ReselectIndex(int oldIndex, const void* oldRecord, const std::vector<const void*>& items) {
    if (items.empty())
        return -1;
    const int last = static_cast<int>(items.size()) - 1;
    if (oldRecord == nullptr)
        return 0;
    const auto found = std::find(items.begin(), items.end(), oldRecord);
    if (found != items.end())
        return static_cast<int>(found - items.begin());
    return std::clamp(oldIndex, 0, last);
}

int SearchListNames(const std::vector<std::string>& names, int selected, int direction,
                    std::string_view searchText) {
    const std::string wanted = UpperCase1251(Trim(searchText));
    const int count = static_cast<int>(names.size());
    if (wanted.empty() || count == 0)
        return -1;
    int index;
    if (direction < 0)
        index = selected < 0 ? -1 : std::min(selected, count) - 1;
    else
        index = selected < 0 ? 0 : selected + 1;
    const int step = direction < 0 ? -1 : 1;
    for (; index >= 0 && index < count; index += step)
        if (UpperCase1251(names[index]).find(wanted) != std::string::npos)
            return index;
    return -1;
}

bool IsNamedBy(const TGameInfo& record, std::string_view target) {
    return SameTextIgnoringCase(record.Name, target) || (!record.Id.empty() && record.Id == target);
}

} // namespace ovr
