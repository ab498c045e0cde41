// What the search finds of the content: the records, book pages, module rooms and items of an
// installation, indexed the way the window indexes them.
#include "ContentTestSupport.h"

#include "core/app/ContentLibrary.h"
#include "core/app/LibrarySearch.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleLoader.h"
#include "core/search/SearchSources.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ovr {
namespace {

using namespace std::chrono_literals;

const TSearchResult* FirstOfKind(const TSearchResults& results, TSearchKind kind) {
    for (const TSearchResult& result : results.Items)
        if (result.Kind == kind)
            return &result;
    return nullptr;
}

// The result of the kind with the key; the results must outlive the pointer.
const TSearchResult* Find(const TSearchResults& results, TSearchKind kind, const std::string& key) {
    for (const TSearchResult& result : results.Items)
        if (result.Kind == kind && result.Key == key)
            return &result;
    return nullptr;
}

TEST(SearchSources, BookPagesByTextEachFileOnceAndCaptionsWithoutAFile) {
    test::LogCapture log;
    test::TempDir dir;
    dir.Write("RulesBook/RulesBook.info", "ITEM combat \"Бой\" \"combat.html\"\r\n"
                                          "ITEM again \"Бой еще раз\" \"COMBAT.html#round\"\r\n"
                                          "MENU world \"Мир\"\r\n"
                                          "  ITEM gone \"Пропавшая\" \"gone.html\"\r\n"
                                          "END\r\n"
                                          "DOC sheet \"Лист\" \"sheet.pdf\"\r\n"_cp);
    dir.Write(
        "RulesBook/combat.html",
        "<html><head><title>Бой</title></head><body><p>Бой делится на <b>раунды</b>.</p></body></html>"_cp);
    TRuleBook book;
    book.LoadFromFile(dir.Path() + "RulesBook/RulesBook.info");
    const std::vector<TBookPageSource> pages = BookPageSources(book, dir.Path() + "RulesBook/");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].Id, "combat");
    EXPECT_EQ(pages[1].Id, "world");
    EXPECT_EQ(pages[1].Path, "");
    EXPECT_EQ(pages[2].Id, "gone");

    const std::vector<TSearchDocument> documents = BookDocuments(pages, {});
    ASSERT_EQ(documents.size(), 3u);
    EXPECT_EQ(documents[0].Text, "Бой делится на раунды."_cp);
    EXPECT_EQ(documents[1].Title, "Мир"_cp);
    EXPECT_EQ(documents[2].Title, "Пропавшая"_cp); // its page is missing: found by its caption
    EXPECT_EQ(documents[2].Text, "");
}

// The sample installation, read as start-up reads it, with its modules loaded.
class SampleSearch : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(OLVERNO_SAMPLE_DIR, Cp1251ToUtf8(dir.Path()),
                              std::filesystem::copy_options::recursive);
        SetAppDir(dir.Path());
        ResetLogStarted();
        ClearItemRegistry();
        TStartupObserver quiet;
        library.RunStartup(quiet);
        for (const auto& module : library.Modules)
            LoadModuleAndWait(*module);
    }
    void TearDown() override {
        ClearItemRegistry();
        SetAppDir("");
    }

    test::TempDir dir;
    TContentLibrary library;
};

TEST_F(SampleSearch, FindsEveryKindOfContent) {
    TLibrarySearch search(library, {});
    search.IndexLibrary();
    ASSERT_TRUE(search.Index().WaitUntilIdle(30s));
    const TSearchIndex& index = search.Index();

    const TSearchResults goblin = index.Find("ГОБЛИН"_cp, 5);
    const TSearchResult* creature = FirstOfKind(goblin, TSearchKind::Creature);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->Title, "Гоблин"_cp);
    EXPECT_EQ(creature->Key, "Гоблин"_cp);
    EXPECT_EQ(creature->Rank, 0);
    // The book page on combat names a goblin in its text.
    const TSearchResult* page = Find(goblin, TSearchKind::BookPage, "combat");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Title, "Бой"_cp);
    EXPECT_NE(page->Excerpt.Text.find("гоблину"_cp), std::string::npos);

    const TSearchResults mill = index.Find("мельница тодора"_cp, 5);
    const TSearchResult* room = FirstOfKind(mill, TSearchKind::Room);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->Key, "mill");
    EXPECT_EQ(room->Module, "greywater");
    // Room text: the hidden part and the choices are searched too.
    EXPECT_NE(Find(index.Find("язык колокола"_cp, 5), TSearchKind::Room, "mill"), nullptr);
    EXPECT_NE(Find(index.Find("Тайком осмотреть"_cp, 5), TSearchKind::Room, "mill"), nullptr);

    const TSearchResults amulet = index.Find("оберег"_cp, 5);
    const TSearchResult* item = FirstOfKind(amulet, TSearchKind::Item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Title, "Оберег из речного камня"_cp);
    EXPECT_EQ(IndexOfItemFile(item->Key), IndexOfItem("amulet"));
    // Indexing read the item files into records of its own: nothing counts as met in play.
    EXPECT_EQ(DescribedItemCount(), 0);

    EXPECT_NE(Find(index.Find("классы"_cp, 5), TSearchKind::BookPage, "classes"), nullptr);
    EXPECT_NE(Find(index.Find("жар очага"_cp, 5), TSearchKind::Spell, "Жар очага"_cp), nullptr);
    EXPECT_NE(Find(index.Find("маг"_cp, 5), TSearchKind::Character, "Маг"_cp), nullptr);
}

// A record's body is worked out from its fields, both to index it and to cut the excerpt from.
TEST_F(SampleSearch, RecordsFoundByTheirFieldsShowTheTextAroundTheHit) {
    TLibrarySearch search(library, {});
    search.IndexLibrary();
    ASSERT_TRUE(search.Index().WaitUntilIdle(30s));
    const struct {
        TSearchKind kind;
        const char* query;
        const char* key;
        const char* hit; // as the text writes it
    } cases[] = {
        {TSearchKind::Creature, "дыхание"_cp, "Азгарот"_cp, "дыхание"_cp},
        {TSearchKind::Spell, "гавани"_cp, "Буревестник"_cp, "гавани"_cp},
        {TSearchKind::Character, "выучка"_cp, "Воин"_cp, "выучка"_cp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.query));
        const TSearchResults results = search.Index().Find(c.query, 5);
        const TSearchResult* found = Find(results, c.kind, c.key);
        ASSERT_NE(found, nullptr);
        const TExcerpt& excerpt = found->Excerpt;
        EXPECT_EQ(excerpt.Text.substr(excerpt.HitStart, std::string_view(c.hit).size()), c.hit);
        EXPECT_EQ(excerpt.Text.find('<'), std::string::npos) << "plain text, no markup";
    }
}

TEST_F(SampleSearch, ModulesIndexedOnceAndOnlyWhenLoaded) {
    TModuleInfo unloaded;
    TLibrarySearch search(library, {});
    search.IndexModuleRooms(unloaded); // not loaded: nothing to index
    for (int round = 0; round < 2; ++round)
        for (const auto& module : library.Modules)
            search.IndexModuleRooms(*module);
    search.IndexLibrary(); // the modules are indexed already
    ASSERT_TRUE(search.Index().WaitUntilIdle(30s));
    const TSearchResults mill = search.Index().Find("мельница тодора"_cp, 5);
    EXPECT_EQ(mill.Totals[static_cast<size_t>(TSearchKind::Room)], 1);
}

} // namespace
} // namespace ovr
