/*
 * Passes search results from Fill to one worker thread through a single slot, next_, guarded by
 * lock_: each Fill overwrites the slot and wakes the thread. Run empties the slot, fills excerpts
 * outside the lock, then reports to done_ with the request's ticket unless a stop was asked for.
 */
#include "core/search/ExcerptFiller.h"

namespace ovr {

TExcerptFiller::TExcerptFiller(TDone done)
    : done_(std::move(done)), worker_([this](std::stop_token stop) { Run(stop); }) {}

TExcerptFiller::~TExcerptFiller() {
    worker_.request_stop();
    wake_.notify_all();
}

uint64_t TExcerptFiller::Fill(TSearchResults results, std::string query1251) {
    uint64_t ticket = 0;
    {
        const std::lock_guard guard(lock_);
        ticket = ++lastTicket_;
        next_ = TRequest{ticket, std::move(results), std::move(query1251)};
    }
    wake_.notify_all();
    return ticket;
}

void TExcerptFiller::Run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        TRequest request;
        {
            std::unique_lock guard(lock_);
            // The stop-aware wait returns false once the destructor asks for a stop, so the thread
            // ends without taking a request.
            if (!wake_.wait(guard, stop, [this] { return next_.has_value(); }))
                return;
            request = std::move(*next_);
            next_.reset();
        }
        FillExcerpts(request.Results, request.Query, stop);
        if (!stop.stop_requested() && done_)
            done_(request.Ticket, std::move(request.Results));
    }
}

} // namespace ovr
