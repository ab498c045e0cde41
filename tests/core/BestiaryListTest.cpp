// The bestiary's list without the window: the category filter, the list order, the selection kept
// across a refill, the name search in both directions and the record a link names.
#include "TestSupport.h"
#include "core/content/Bestiary.h"
#include "core/content/ListRules.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace ovr {
namespace {

// A creature read from a small 1251 file; `flags` is the ФЛАГИ body, or null for no such section.
std::unique_ptr<TCreatureInfo> LoadCreature(const test::TempDir& dir, const std::string& name,
                                            const char* flags, const std::string& id = "") {
    std::string text = "[НАЗВАНИЕ]\n"_cp + name + "\n";
    if (flags)
        text += "[ФЛАГИ]\n"_cp + std::string(flags) + "\n";
    if (!id.empty())
        text += "[ID]\n" + id + "\n";
    auto creature = std::make_unique<TCreatureInfo>();
    creature->LoadFromFile(dir.Write(name + ".creature", text));
    return creature;
}

class BestiaryList : public ::testing::Test {
protected:
    void SetUp() override {
        // Deliberately not in alphabetical order: the list sorts them.
        creatures.push_back(LoadCreature(dir, "Дракон"_cp, "Л, Д"_cp, "dragon"));
        creatures.push_back(LoadCreature(dir, "Зомби"_cp, "М"_cp));
        creatures.push_back(LoadCreature(dir, "Камень"_cp, nullptr));
        creatures.push_back(LoadCreature(dir, "вампир"_cp, "Вмп,М,Р"_cp));
        creatures.push_back(LoadCreature(dir, "Ёж"_cp, "Ж"_cp));
        creatures.push_back(LoadCreature(dir, "Griffin", "Л, Ж"_cp));
    }

    std::vector<std::string> Listed(TCreatureCategories filter) {
        return RecordNames(ListedCreatures(creatures, filter));
    }

