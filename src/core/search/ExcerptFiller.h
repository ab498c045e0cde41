#pragma once
// TExcerptFiller: cuts the excerpts that a search left pending (FillExcerpts) on a thread of its
// own, so that the thread that searches as the user types never reads a file. Only the newest
// request counts: one made while another waits replaces it.
#include "core/search/SearchIndex.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ovr {

class TExcerptFiller {
public:
    // Runs on the filler's thread with the ticket of the request and its filled results.
    using TDone = std::function<void(uint64_t ticket, TSearchResults results)>;

    explicit TExcerptFiller(TDone done);
    // Abandons the request being filled and waits for the thread.
    ~TExcerptFiller();
    TExcerptFiller(const TExcerptFiller&) = delete;
    TExcerptFiller& operator=(const TExcerptFiller&) = delete;

    // Queues the results of a query; returns the ticket `done` will name them by.
    uint64_t Fill(TSearchResults results, std::string query1251);

private:
    struct TRequest {
        uint64_t Ticket = 0;
        TSearchResults Results;
        std::string Query;
    };

    void Run(std::stop_token stop);

    TDone done_;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::optional<TRequest> next_;
    uint64_t lastTicket_ = 0;
    std::jthread worker_; // last: it starts once everything above exists
};

} // namespace ovr
