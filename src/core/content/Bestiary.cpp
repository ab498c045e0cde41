/*
 * Builds the category filter from tick marks and keeps a name-sorted index of creature records.
 * Assign sorts once, Repoint swaps in records read again without sorting, and Listed filters the
 * sorted entries.
 */
#include "core/content/Bestiary.h"

#include "core/text/Cp1251.h"

#include <numeric>

namespace ovr {

TCreatureCategories CategoryFilterFromChecks(const std::vector<bool>& ticked) {
    TCreatureCategories filter = 0;
    // Ticks past the known categories are ignored; {true, false, true} gives the bits of
    // categories 0 and 2.
    const size_t count = std::min<size_t>(ticked.size(), kCreatureCategoryCount);
    for (size_t category = 0; category < count; ++category)
        if (ticked[category])
            filter |= CategoryBit(static_cast<int>(category));
    return filter;
}

void TBestiaryIndex::Assign(const std::vector<TCreatureInfo*>& creatures) {
    std::vector<std::string> keys;
    keys.reserve(creatures.size());
    for (const TCreatureInfo* creature : creatures)
        keys.push_back(CollationKey1251(creature->Name));
    std::vector<size_t> order(creatures.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Collation keys are computed once per creature, not once per comparison, and the stable sort
    // keeps equal names in input order.
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    Records_.assign(creatures.begin(), creatures.end());
    Entries_.clear();
    Entries_.reserve(order.size());
    EntryOf_.assign(order.size(), 0);
    // EntryOf_ maps an assigned index to its sorted position: names "Б", "А" give the order 1, 0,
    // so EntryOf_ is 1, 0.
    for (const size_t index : order) {
        EntryOf_[index] = Entries_.size();
        Entries_.push_back({creatures[index], UpperCase1251(creatures[index]->Name), Entries_.size()});
    }
}

bool TBestiaryIndex::Repoint(const std::vector<TCreatureInfo*>& creatures) {
    if (creatures.size() != Records_.size())
        return false;
    std::vector<size_t> changed;
    // Every record is checked before any is changed, so a false result leaves the index as it was.
    for (size_t i = 0; i < creatures.size(); ++i) {
        if (creatures[i] == Records_[i])
            continue;
        if (UpperCase1251(creatures[i]->Name) != Entries_[EntryOf_[i]].UpperName)
            return false;
        changed.push_back(i);
    }
    for (const size_t i : changed) {
        Records_[i] = creatures[i];
        Entries_[EntryOf_[i]].Creature = creatures[i];
    }
    return true;
}

std::vector<const TBestiaryIndex::TEntry*> TBestiaryIndex::Listed(TCreatureCategories filter) const {
    std::vector<const TEntry*> listed;
    listed.reserve(Entries_.size());
    // The result points into Entries_, so a later Assign may invalidate it.
    for (const TEntry& entry : Entries_)
        if (PassesCategoryFilter(*entry.Creature, filter))
            listed.push_back(&entry);
    return listed;
}

} // namespace ovr