    test::TempDir dir;
    std::vector<std::unique_ptr<TCreatureInfo>> creatures;
};

TEST_F(BestiaryList, FilterIsMadeOfTheTickedItems) {
    std::vector<bool> ticked(kCreatureCategoryCount, false);
    EXPECT_EQ(CategoryFilterFromChecks(ticked), 0);
    ticked[1] = ticked[15] = true;
    EXPECT_EQ(CategoryFilterFromChecks(ticked), CategoryBit(1) | CategoryBit(15));
    EXPECT_EQ(CategoryFilterFromChecks(std::vector<bool>(kCreatureCategoryCount, true)), kAllCategories);
    // A shorter or longer list of marks still maps item n to category n only.
    EXPECT_EQ(CategoryFilterFromChecks({false, true}), CategoryBit(1));
    EXPECT_EQ(CategoryFilterFromChecks(std::vector<bool>(20, true)), kAllCategories);
}

TEST_F(BestiaryList, AllCategoriesListEveryCreatureSortedIgnoringCase) {
    // Latin before Cyrillic, letter case ignored, Ё right after Е.
    EXPECT_EQ(Listed(kAllCategories), (std::vector<std::string>{"Griffin", "вампир"_cp, "Дракон"_cp, "Ёж"_cp,
                                                                "Зомби"_cp, "Камень"_cp}));
}

TEST_F(BestiaryList, CreaturesShareAtLeastOneCategoryWithTheFilter) {
    struct Case {
        TCreatureCategories filter;
        std::vector<std::string> names;
    } cases[] = {
        {0, {}},
        {CategoryBit(1), {"Griffin", "Дракон"_cp}},  // flying
        {CategoryBit(4), {"вампир"_cp, "Зомби"_cp}}, // dead
        {CategoryBit(15), {"Камень"_cp}},            // no ФЛАГИ section: the others only
        {CategoryBit(14) | CategoryBit(7), {"Griffin", "Дракон"_cp, "Ёж"_cp}},
        {static_cast<TCreatureCategories>(kAllCategories & ~CategoryBit(15)),
         {"Griffin", "вампир"_cp, "Дракон"_cp, "Ёж"_cp, "Зомби"_cp}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Listed(c.filter), c.names) << "filter " << c.filter;
}

// Records read again take the places of those with their names; anything else asks for a new order.
TEST_F(BestiaryList, RecordsReadAgainTakeTheirEntriesWithoutSorting) {
    const auto records = [](const std::vector<std::unique_ptr<TCreatureInfo>>& list) {
        std::vector<TCreatureInfo*> pointers;
        for (const auto& creature : list)
            pointers.push_back(creature.get());
        return pointers;
    };
    TBestiaryIndex index;
    index.Assign(creatures);
    std::vector<std::unique_ptr<TCreatureInfo>> before;
    for (auto& creature : creatures)
        before.push_back(std::move(creature));
    const struct {
        const char* Name;
        std::string Replaced; // the name of the record read again at Зомби's place
        bool Repointed;
    } cases[] = {
        {"the same name", "Зомби"_cp, true},
        {"another name", "Призрак"_cp, false},
    };
    for (const auto& item : cases) {
        std::vector<TCreatureInfo*> now = records(before);
        const auto again = LoadCreature(dir, item.Replaced, "Л"_cp);
        now[1] = again.get();
        TBestiaryIndex copy = index;
        EXPECT_EQ(copy.Repoint(now), item.Repointed) << item.Name;
        std::vector<const TCreatureInfo*> listed;
        for (const auto& entry : copy.Entries())
            listed.push_back(entry.Creature);
        const auto zombie =
            std::find(listed.begin(), listed.end(), item.Repointed ? again.get() : before[1].get());
        EXPECT_EQ(zombie - listed.begin(), 4) << item.Name; // the fifth in list order, as before
        EXPECT_EQ(copy.Holds(now), item.Repointed) << item.Name;
        // The category filter reads the record now held.
        EXPECT_EQ(copy.Listed(CategoryBit(1)).size(),
                  index.Listed(CategoryBit(1)).size() + (item.Repointed ? 1 : 0))
            << item.Name;
    }
    std::vector<TCreatureInfo*> fewer = records(before);
    fewer.pop_back();
    EXPECT_FALSE(index.Repoint(fewer));
    EXPECT_TRUE(index.Holds(records(before)));
}

TEST(ListRules, SelectionAfterARefill) {
    int a = 0, b = 0, c = 0, gone = 0;
    using List = std::vector<int*>;
    struct Case {
        const char* what;
        int oldIndex;
        int* oldRecord;
        List items;
        int expected;
    } cases[] = {
        {"record still listed keeps its selection", 0, &c, {&a, &b, &c}, 2},
        {"record gone: same position", 1, &gone, {&a, &b, &c}, 1},
        {"record gone: lowered to the last item", 3, &gone, {&a, &b}, 1},
        {"record gone and list empty", 0, &gone, {}, -1},
        {"nothing selected: the first item", -1, nullptr, {&b, &c}, 0},
        {"nothing selected and list empty", -1, nullptr, {}, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ReselectIndex(k.oldIndex, k.oldRecord, k.items), k.expected) << k.what;
}

TEST(ListRules, NameSearchInBothDirections) {
    const std::vector<std::string> names = {"Гоблин"_cp, "Дракон"_cp, "Дух"_cp, "Красный дракон"_cp,
                                            "Кролик"_cp};
    struct Case {
        int selected;
        int direction;
        const char* text;
        int expected;
    } cases[] = {
        {1, +1, "дракон"_cp, 3},   // the next match after the selection, letter case ignored
        {3, +1, "ДРАКОН"_cp, -1},  // last match selected: nothing further, no wrap-around
        {3, -1, "драКон"_cp, 1},   // backward finds the nearest earlier match
        {1, -1, "дракон"_cp, -1},  // the selected item itself is never a match
        {-1, +1, "д"_cp, 1},       // nothing selected: forward starts at the first item
        {-1, -1, "д"_cp, -1},      // nothing selected: backward finds nothing
        {0, +1, "  дух \t"_cp, 2}, // the search text is trimmed
        {0, +1, "   ", -1},        // empty after trimming: no search
        {4, -1, "ОБЛ"_cp, 0},      // a match inside the name
        {2, +1, "слон"_cp, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchListNames(names, c.selected, c.direction, c.text), c.expected)
            << Cp1251ToUtf8(c.text) << " from " << c.selected << " dir " << c.direction;
    EXPECT_EQ(SearchListNames({}, -1, +1, "a"), -1);
}

TEST_F(BestiaryList, LinkTargetIsANameInAnyCaseOrTheExactId) {
    const std::vector<TCreatureInfo*> listed = ListedCreatures(creatures, kAllCategories);
    struct Case {
        const char* target;
        const char* found; // Name, or null
    } cases[] = {
        {"дРАКОН"_cp, "Дракон"_cp}, {"dragon", "Дракон"_cp}, {"DRAGON", nullptr}, // an Id compares exactly
        {"ВАМПИР"_cp, "вампир"_cp}, {"ёж"_cp, "Ёж"_cp},      {"Дракон "_cp, nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) {
        const TCreatureInfo* record = FindNamedRecord(listed, c.target);
        if (c.found == nullptr)
            EXPECT_EQ(record, nullptr) << Cp1251ToUtf8(c.target);
        else
            EXPECT_TRUE(record && record->Name == c.found) << Cp1251ToUtf8(c.target);
    }
    // Only the listed creatures count: a filtered-out creature is not found.
    EXPECT_EQ(FindNamedRecord(ListedCreatures(creatures, CategoryBit(4)), "dragon"), nullptr);
}

} // namespace
} // namespace ovr
