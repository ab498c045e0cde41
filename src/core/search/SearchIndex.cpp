/*
 * Answers queries against a list of segments that is replaced whole under lock_ and never changed
 * in place. Find copies the list's shared pointer once and reads without the lock, while Publish,
 * called by Add or by the worker's Run, builds a new list from the old one. Find folds and splits
 * the query, asks every segment for each document's tier per word, and keeps documents that match
 * all words. It then ranks and partially sorts them by kind and cuts excerpts at once or leaves
 * them to FillExcerpts. Run takes one queued batch at a time; working_ and the queue together
 * decide Idle.
 */
#include "core/search/SearchIndex.h"

#include <algorithm>

namespace ovr {
namespace {

// CollectMatches counts the matched words of each document in a uint8_t, which this limit keeps
// small.
constexpr size_t kMaxQueryWords = 8;

// A matching document named by its segment and its index there; cheap to copy and sort, and turned
// into a full result only when it is listed.
struct TCandidate {
    int Rank;
    const TSearchSegment* Segment;
    size_t Order; // the segment's place in the index: earlier batches first on a tie
    size_t Document;

    const std::string& FoldedTitle() const { return Segment->FoldedTitle(Document); }
};

// Strict order for partial_sort: lower rank first, then folded title in byte order, then earlier
// segment, then earlier document. No two candidates share both Order and Document, so ties always
// resolve the same way.
bool Better(const TCandidate& a, const TCandidate& b) {
    if (a.Rank != b.Rank)
        return a.Rank < b.Rank;
    if (const int order = a.FoldedTitle().compare(b.FoldedTitle()); order != 0)
        return order < 0;
    if (a.Order != b.Order)
        return a.Order < b.Order;
    return a.Document < b.Document;
}

// Gives the words joined by single spaces, the form the segment keeps folded titles in, so an
// exact-title test ignores the spacing the user typed.
std::string JoinWords(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) {
        if (!joined.empty())
            joined += ' ';
        joined += word;
    }
    return joined;
}

// The documents of the segment that hold every query word, with their ranks: the sum of the
// words' tiers, plus one, so that a title equal to the whole query can come first with rank 0.
void CollectMatches(const TSearchSegment& segment, size_t order, const std::vector<std::string>& words,
                    const std::string& wholeQuery, std::vector<TCandidate>& out) {
    const size_t count = segment.Documents().size();
    // Sized per document of this segment, so each segment is matched on its own and the vectors
    // are dropped afterwards.
    std::vector<uint16_t> rankSums(count, 0);
    std::vector<uint8_t> wordsMatched(count, 0);
    std::vector<uint8_t> tiers;
    for (size_t w = 0; w < words.size(); ++w) {
        segment.MatchWord(words[w], tiers);
        for (size_t d = 0; d < count; ++d) {
            // A document advances only if it matched every earlier word, so wordsMatched[d] == w
            // means "all so far". One that missed word 0 stays at 0 and is skipped for every later
            // word.
            if (tiers[d] == kNoMatch || wordsMatched[d] != w)
                continue;
            ++wordsMatched[d];
            rankSums[d] = static_cast<uint16_t>(rankSums[d] + tiers[d]);
        }
    }
    for (size_t d = 0; d < count; ++d) {
        if (wordsMatched[d] != words.size())
            continue;
        // The +1 keeps every other match behind an exact title. For example, tiers 1 and 2 give
        // rank 4, while a title equal to the query gets 0.
        const int rank = segment.FoldedTitle(d) == wholeQuery ? 0 : rankSums[d] + 1;
        out.push_back({rank, &segment, order, d});
    }
}

bool AtWordStart(std::string_view text, size_t pos) {
    return pos == 0 || !IsWordChar(text[pos - 1]);
}

// The first place in the plain text where a query word begins a word; failing that, the first
// place a query word stands inside a word. Length 0 when the text holds none.
void FindHit(std::string_view plain, const std::vector<std::string>& words, size_t& start, size_t& length) {
    // Hits are searched for in the folded text, so letter case and the "ё"/"е" difference do not
    // stop a match.
    const std::string folded = FoldText(plain);
    start = std::string::npos;
    length = 0;
    // The word-start pass runs first; the inside-word pass runs only when it found nothing, and
    // then only for words of at least kMinInsideMatch characters.
    for (const bool wordStartsOnly : {true, false}) {
        for (const std::string& word : words) {
            if (!wordStartsOnly && word.size() < kMinInsideMatch)
                continue;
            // The pos < start bound keeps only hits earlier than the best found for a previous
            // word, so the earliest hit of any word wins. The break stops at this word's first
            // acceptable place, since later ones lie further on.
            for (size_t pos = folded.find(word); pos != std::string::npos && pos < start;
                 pos = folded.find(word, pos + 1)) {
                if (wordStartsOnly && !AtWordStart(folded, pos))
                    continue;
                start = pos;
                length = word.size();
                break;
            }
        }
        if (length > 0)
            return;
    }
    // With no hit the excerpt is cut from the start of the text with an empty hit.
    start = 0;
}

TExcerpt ExcerptOf(std::string_view text, const std::vector<std::string>& words) {
    size_t hitStart = 0, hitLength = 0;
    FindHit(text, words, hitStart, hitLength);
    return MakeExcerpt(text, hitStart, hitLength);
}

TSearchResult MakeResult(const TCandidate& candidate, const std::vector<std::string>& words,
                         TExcerpts excerpts) {
    const TSearchDocument& document = candidate.Segment->Documents()[candidate.Document];
    TSearchResult result;
    result.Kind = document.Kind;
    result.Title = document.Title;
    result.Key = document.Key;
    result.Module = document.Module;
    result.Context = document.Context;
    result.Rank = candidate.Rank;
    // A result whose text comes from a file keeps the reader instead of its excerpt, leaving the
    // reading to FillExcerpts.
    if (document.TextOf && excerpts == TExcerpts::Later) {
        result.PendingText = document.TextOf;
        return result;
    }
    // Holds text read through TextOf, so the view that DocumentText returns stays valid while the
    // excerpt is cut.
    std::string storage;
    result.Excerpt = ExcerptOf(DocumentText(document, storage), words);
    return result;
}

} // namespace

