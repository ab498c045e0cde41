// The search index: folding, plain text, ranking, grouping, excerpts and the worker thread.
#include "core/search/SearchIndex.h"
#include "core/search/ExcerptFiller.h"
#include "core/search/SearchText.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace ovr {
namespace {

using namespace std::chrono_literals;

// The key is taken from the title; the text may be left empty.
TSearchDocument Document(TSearchKind kind, const std::string& title, const std::string& text = {}) {
    TSearchDocument document;
    document.Kind = kind;
    document.Title = title;
    document.Text = text;
    document.Key = title;
    return document;
}

// Titles come back in CP1251 and are converted to compare with UTF-8 literals.
std::vector<std::string> Titles(const TSearchResults& results) {
    std::vector<std::string> titles;
    for (const TSearchResult& result : results.Items)
        titles.push_back(Cp1251ToUtf8(result.Title));
    return titles;
}

// Folding lower-cases Cyrillic and Latin letters and turns ё into е, leaving digits and spaces; ё
// and Я count as word characters, hyphens and guillemets do not.
TEST(SearchText, FoldingIgnoresCaseAndYo) {
    EXPECT_EQ(FoldText("ЁЖИК Ёлка ёж Еж ДРАКОН Dragon 42"_cp), "ежик елка еж еж дракон dragon 42"_cp);
    EXPECT_TRUE(IsWordChar("ё"_cp[0]));
    EXPECT_TRUE(IsWordChar("Я"_cp[0]));
    EXPECT_TRUE(IsWordChar('7'));
    EXPECT_FALSE(IsWordChar('-'));
    EXPECT_FALSE(IsWordChar("«"_cp[0]));
}

// Block tags such as DIV, br and td leave a space while inline b joins its neighbours; head, style
// and script contents vanish; known entities decode and unknown ones stay; whitespace collapses
// and is trimmed; a tag left open drops the rest, while a lone < or <и> stays as written.
TEST(SearchText, PlainTextOfPagesAndMarkup) {
    const struct {
        const char* Html;
        const char* Plain;
    } cases[] = {
        {"<DIV>Первый</DIV><DIV>второй</DIV>", "Первый второй"},
        {"дра<b>ко</b>н", "дракон"},
        {"строка<br>строка", "строка строка"},
        {"<td>1</td><td>2</td>", "1 2"},
        {"<html><head><title>Заголовок</title><style>p { color: red "
         "}</style></head><body>Текст</body></html>",
         "Текст"},
        {"a &lt; b &amp;&nbsp;c &laquo;д&raquo; &#1105; &#x451; &bogus;", "a < b & c «д» ё ё &bogus;"},
        {"  много \r\n\t  пробелов  ", "много пробелов"},
        {"a > b и c < d", "a > b и c < d"},
        {"<color=red>красный<color=black> <creature=Волк>волк</creature>", "красный волк"},
        {"текст <b незакрытый тег", "текст"},
        {"a <b", "a"},
        {"1 < 2 <и> 3", "1 < 2 <и> 3"},
        {"<SCRIPT>var x;</SCRIPT>после", "после"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cp1251ToUtf8(PlainText(Utf8ToCp1251(c.Html))), c.Plain) << c.Html;
}

// Sixty numbered words with Дракон in the middle; each CP1251 letter is one byte, so 6 is the
// hit's length.
TEST(SearchText, ExcerptAroundTheHit) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "слово"_cp + std::to_string(i) + " ";
    text += "Дракон"_cp;
    for (int i = 30; i < 60; ++i)
        text += " слово"_cp + std::to_string(i);
    const size_t hit = text.find("Дракон"_cp);
    const TExcerpt excerpt = MakeExcerpt(text, hit, 6);
    EXPECT_EQ(excerpt.Text.substr(excerpt.HitStart, excerpt.HitLength), "Дракон"_cp);
    // The text was cut on both sides, each cut marked by an ellipsis, and stays under 200 bytes.
    EXPECT_TRUE(excerpt.Text.starts_with("…"_cp));
    EXPECT_TRUE(excerpt.Text.ends_with("…"_cp));
    EXPECT_LT(excerpt.Text.size(), 200u);
    // Cut at word boundaries: the first word after the mark is whole.
    EXPECT_TRUE(excerpt.Text.substr(1).starts_with("слово"_cp)) << Cp1251ToUtf8(excerpt.Text);

    // With no hit at offset 0 nothing is cut before, and a text shorter than the excerpt comes
    // back whole with the hit at 0.
    const TExcerpt start = MakeExcerpt(text, 0, 0);
    EXPECT_TRUE(start.Text.starts_with("слово0"_cp));
    EXPECT_EQ(start.HitLength, 0u);
    const TExcerpt whole = MakeExcerpt("коротко"_cp, 0, 3);
    EXPECT_EQ(whole.Text, "коротко"_cp);
    EXPECT_EQ(whole.HitStart, 0u);
}

// The expected order, best first: the whole title, a whole title word, a title word's beginning, a
// whole text word, a text word's beginning, inside a title word, inside a text word; the document
// with no match is neither listed nor counted.
TEST(SearchIndex, RanksTitlesWholeWordsAndWordBeginningsFirst) {
    TSearchIndex index;
    index.Add({
        Document(TSearchKind::Creature, "Полудраконица"_cp),                      // inside a title word
        Document(TSearchKind::Creature, "Волк"_cp, "боится драконов"_cp),         // beginning of a text word
        Document(TSearchKind::Creature, "Дракониды"_cp),                          // beginning of a title word
        Document(TSearchKind::Creature, "Змей"_cp, "похож на дракон"_cp),         // whole word of the text
        Document(TSearchKind::Creature, "Красный дракон"_cp),                     // whole word of the title
        Document(TSearchKind::Creature, "Гоблин"_cp, "верхом на полудраконе"_cp), // inside a text word
        Document(TSearchKind::Creature, "Дракон"_cp),                             // the whole title
        Document(TSearchKind::Creature, "Пчела"_cp, "мёд"_cp),                    // no match
    });
    const TSearchResults results = index.Find("дракон"_cp, 20);
    EXPECT_EQ(Titles(results), (std::vector<std::string>{"Дракон", "Красный дракон", "Дракониды", "Змей",
                                                         "Волк", "Полудраконица", "Гоблин"}));
    EXPECT_EQ(results.Totals[static_cast<size_t>(TSearchKind::Creature)], 7);
}

TEST(SearchIndex, CaseAndYoDoNotMatter) {
    TSearchIndex index;
    index.Add({Document(TSearchKind::Spell, "Ёжик в тумане"_cp),
               Document(TSearchKind::Spell, "Огненный ЕЖ"_cp),
               Document(TSearchKind::Spell, "Лёд"_cp, "Холод и ЛЕДЯНОЙ ветер"_cp)});
    // Any mix of case and ё in the query finds the same two documents.
    for (const char* query : {"ёж", "ЕЖ", "Еж", "ЁЖ"})
        EXPECT_EQ(index.Find(Utf8ToCp1251(query), 5).Items.size(), 2u) << query;
    EXPECT_EQ(Titles(index.Find("лед"_cp, 5)), std::vector<std::string>{"Лёд"});
    const TSearchResults icy = index.Find("ЛЕДЯН"_cp, 5);
    ASSERT_EQ(icy.Items.size(), 1u);
    const TExcerpt& excerpt = icy.Items[0].Excerpt;
    // The excerpt keeps the letters as written.
    EXPECT_EQ(excerpt.Text.substr(excerpt.HitStart, excerpt.HitLength), "ЛЕДЯН"_cp);
}

// Every query word must match in title or text, so Дракон qualifies for красн драк through красная
// in its text; punctuation only separates words, and a query with no word finds nothing.
TEST(SearchIndex, EveryWordOfTheQueryMustMatch) {
    TSearchIndex index;
    index.Add({Document(TSearchKind::Creature, "Красный дракон"_cp),
               Document(TSearchKind::Creature, "Красный волк"_cp),
               Document(TSearchKind::Creature, "Дракон"_cp, "чешуя красная"_cp)});
    EXPECT_EQ(Titles(index.Find("красн драк"_cp, 5)), (std::vector<std::string>{"Красный дракон", "Дракон"}));
    EXPECT_EQ(Titles(index.Find("  волк,  красный! "_cp, 5)), std::vector<std::string>{"Красный волк"});
    EXPECT_TRUE(index.Find("красный единорог"_cp, 5).Items.empty());
    EXPECT_TRUE(index.Find(" ,.- "_cp, 5).Items.empty());
    EXPECT_TRUE(index.Find(""_cp, 5).Items.empty());
}

// A two-letter piece matches only at word beginnings, so ра misses Дракон; the three-letter рак
// also finds it inside the word, ranked after Рак.
TEST(SearchIndex, ShortPiecesMatchOnlyWordBeginnings) {
    TSearchIndex index;
    index.Add({Document(TSearchKind::Creature, "Дракон"_cp), Document(TSearchKind::Creature, "Рак"_cp)});
    EXPECT_EQ(Titles(index.Find("ра"_cp, 5)), std::vector<std::string>{"Рак"});
    EXPECT_EQ(Titles(index.Find("рак"_cp, 5)), (std::vector<std::string>{"Рак", "Дракон"}));
}

TEST(SearchIndex, ResultsGroupedByKindWithTotals) {
    TSearchIndex index;
    std::vector<TSearchDocument> documents;
    for (int i = 0; i < 12; ++i)
        documents.push_back(Document(TSearchKind::Creature, "Волк "_cp + std::to_string(i)));
    documents.push_back(Document(TSearchKind::Item, "Волчий клык"_cp));
    documents.push_back(Document(TSearchKind::Spell, "Волчий вой"_cp));
    documents.push_back(Document(TSearchKind::Room, "Логово"_cp, "здесь живут волки"_cp));
    index.Add(std::move(documents));
    index.Add({Document(TSearchKind::BookPage, "Волки и собаки"_cp)});

    // At most three results per kind are listed, yet totals count every match: 12 creatures give
    // three items and a total of 12. Kinds come as creatures, spells, book pages, rooms, items,
    // and the second Add joins the first for 16 documents.
    const TSearchResults results = index.Find("вол"_cp, 3);
    std::vector<TSearchKind> kinds;
    for (const TSearchResult& result : results.Items)
        kinds.push_back(result.Kind);
    EXPECT_EQ(kinds, (std::vector<TSearchKind>{TSearchKind::Creature, TSearchKind::Creature,
                                               TSearchKind::Creature, TSearchKind::Spell,
                                               TSearchKind::BookPage, TSearchKind::Room, TSearchKind::Item}));
    EXPECT_EQ(results.Totals, (std::array<int, kSearchKindCount>{12, 1, 0, 1, 1, 1}));
    EXPECT_EQ(index.DocumentCount(), 16u);
}

// The excerpt's hit is the first text word that begins with the piece, not the first place the
// piece occurs.
TEST(SearchIndex, ExcerptShowsTheFirstWordBeginningInTheText) {
    TSearchIndex index;
    const std::string text = "Живёт в болотах. Полуночный вой его слышен издалека. Нападает из засады, "
                             "ночью охотится на путников."_cp;
    index.Add({Document(TSearchKind::Creature, "Болотный змей"_cp, text),
               Document(TSearchKind::Creature, "Ночной охотник"_cp, "Выходит в сумерках."_cp)});
    const TSearchResults results = index.Find("ноч"_cp, 5);
    ASSERT_EQ(results.Items.size(), 2u);
    // The title match ranks first; its text holds no hit, so its excerpt is the text's start.
    EXPECT_EQ(results.Items[0].Title, "Ночной охотник"_cp);
    EXPECT_EQ(results.Items[0].Excerpt.Text, "Выходит в сумерках."_cp);
    EXPECT_EQ(results.Items[0].Excerpt.HitLength, 0u);
    // "Полуночный" holds the piece first, but "ночью" begins with it.
    const TExcerpt& excerpt = results.Items[1].Excerpt;
    EXPECT_EQ(excerpt.Text.substr(excerpt.HitStart, excerpt.HitLength), "ноч"_cp);
    EXPECT_EQ(excerpt.Text.substr(excerpt.HitStart, 5), "ночью"_cp);
}

// Texts read from a record's file are left to FillExcerpts or the filler's thread, and come out
// as a Find that cut them at once.
TEST(SearchIndex, ExcerptsOfTextsReadFromFilesCanBeCutLater) {
    // TextOf reads a text on demand; reads counts the calls and is reset after Add so only the
    // reads of Find count.
    std::atomic<int> reads = 0;
    TSearchDocument read = Document(TSearchKind::Creature, "Волк"_cp);
    read.TextOf = [&reads] {
        ++reads;
        return "Серый волк воет ночью."_cp;
    };
    TSearchIndex index;
    index.Add({read, Document(TSearchKind::Spell, "Сон"_cp, "Ночью все спят."_cp)});
    reads = 0;
    // A plain Find reads the text once to cut its excerpt; with TExcerpts::Later it reads nothing
    // and marks the item PendingText with an empty excerpt.
    const TSearchResults now = index.Find("ночью"_cp, 5);
    EXPECT_EQ(reads, 1);
    TSearchResults later = index.Find("ночью"_cp, 5, TExcerpts::Later);
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(later.Items.size(), 2u);
    EXPECT_TRUE(later.Items[0].PendingText);
    EXPECT_EQ(later.Items[0].Excerpt.Text, "");
    EXPECT_FALSE(later.Items[1].PendingText); // a text the index holds is cut at once
    EXPECT_EQ(later.Items[1].Excerpt.Text, now.Items[1].Excerpt.Text);

    // The filler hands its results to the callback; the promise lets the test wait for them, at
    // most ten seconds, instead of sleeping.
    std::promise<TSearchResults> filled;
    TExcerptFiller filler(
        [&filled](uint64_t, TSearchResults results) { filled.set_value(std::move(results)); });
    filler.Fill(later, "ночью"_cp);
    std::future<TSearchResults> done = filled.get_future();
    ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
    const TSearchResults byFiller = done.get();
    // The same results are also filled on this thread, and both ways must give the excerpt the
    // plain Find cut.
    FillExcerpts(later, "ночью"_cp);
    for (const TSearchResults* results : {static_cast<const TSearchResults*>(&later), &byFiller}) {
        const TExcerpt& excerpt = results->Items[0].Excerpt;
        EXPECT_FALSE(results->Items[0].PendingText);
        EXPECT_EQ(excerpt.Text, now.Items[0].Excerpt.Text);
        EXPECT_EQ(excerpt.Text.substr(excerpt.HitStart, excerpt.HitLength), "ночью"_cp);
    }
}

TEST(SearchIndex, BatchesJoinFromTheWorkerThread) {
    std::atomic<int> changes = 0;
    // The callback counts batches that joined the index.
    TSearchIndex index([&] { ++changes; });
    index.AddInBackground([](std::stop_token) {
        return std::vector<TSearchDocument>{Document(TSearchKind::Creature, "Гоблин"_cp)};
    });
    // A throwing source is dropped and the batch queued after it still joins.
    index.AddInBackground([](std::stop_token) -> std::vector<TSearchDocument> {
        throw std::runtime_error("a source that fails");
    });
    index.AddInBackground([](std::stop_token) {
        return std::vector<TSearchDocument>{Document(TSearchKind::Room, "Зал гоблинов"_cp)};
    });
    ASSERT_TRUE(index.WaitUntilIdle(10s));
    EXPECT_EQ(Titles(index.Find("гоблин"_cp, 5)), (std::vector<std::string>{"Гоблин", "Зал гоблинов"}));
    EXPECT_EQ(changes.load(), 2); // the failed batch added nothing
    EXPECT_TRUE(index.Idle());
}

// Destroying the index must send its running batch a stop request, and the batch queued behind
// must never start.
TEST(SearchIndex, DestroyedWhileABatchIsMadeStopsIt) {
    std::atomic<bool> started = false;
    const auto begin = std::chrono::steady_clock::now();
    {
        TSearchIndex index;
        index.AddInBackground([&](std::stop_token stop) {
            started = true;
            while (!stop.stop_requested())
                std::this_thread::sleep_for(1ms);
            return std::vector<TSearchDocument>{Document(TSearchKind::Creature, "Гоблин"_cp)};
        });
        index.AddInBackground([](std::stop_token) -> std::vector<TSearchDocument> {
            ADD_FAILURE() << "a queued batch runs after the index was destroyed";
            return {};
        });
        // Waiting for the first batch to start makes the index be destroyed while it runs.
        while (!started)
            std::this_thread::sleep_for(1ms);
        EXPECT_FALSE(index.Idle());
    }
    // The batch loops until asked to stop, so the five-second bound shows the stop was requested.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
}

// Twenty batches of 200 spells join while Find runs on this thread.
TEST(SearchIndex, FindsWhileBatchesJoin) {
    TSearchIndex index;
    for (int batch = 0; batch < 20; ++batch) {
        index.AddInBackground([batch](std::stop_token) {
            std::vector<TSearchDocument> documents;
            for (int i = 0; i < 200; ++i)
                documents.push_back(
                    Document(TSearchKind::Spell, "Огненный шар "_cp + std::to_string(batch * 200 + i)));
            return documents;
        });
    }
    size_t seen = 0;
    while (!index.Idle()) {
        const TSearchResults results = index.Find("огнен"_cp, 10);
        const auto total = static_cast<size_t>(results.Totals[static_cast<size_t>(TSearchKind::Spell)]);
        EXPECT_GE(total, seen); // batches only ever join
        // A total always a multiple of 200 shows each batch joins whole, never part of one.
        EXPECT_EQ(total % 200, 0u);
        seen = total;
    }
    // After the last batch all 20 × 200 = 4000 spells are counted.
    EXPECT_EQ(index.Find("шар"_cp, 10).Totals[static_cast<size_t>(TSearchKind::Spell)], 4000);
}

} // namespace
} // namespace ovr
