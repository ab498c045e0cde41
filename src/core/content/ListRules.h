#pragma once
// Rules shared by the record lists of the pages: the selection kept
// across a refill, the name search of a list and the record named by a link.
#include "core/content/GameInfo.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

// The index to select after a list was refilled. `oldIndex` and `oldRecord` are the selection
// before the refill (-1 and null when there was none). A record still listed keeps its selection;
// one that left the list gives way to the same position, lowered to the last item; with nothing
// selected before, the first item is selected. -1 when the list is empty.
int ReselectIndex(int oldIndex, const void* oldRecord, const std::vector<const void*>& items);

template <class T> int ReselectIndex(int oldIndex, const T* oldRecord, const std::vector<T*>& items) {
    return ReselectIndex(oldIndex, static_cast<const void*>(oldRecord),
                         std::vector<const void*>(items.begin(), items.end()));
}

// The index of the item read from the file `dir` + `name` (a record read again from its file is a
// new record), or -1.
template <class T>
int IndexOfSameFile(const std::vector<T*>& items, const std::string& dir, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->Name == name && items[i]->Dir == dir)
            return static_cast<int>(i);
    return -1;
}

// Searches the names after (direction +1) or before (direction -1) the selected item, nearest
// first, for one that contains the search text with letter case ignored. The search text is
// trimmed; with nothing selected, +1 starts at the first item and -1 finds nothing. No wrap-around.
// Returns the index found, or -1.
int SearchListNames(const std::vector<std::string>& names, int selected, int direction,
                    std::string_view searchText);
// The search text as the name search compares it: trimmed and upper-cased.
std::string UpperCasedSearchText(std::string_view searchText);
// The same search over names upper-cased already: `upperNameAt(i)` gives the name of item i.
template <class UpperNameAt>
int SearchUpperCasedNames(int count, const UpperNameAt& upperNameAt, int selected, int direction,
                          std::string_view searchText) {
    const std::string wanted = UpperCasedSearchText(searchText);
    if (wanted.empty() || count <= 0)
        return -1;
    int index;
    if (direction < 0)
        index = selected < 0 ? -1 : std::min(selected, count) - 1;
    else
        index = selected < 0 ? 0 : selected + 1;
    const int step = direction < 0 ? -1 : 1;
    for (; index >= 0 && index < count; index += step)
        if (std::string_view(upperNameAt(index)).find(wanted) != std::string_view::npos)
            return index;
    return -1;
}

// Whether the record is the one a link names: its Name equal to `target` with letter case ignored,
// or its Id equal to `target` exactly (a record without an Id is not named by an empty target).
bool IsNamedBy(const TGameInfo& record, std::string_view target);

// The first record in list order that the link target names, or null.
template <class T> T* FindNamedRecord(const std::vector<T*>& records, std::string_view target) {
    for (T* record : records)
        if (IsNamedBy(*record, target))
            return record;
    return nullptr;
}

// The Names of the records, in order.
template <class T> std::vector<std::string> RecordNames(const std::vector<T*>& records) {
    std::vector<std::string> names;
    names.reserve(records.size());
    for (const T* record : records)
        names.push_back(record->Name);
    return names;
}

} // namespace ovr
