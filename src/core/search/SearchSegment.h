#pragma once
// One batch of searchable documents (a content family, or the rooms of one module) with its word
// index: the distinct folded words in sorted order, each with the documents that hold it. Built
// once, then only read, so any number of threads may search it at the same time.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

// The kinds of results, in the order their groups are shown.
enum class TSearchKind : uint8_t { Creature, Spell, Character, BookPage, Room, Item };
inline constexpr int kSearchKindCount = 6;

// One thing the search can find and open.
struct TSearchDocument {
    TSearchKind Kind = TSearchKind::Creature;
    std::string Title;      // plain 1251: what the result shows (the name a list shows)
    std::string OtherTitle; // plain 1251: a heading that differs from Title, searched like it
    std::string Text;       // plain 1251: the body, searched and cut into excerpts
    // Works the body out again whenever it is needed, in place of Text: a record's body is not
    // kept a second time beside the record's own fields. The record must outlive the index.
    std::function<std::string()> TextOf;
    std::string Key;    // what opens it: the record's name, a book entry's id, a room's ident, an item's file
    std::string Module; // the module ident of a room
    std::string Context; // plain 1251: a short note shown beside the title (the module's name)
};

// The body of a document: its Text, or what its TextOf gives, kept in `storage`.
std::string_view DocumentText(const TSearchDocument& document, std::string& storage);

// How well one query word matched a document; lower is better.
enum TSearchTier : uint8_t {
    kTitleWord = 0,       // a whole word of the title
    kTitleWordStart = 1,  // the beginning of a word of the title
    kTextWord = 2,        // a whole word of the text
    kTextWordStart = 3,   // the beginning of a word of the text
    kTitleInsideWord = 4, // inside a word of the title
    kTextInsideWord = 5,  // inside a word of the text
    kNoMatch = 255,
};

// A query word matches inside words (not only at their beginnings) from this length on: shorter
// pieces are inside nearly every word.
inline constexpr size_t kMinInsideMatch = 3;

class TSearchSegment {
public:
    explicit TSearchSegment(std::vector<TSearchDocument> documents);

    const std::vector<TSearchDocument>& Documents() const { return documents_; }
    // The folded words of a document's titles, joined by single spaces.
    const std::string& FoldedTitle(size_t document) const { return foldedTitles_[document]; }

    // For one folded query word: the best tier of every document (kNoMatch where it does not
    // match), written into `tiers` (resized to the document count).
    void MatchWord(std::string_view word, std::vector<uint8_t>& tiers) const;

private:
    void AddPostings(size_t word, uint8_t titleTier, uint8_t textTier, std::vector<uint8_t>& tiers) const;
    size_t WordAt(size_t vocabularyOffset) const;

    std::vector<TSearchDocument> documents_;
    std::vector<std::string> foldedTitles_;
    // "\n" + every distinct folded word + "\n", in sorted order: one text to look for pieces in.
    std::string vocabulary_;
    std::vector<uint32_t> wordStarts_;    // offset of each word in vocabulary_
    std::vector<uint32_t> postingStarts_; // postings of word w: [postingStarts_[w], postingStarts_[w + 1])
    std::vector<uint32_t> postings_;      // document << 1 | 1 when the word is in the title
};

} // namespace ovr
