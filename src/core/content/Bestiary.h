#pragma once
// The bestiary's list: the category filter and the creatures it lets in, in list order.
#include "core/content/CreatureInfo.h"
#include "core/content/ListRules.h"
#include "core/text/Collation.h"

#include <algorithm>
#include <string>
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

// The bestiary's list order, worked out once for the creatures read at start-up: a filter change
// then only picks the creatures it lets in, and the name search reads names upper-cased already.
class TBestiaryIndex {
public:
    struct TEntry {
        TCreatureInfo* Creature = nullptr;
        std::string UpperName; // Name upper-cased, for the name search
        size_t Position = 0;   // in the list of every creature
    };

    // Sorts the records (pointers or owning pointers) as the list shows them.
    template <class Range> void Assign(const Range& creatures) {
        std::vector<TCreatureInfo*> records;
        for (const auto& creature : creatures)
            records.push_back(&*creature);
        Assign(records);
    }
    void Assign(const std::vector<TCreatureInfo*>& creatures);
    // Records read again in place of those assigned (the same number, each at its place with the
    // same name) take their entries, and nothing is sorted again; false, with nothing changed,
    // when the records differ otherwise (one added, taken out or renamed).
    bool Repoint(const std::vector<TCreatureInfo*>& creatures);
    // Whether it was assigned these records, in this order.
    template <class Range> bool Holds(const Range& creatures) const {
        return std::equal(Records_.begin(), Records_.end(), creatures.begin(), creatures.end(),
                          [](const TCreatureInfo* held, const auto& creature) { return held == &*creature; });
    }
    size_t Size() const { return Entries_.size(); }
    // Every creature, in list order.
    const std::vector<TEntry>& Entries() const { return Entries_; }

    // The entries of ListedCreatures (creatures, filter), in the same order.
    std::vector<const TEntry*> Listed(TCreatureCategories filter) const;

private:
    std::vector<const TCreatureInfo*> Records_; // as assigned
    std::vector<TEntry> Entries_;
    std::vector<size_t> EntryOf_; // the entry of each record as assigned
};

} // namespace ovr