// Words past kMaxQueryWords are dropped; a query with no word characters gives no words, and Find
// then returns empty results.
std::vector<std::string> SearchQueryWords(std::string_view query1251) {
    const std::string folded = FoldText(query1251);
    std::vector<std::string> words;
    for (const std::string_view word : SplitWords(folded)) {
        if (words.size() == kMaxQueryWords)
            break;
        words.emplace_back(word);
    }
    return words;
}

void FillExcerpts(TSearchResults& results, std::string_view query1251, std::stop_token stop) {
    const std::vector<std::string> words = SearchQueryWords(query1251);
    // Stop is checked before each result, and filled ones lose PendingText, so a later call on the
    // same results goes on where this one stopped.
    for (TSearchResult& result : results.Items) {
        if (stop.stop_requested())
            return;
        if (!result.PendingText)
            continue;
        try {
            result.Excerpt = ExcerptOf(result.PendingText(), words);
        } catch (const std::exception&) {
            result.Excerpt = {}; // a record that cannot be read again shows its title alone
        }
        // Cleared even after a failure, so the record is not read again.
        result.PendingText = nullptr;
    }
}

TSearchIndex::TSearchIndex(std::function<void()> onChanged)
    : onChanged_(std::move(onChanged)), worker_([this](std::stop_token stop) { Run(stop); }) {}

TSearchIndex::~TSearchIndex() {
    worker_.request_stop();
    changed_.notify_all();
}

// Group -1 always appends, so Add never replaces an earlier batch.
void TSearchIndex::Add(std::vector<TSearchDocument> documents) {
    Publish(std::move(documents), -1);
}

void TSearchIndex::AddInBackground(TDocumentSource source, int group) {
    {
        const std::lock_guard guard(lock_);
        // Only the queue is touched under the lock; the source runs later on the worker thread.
        queue_.emplace_back(std::move(source), group);
    }
    changed_.notify_all();
}

void TSearchIndex::Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        TDocumentSource source;
        int group = -1;
        {
            std::unique_lock guard(lock_);
            if (!changed_.wait(guard, stop, [this] { return !queue_.empty(); }))
                return;
            source = std::move(queue_.front().first);
            group = queue_.front().second;
            queue_.pop_front();
            // Set in the same locked step as the pop, so Idle never sees an empty queue while a
            // batch is still being made.
            working_ = true;
        }
        std::vector<TSearchDocument> documents;
        try {
            // Runs without the lock, so Find and AddInBackground are not held up by a slow source.
            documents = source(stop);
        } catch (...) {
            documents.clear(); // a batch that cannot be made is left out; the others go on
        }
        // A stopped worker publishes nothing. onChanged_ runs before working_ is cleared, so a
        // waiter who sees Idle knows the callback has run.
        if (!stop.stop_requested() && Publish(std::move(documents), group) && onChanged_)
            onChanged_();
        {
            const std::lock_guard guard(lock_);
            working_ = false;
        }
        // Wakes WaitUntilIdle as well as the worker's own wait.
        changed_.notify_all();
    }
}

