#pragma once
// The bestiary's list: the category filter and the creatures it lets in, in list order.
#include "content/ListRules.h"
#include "content/CreatureInfo.h"
#include "text/Collation.h"

#include <algorithm>
#include <vector>

namespace ovr {

constexpr TCreatureCategories kAllCategories = 0xFFFF;

// The filter made of the tick marks of the category list: item n ticked puts category n in.
TCreatureCategories CategoryFilterFromChecks(const std::vector<bool>& ticked);

// A creature is listed when it shares at least one category with the filter.
inline bool PassesCategoryFilter(const TCreatureInfo& creature, TCreatureCategories filter) {
    return (creature.Categories & filter) != 0;
}

// The creatures of `creatures` (pointers or owning pointers) that the filter lets in, sorted by
// Name as the bestiary's list shows them; equal names keep the order of `creatures`.
template <class Range>
std::vector<TCreatureInfo*> ListedCreatures(const Range& creatures, TCreatureCategories filter) {
    std::vector<TCreatureInfo*> listed;
    for (const auto& creature : creatures)
        if (PassesCategoryFilter(*creature, filter))
            listed.push_back(&*creature);
    std::stable_sort(listed.begin(), listed.end(), [](const TCreatureInfo* a, const TCreatureInfo* b) {
        return CollateLess1251(a->Name, b->Name);
    });
    return listed;
}

} // namespace ovr
