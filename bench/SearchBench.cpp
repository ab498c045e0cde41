// Search as the game master types: one keystroke is one Find over the whole index, here at 20,000
// creatures and 12,000 spells (goal: under 30 ms each). Two installations: the generated one of
// the start-up benchmark, whose few words put nearly every record among the matches (the most
// ranking work), and documents of a large vocabulary (the most word-list scanning). Building the
// index is measured too, though it runs in the background.
#include "GeneratedInstallation.h"

#include "core/app/ContentLibrary.h"
#include "core/app/LibrarySearch.h"
#include "core/search/SearchIndex.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ovr {
namespace {

using namespace std::chrono_literals;

constexpr bench::TInstallationSize kSize{20000, 500, 12000, 60};
constexpr int kResultsPerKind = 10;

// What the field holds after each keystroke of a few typed queries.
const char* const kTyped[] = {
    "д"_cp,        "др"_cp,         "дра"_cp,      "драк"_cp,        "дракон"_cp,
    "дракон п"_cp, "дракон пещ"_cp, "ё"_cp,        "ёж"_cp,          "серебро кровь"_cp,
    "землей"_cp,   "xyz"_cp,        "ольверно"_cp, "существо 12"_cp, "заклинание 0099"_cp,
};

// The generated installation read by start-up and indexed the way the window indexes it.
struct TIndexedInstallation {
    bench::TGeneratedInstallation Installation{kSize};
    TContentLibrary Library;
    std::unique_ptr<TLibrarySearch> Search;

    TIndexedInstallation() {
        SetAppDir(Installation.Dir());
        ResetLogStarted();
        TStartupObserver quiet;
        Library.RunStartup(quiet);
        Search = std::make_unique<TLibrarySearch>(Library, std::function<void()>());
        Search->IndexLibrary();
        Search->Index().WaitUntilIdle(1h);
    }
};

TIndexedInstallation& Indexed() {
    static TIndexedInstallation indexed;
    return indexed;
}

void BM_KeystrokeOnGeneratedContent(benchmark::State& state) {
    const TSearchIndex& index = Indexed().Search->Index();
    const char* const query = kTyped[state.range(0)];
    size_t listed = 0;
    int matched = 0;
    for (auto _ : state) {
        const TSearchResults results = index.Find(query, kResultsPerKind);
        listed = results.Items.size();
        matched = 0;
        for (const int total : results.Totals)
            matched += total;
        benchmark::DoNotOptimize(listed);
    }
    state.SetLabel(Cp1251ToUtf8(query));
    state.counters["documents"] = static_cast<double>(index.DocumentCount());
    state.counters["matched"] = matched;
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_KeystrokeOnGeneratedContent)
    ->DenseRange(0, static_cast<int>(std::size(kTyped)) - 1)
    ->Unit(benchmark::kMillisecond);

// A vocabulary of 200,000 words of two to five Cyrillic syllables, and text drawn from it.
class TSyllableWords {
public:
    explicit TSyllableWords(unsigned seed) : random_(seed) {
        static const char* const kSyllables[] = {
            "ба"_cp, "ве"_cp, "го"_cp, "ду"_cp, "жи"_cp, "за"_cp, "ки"_cp, "ло"_cp, "му"_cp, "не"_cp,
            "по"_cp, "ра"_cp, "сё"_cp, "ту"_cp, "фа"_cp, "хо"_cp, "це"_cp, "чу"_cp, "ша"_cp, "як"_cp,
            "ор"_cp, "ил"_cp, "ан"_cp, "ей"_cp, "ус"_cp, "ом"_cp, "ык"_cp, "ят"_cp, "ёр"_cp, "юн"_cp,
        };
        for (int w = 0; w < 200000; ++w) {
            std::string word;
            const int syllables = 2 + Pick(4);
            for (int i = 0; i < syllables; ++i)
                word += kSyllables[Pick(static_cast<int>(std::size(kSyllables)))];
            vocabulary_.push_back(std::move(word));
        }
    }

    std::string Words(int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? " " : "") +
                    vocabulary_[static_cast<size_t>(Pick(static_cast<int>(vocabulary_.size())))];
        return text;
    }

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    std::minstd_rand random_;
    std::vector<std::string> vocabulary_;
};

std::vector<TSearchDocument> VocabularyDocuments(TSearchKind kind, int count, TSyllableWords& words) {
    std::vector<TSearchDocument> documents;
    for (int i = 0; i < count; ++i) {
        TSearchDocument document;
        document.Kind = kind;
        document.Title = words.Words(2);
        document.Text = words.Words(250);
        document.Key = document.Title;
        documents.push_back(std::move(document));
    }
    return documents;
}

TSearchIndex& VocabularyIndex() {
    static TSearchIndex index;
    static const bool built = [] {
        TSyllableWords words(7);
        index.Add(VocabularyDocuments(TSearchKind::Creature, kSize.Creatures, words));
        index.Add(VocabularyDocuments(TSearchKind::Spell, kSize.Spells, words));
        return true;
    }();
    (void)built;
    return index;
}

void BM_KeystrokeOnLargeVocabulary(benchmark::State& state) {
    const TSearchIndex& index = VocabularyIndex();
    static const char* const kQueries[] = {"б"_cp,      "ба"_cp,  "бав"_cp, "баве"_cp,
                                           "бавего"_cp, "рас"_cp, "ёр"_cp};
    const char* const query = kQueries[state.range(0)];
    int matched = 0;
    for (auto _ : state) {
        const TSearchResults results = index.Find(query, kResultsPerKind);
        matched = results.Totals[0] + results.Totals[1];
        benchmark::DoNotOptimize(matched);
    }
    state.SetLabel(Cp1251ToUtf8(query));
    state.counters["documents"] = static_cast<double>(index.DocumentCount());
    state.counters["matched"] = matched;
}
BENCHMARK(BM_KeystrokeOnLargeVocabulary)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Indexing the generated installation's records from scratch (on the worker thread of the index).
void BM_BuildIndex(benchmark::State& state) {
    TIndexedInstallation& indexed = Indexed();
    size_t documents = 0;
    for (auto _ : state) {
        TLibrarySearch search(indexed.Library, {});
        search.IndexLibrary();
        search.Index().WaitUntilIdle(1h);
        documents = search.Index().DocumentCount();
    }
    state.counters["documents"] = static_cast<double>(documents);
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
} // namespace ovr

BENCHMARK_MAIN();
