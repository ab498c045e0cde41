// The orders worked out once (collation keys, the bestiary's index, the spell sheet's orders)
// give exactly what sorting each list anew gives, ties and letter case included.
#include "core/content/Bestiary.h"
#include "core/content/SpellLists.h"
#include "core/text/Collation.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ovr {
namespace {

// Names that collate in every way that matters: letter case, Ё after Е, Latin before Cyrillic,
// prefixes, digits and blanks, and names equal but for letter case.
const char* const kNames[] = {
    "Ёж"_cp,     "ёж"_cp,     "Еж"_cp,       "Жаба"_cp,      "жаба"_cp, "Яга"_cp, "Ящер"_cp,
    "дракон"_cp, "Дракон"_cp, "Дракон 2"_cp, "Дракон 10"_cp, "Orc",     "orc",    "Ogre",
    "Я"_cp,      "",          "  бес"_cp,    "Бес"_cp,       "бес"_cp,  "z",      "Zombie",
    "Червь"_cp,  "черв"_cp,   "A-1",         "a 1",
};

// Every ordered pair is tried, each name with itself included. The keys must agree with the
// comparison in sign and in equality; magnitudes are ignored.
TEST(ListOrders, CollationKeysSortAsTheCollationCompares) {
    for (const char* a : kNames)
        for (const char* b : kNames) {
            const int compared = CollateCompare1251(a, b);
            const int byKeys = CollationKey1251(a).compare(CollationKey1251(b));
            EXPECT_EQ(compared < 0, byKeys < 0) << a << " / " << b;
            EXPECT_EQ(compared == 0, byKeys == 0) << a << " / " << b;
        }
}

// 300 creatures drawn from 25 names give many ties, and the fixed seed repeats the same list on
// every run. The filters are all categories, none, one category and two categories.
TEST(ListOrders, BestiaryIndexListsAsTheSortedFilter) {
    std::vector<std::unique_ptr<TCreatureInfo>> creatures;
    std::minstd_rand random(7);
    for (int i = 0; i < 300; ++i) {
        auto creature = std::make_unique<TCreatureInfo>();
        creature->Name = kNames[random() % std::size(kNames)];
        // Each creature gets exactly one category bit.
        creature->Categories = static_cast<TCreatureCategories>(1u << (random() % kCreatureCategoryCount));
        creatures.push_back(std::move(creature));
    }
    TBestiaryIndex index;
    index.Assign(creatures);
    // Holds tells whether the index was built from this very list; dropping one creature makes it
    // false.
    EXPECT_TRUE(index.Holds(creatures));
    const TCreatureCategories filters[] = {kAllCategories, 0, CategoryBit(0),
                                           CategoryBit(3) | CategoryBit(15)};
    for (const TCreatureCategories filter : filters) {
        const std::vector<TCreatureInfo*> expected = ListedCreatures(creatures, filter);
        std::vector<TCreatureInfo*> listed;
        for (const TBestiaryIndex::TEntry* entry : index.Listed(filter)) {
            listed.push_back(entry->Creature);
            // The cached upper-case name must match a fresh conversion of the name.
            EXPECT_EQ(entry->UpperName, UpperCase1251(entry->Creature->Name));
        }
        // The lists must match element by element, ties in the same order.
        EXPECT_EQ(listed, expected) << "filter " << filter;
    }
    creatures.pop_back();
    EXPECT_FALSE(index.Holds(creatures));
}

// Levels run 0 to 18, about one spell in four is special, and difficulty runs 1 to 6. Many
// repeated names make ties.
TEST(ListOrders, SpellSheetOrderFiltersAsSortingAnew) {
    TSpellList spells;
    std::minstd_rand random(11);
    for (int i = 0; i < 400; ++i) {
        auto spell = std::make_unique<TSpellInfo>();
        spell->Name = kNames[random() % std::size(kNames)];
        spell->Level = static_cast<int32_t>(random() % 19);
        spell->Special = random() % 4 == 0;
        spell->Element = static_cast<uint8_t>(random() % kElementCount);
        spell->Difficulty = static_cast<int32_t>(1 + random() % 6);
        spells.push_back(std::move(spell));
    }
    const TSpellSheetOrder order(spells);
    // Filter 0 keeps every default, and the others each change a few settings.
    std::vector<TSpellSheetFilter> filters(6);
    filters[1].ByLevel = false;
    filters[2].MaxLevel = 18;
    filters[2].SpecialOn = {true, false, true, false, true};
    filters[3].ByLevel = false;
    filters[3].DifficultyLimit = {2, 0, 3, 0, 1};
    filters[3].SpecialOn = {true, true, true, true, true};
    filters[4].ElementOn = {false, true, false, true, false};
    filters[4].MaxLevel = 9;
    filters[5].ByLevel = false;
    filters[5].ElementOn = {false, false, false, false, false};
    // Asked in turns, so that each order is reused once it exists.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < filters.size(); ++i)
            EXPECT_EQ(order.Filter(filters[i]), FilterSpellSheet(spells, filters[i])) << "filter " << i;
}

} // namespace
} // namespace ovr