bool TSearchIndex::Publish(std::vector<TSearchDocument> documents, int group) {
    std::shared_ptr<const TSearchSegment> segment;
    // The segment is built outside the lock because indexing is the costly part.
    if (!documents.empty())
        segment = std::make_shared<const TSearchSegment>(std::move(documents));
    const std::lock_guard guard(lock_);
    // A fresh copy of the list is changed and swapped in, so a Find already holding the old list
    // keeps reading it unchanged.
    auto next = std::make_shared<TSegments>(*segments_);
    // groups_ runs parallel to the segment list, and index i in one names the same batch in the
    // other.
    const auto replaced = group < 0 ? groups_.end() : std::find(groups_.begin(), groups_.end(), group);
    if (replaced != groups_.end()) {
        const auto index = replaced - groups_.begin();
        if (segment) {
            (*next)[static_cast<size_t>(index)] = std::move(segment);
        } else {
            // An empty batch for a known group removes that group's segment. For example, if group
            // 2 sits at index 1 and now reads no documents, both index 1 and the 2 in groups_ go.
            next->erase(next->begin() + index);
            groups_.erase(replaced);
        }
    } else if (segment) {
        next->push_back(std::move(segment));
        groups_.push_back(group);
    } else {
        // An empty batch with no earlier segment to replace leaves the list as it is, and Run then
        // skips onChanged_.
        return false;
    }
    segments_ = std::move(next);
    return true;
}

std::shared_ptr<const TSearchIndex::TSegments> TSearchIndex::Segments() const {
    const std::lock_guard guard(lock_);
    return segments_;
}

TSearchResults TSearchIndex::Find(std::string_view query1251, int perKind, TExcerpts excerpts) const {
    std::array<int, kSearchKindCount> limits;
    limits.fill(perKind);
    return Find(query1251, limits, excerpts);
}

TSearchResults TSearchIndex::Find(std::string_view query1251,
                                  const std::array<int, kSearchKindCount>& perKind,
                                  TExcerpts excerpts) const {
    TSearchResults results;
    const std::vector<std::string> words = SearchQueryWords(query1251);
    if (words.empty())
        return results;
    // One snapshot for the whole query, so batches that join meanwhile do not mix into it.
    const std::shared_ptr<const TSegments> segments = Segments();
    const std::string wholeQuery = JoinWords(words);
    std::array<std::vector<TCandidate>, kSearchKindCount> byKind;
    {
        std::vector<TCandidate> matches;
        for (size_t order = 0; order < segments->size(); ++order)
            CollectMatches(*(*segments)[order], order, words, wholeQuery, matches);
        for (const TCandidate& match : matches) {
            const TSearchDocument& document = match.Segment->Documents()[match.Document];
            // The kind's value is used as the bucket index, which matches the grouping of Items
            // and Totals.
            byKind[static_cast<size_t>(document.Kind)].push_back(match);
        }
    }
    for (size_t kind = 0; kind < byKind.size(); ++kind) {
        std::vector<TCandidate>& candidates = byKind[kind];
        // Totals count every match. For example, 50 matches with a limit of 10 give a total of 50
        // and 10 listed items.
        results.Totals[kind] = static_cast<int>(candidates.size());
        // A negative limit counts as 0.
        const auto listed = std::min(candidates.size(), static_cast<size_t>(std::max(perKind[kind], 0)));
        // Only the listed prefix gets sorted; the rest stays in any order.
        std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(listed),
                          candidates.end(), Better);
        for (size_t i = 0; i < listed; ++i)
            results.Items.push_back(MakeResult(candidates[i], words, excerpts));
    }
    return results;
}

size_t TSearchIndex::DocumentCount() const {
    size_t count = 0;
    for (const auto& segment : *Segments())
        count += segment->Documents().size();
    return count;
}

bool TSearchIndex::Idle() const {
    const std::lock_guard guard(lock_);
    return queue_.empty() && !working_;
}

bool TSearchIndex::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock guard(lock_);
    // Woken by Run's notify after each batch; the predicate is checked again when the time runs
    // out, so the result is Idle at that moment.
    return changed_.wait_for(guard, timeout, [this] { return queue_.empty() && !working_; });
}

} // namespace ovr
