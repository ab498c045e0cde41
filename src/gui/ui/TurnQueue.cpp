/*
 * Runs queued callables one per event-loop turn through zero-delay single-shot timers, with at
 * most one pending at a time because of `Scheduled_`.
 */
#include "gui/ui/TurnQueue.h"

#include "gui/ui/Guarded.h"

#include <QTimer>
#include <algorithm>

namespace ovr {

void TTurnQueue::Queue(int key, std::function<void()> piece) {
    const bool waiting = std::any_of(Pieces_.begin(), Pieces_.end(),
                                     [key](const auto& queued) { return queued.first == key; });
    // A duplicate key drops the new callable and keeps the earlier one in its place.
    if (!waiting)
        Pieces_.emplace_back(key, std::move(piece));
    if (!Scheduled_) {
        Scheduled_ = true;
        QTimer::singleShot(0, this, GuardedSlot([this] { RunNext(); }));
    }
}

void TTurnQueue::RunNext() {
    Scheduled_ = false;
    if (Pieces_.empty())
        return;
    // The piece is taken out before it runs, and the next turn is scheduled first, so a piece that
    // queues more work finds a consistent queue.
    const std::function<void()> piece = std::move(Pieces_.front().second);
    Pieces_.erase(Pieces_.begin());
    if (!Pieces_.empty()) {
        Scheduled_ = true;
        QTimer::singleShot(0, this, GuardedSlot([this] { RunNext(); }));
    }
    piece();
}

} // namespace ovr
