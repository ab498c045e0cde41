/*
 * Builds a search index for one batch of documents that is never changed afterwards, and answers
 * each query word with a tier per document. The constructor folds and splits each document's
 * titles and text, and gathers per-word postings in a hash table. It then lays the words out
 * sorted in one newline-separated vocabulary string, with offset arrays into one shared postings
 * array. MatchWord binary-searches the vocabulary for words beginning with the query word, then
 * scans it with find for places inside words, and AddPostings keeps each document's best tier.
 */
#include "core/search/SearchSegment.h"

#include "core/search/SearchText.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>

namespace ovr {
namespace {

// Transparent hashing lets the table be searched with a string_view without building a string.
struct TWordHash {
    using is_transparent = void;
    size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
};

struct TWordEntry {
    std::vector<uint32_t> Postings;
    // Documents are added in increasing order, so matching the last one means this word is already
    // recorded for it; max means none yet.
    uint32_t LastDocument = std::numeric_limits<uint32_t>::max();
};

using TWordTable = std::unordered_map<std::string, TWordEntry, TWordHash, std::equal_to<>>;

// Records that the document holds the word; its first mention wins, and titles come first.
void AddWord(TWordTable& table, std::string_view word, uint32_t document, bool inTitle) {
    auto found = table.find(word);
    if (found == table.end())
        found = table.emplace(std::string(word), TWordEntry{}).first;
    TWordEntry& entry = found->second;
    // A document's title words are added before its text words, so a word in both keeps its title
    // bit.
    if (entry.LastDocument == document)
        return;
    entry.LastDocument = document;
    // The document index is shifted left with the title flag in bit 0; document 5 in a title gives
    // 11.
    entry.Postings.push_back(document << 1 | (inTitle ? 1u : 0u));
}

std::string JoinWords(const std::vector<std::string_view>& words) {
    std::string joined;
    for (const std::string_view word : words) {
        if (!joined.empty())
            joined += ' ';
        joined += word;
    }
    return joined;
}

} // namespace

std::string_view DocumentText(const TSearchDocument& document, std::string& storage) {
    if (!document.TextOf)
        return document.Text;
    storage = document.TextOf();
    return storage;
}

TSearchSegment::TSearchSegment(std::vector<TSearchDocument> documents) : documents_(std::move(documents)) {
    documents_.shrink_to_fit(); // kept as long as the index lives: no room to spare
    TWordTable table;
    foldedTitles_.reserve(documents_.size());
    for (size_t index = 0; index < documents_.size(); ++index) {
        const TSearchDocument& document = documents_[index];
        const auto id = static_cast<uint32_t>(index);
        // OtherTitle counts as title words for matching, but the exact-title test uses Title
        // alone.
        const std::string titles = FoldText(document.Title + " " + document.OtherTitle);
        const std::vector<std::string_view> titleWords = SplitWords(titles);
        for (const std::string_view word : titleWords)
            AddWord(table, word, id, true);
        foldedTitles_.push_back(JoinWords(SplitWords(FoldText(document.Title))));
        std::string storage;
        const std::string text = FoldText(DocumentText(document, storage));
        for (const std::string_view word : SplitWords(text))
            AddWord(table, word, id, false);
    }

    std::vector<TWordTable::value_type*> sorted;
    sorted.reserve(table.size());
    size_t postingCount = 0;
    // Counts the leading newline, plus each word and its trailing newline.
    size_t vocabularySize = 1;
    for (auto& entry : table) {
        sorted.push_back(&entry);
        postingCount += entry.second.Postings.size();
        vocabularySize += entry.first.size() + 1;
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

    vocabulary_.reserve(vocabularySize);
    // Every word gets a newline before it, so the vocabulary_[pos - 1] check in MatchWord is valid
    // even for the first word.
    vocabulary_ += '\n';
    postings_.reserve(postingCount);
    wordStarts_.reserve(sorted.size() + 1);
    postingStarts_.reserve(sorted.size() + 1);
    for (const auto* entry : sorted) {
        wordStarts_.push_back(static_cast<uint32_t>(vocabulary_.size()));
        vocabulary_ += entry->first;
        vocabulary_ += '\n';
        postingStarts_.push_back(static_cast<uint32_t>(postings_.size()));
        postings_.insert(postings_.end(), entry->second.Postings.begin(), entry->second.Postings.end());
    }
    // End entries let entry w + 1 bound word w, the last word included.
    wordStarts_.push_back(static_cast<uint32_t>(vocabulary_.size()));
    postingStarts_.push_back(static_cast<uint32_t>(postings_.size()));
}

void TSearchSegment::MatchWord(std::string_view word, std::vector<uint8_t>& tiers) const {
    tiers.assign(documents_.size(), kNoMatch);
    if (word.empty())
        return;
    const size_t wordCount = wordStarts_.size() - 1;
    const auto wordView = [this](size_t w) {
        // The length leaves out the word's trailing newline.
        return std::string_view(vocabulary_).substr(wordStarts_[w], wordStarts_[w + 1] - wordStarts_[w] - 1);
    };
    // Words beginning with the query word stand together in sorted order.
    size_t low = 0, high = wordCount;
    // Lower bound: the first word not less than the query word, where all words beginning with it
    // start.
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (wordView(middle) < word)
            low = middle + 1;
        else
            high = middle;
    }
    for (size_t w = low; w < wordCount && wordView(w).starts_with(word); ++w) {
        const bool whole = wordView(w).size() == word.size();
        AddPostings(w, whole ? kTitleWord : kTitleWordStart, whole ? kTextWord : kTextWordStart, tiers);
    }
    if (word.size() < kMinInsideMatch)
        return;
    // One word can hold the query several times, such as "ana" twice in "banana"; lastWord keeps
    // its postings from being added twice.
    size_t lastWord = wordCount;
    for (size_t pos = vocabulary_.find(word); pos != std::string::npos;
         pos = vocabulary_.find(word, pos + 1)) {
        if (vocabulary_[pos - 1] == '\n')
            continue; // a word beginning, taken above
        const size_t w = WordAt(pos);
        if (w != lastWord)
            AddPostings(w, kTitleInsideWord, kTextInsideWord, tiers);
        lastWord = w;
    }
}

void TSearchSegment::AddPostings(size_t word, uint8_t titleTier, uint8_t textTier,
                                 std::vector<uint8_t>& tiers) const {
    for (uint32_t p = postingStarts_[word]; p < postingStarts_[word + 1]; ++p) {
        const uint32_t posting = postings_[p];
        const uint8_t tier = (posting & 1u) ? titleTier : textTier;
        // Lower tiers are better, so min keeps the best way the document matched this word.
        uint8_t& best = tiers[posting >> 1];
        best = std::min(best, tier);
    }
}

size_t TSearchSegment::WordAt(size_t vocabularyOffset) const {
    // The last start not after the offset names its word. With starts 1, 5 and 9, offset 6 gives
    // upper_bound at index 2, so word 1.
    const auto after = std::upper_bound(wordStarts_.begin(), wordStarts_.end(), vocabularyOffset);
    return static_cast<size_t>(after - wordStarts_.begin()) - 1;
}

} // namespace ovr
