#pragma once
// TSearchIndex: everything the game master can look up, searchable as they type. Batches of
// documents are indexed on a worker thread of the index (or at once by Add) and join the index
// when they are ready; Find may run on any thread at any time and sees the batches ready so far.
//
// A query is split into words; a document matches when it holds every word, in any letter case
// and with "ё" and "е" alike, as a whole word, a word beginning or (from three letters on) inside
// a word. Results come grouped by kind; inside a group, a title equal to the query comes first,
// then whole words and word beginnings, titles before texts, then matches inside words.
#include "core/search/SearchSegment.h"
#include "core/search/SearchText.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ovr {

struct TSearchResult {
    TSearchKind Kind = TSearchKind::Creature;
    std::string Title;   // plain 1251
    std::string Key;     // see TSearchDocument
    std::string Module;  // the module ident of a room
    std::string Context; // plain 1251
    TExcerpt Excerpt;    // plain 1251, around the first hit in the text
    int Rank = 0;        // lower is better
    // Set while the excerpt still waits for the text to be worked out from the record's file
    // (a Find with TExcerpts::Later); FillExcerpts works it out.
    std::function<std::string()> PendingText;
};

struct TSearchResults {
    // Grouped by kind in the order of TSearchKind, best first inside each group.
    std::vector<TSearchResult> Items;
    // How many documents of each kind matched, listed or not.
    std::array<int, kSearchKindCount> Totals{};
};

// The folded words of a query (at most a few; the rest is ignored).
std::vector<std::string> SearchQueryWords(std::string_view query1251);

// Whether Find cuts the excerpts of documents whose text is read from a file (TextOf) at once,
// or leaves them to FillExcerpts (the window's thread reads no file while the user types).
enum class TExcerpts { Now, Later };

// Cuts the excerpts a Find with TExcerpts::Later left pending, reading the texts. Stops early,
// leaving the rest pending, once `stop` asks it to.
void FillExcerpts(TSearchResults& results, std::string_view query1251, std::stop_token stop = {});

class TSearchIndex {
public:
    // Makes a batch of documents on the worker thread; it should return early (with anything)
    // once the stop token asks it to, which happens when the index is destroyed.
    using TDocumentSource = std::function<std::vector<TSearchDocument>(std::stop_token)>;

    // `onChanged` runs on the worker thread whenever a batch of documents has joined the index
    // (before the index counts as idle again).
    explicit TSearchIndex(std::function<void()> onChanged = {});
    // Stops the worker: a batch being made is abandoned, queued ones are dropped.
    ~TSearchIndex();
    TSearchIndex(const TSearchIndex&) = delete;
    TSearchIndex& operator=(const TSearchIndex&) = delete;

    // Indexes the documents on the calling thread; they are found once it returns.
    void Add(std::vector<TSearchDocument> documents);
    // Queues a batch for the worker thread. A source that throws adds nothing. A batch of a
    // `group` (0 or more) takes the place of the group's batch indexed before, if any, when it
    // joins: content read again is searched as it now is.
    void AddInBackground(TDocumentSource source, int group = -1);

    // At most `perKind` results of each kind.
    TSearchResults Find(std::string_view query1251, int perKind, TExcerpts excerpts = TExcerpts::Now) const;
    // At most perKind[kind] results of each kind.
    TSearchResults Find(std::string_view query1251, const std::array<int, kSearchKindCount>& perKind,
                        TExcerpts excerpts = TExcerpts::Now) const;

    size_t DocumentCount() const;
    // No batch is queued or being indexed.
    bool Idle() const;
    // Waits until Idle or the time has passed; returns Idle.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

private:
    using TSegments = std::vector<std::shared_ptr<const TSearchSegment>>;

    void Run(std::stop_token stop);
    // False when there was nothing to add.
    bool Publish(std::vector<TSearchDocument> documents, int group);
    std::shared_ptr<const TSegments> Segments() const;

    std::function<void()> onChanged_;
    mutable std::mutex lock_;
    mutable std::condition_variable_any changed_;
    std::deque<std::pair<TDocumentSource, int>> queue_;
    std::vector<int> groups_; // the group of each segment (-1: none)
    bool working_ = false;
    std::shared_ptr<const TSegments> segments_ = std::make_shared<TSegments>();
    std::jthread worker_; // last: it starts once everything above exists
};

} // namespace ovr
