/*
 * Keeps whole fight snapshots on undo and redo stacks. Push stores the state before a change and
 * empties redo, while Undo and Redo swap the caller's current snapshot with the top of one stack
 * and move it onto the other.
 */
#include "core/combat/FightHistory.h"

#include <utility>

namespace ovr {

namespace {

// A snapshot costs its fighter count plus one, so an empty fight still counts.
size_t Weight(const TFightSnapshot& snapshot) {
    return snapshot.Data.Fighters.size() + 1;
}

} // namespace

void TFightHistory::Push(TFightSnapshot before) {
    undo_.push_back(std::move(before));
    redo_.clear();
    Trim();
}

void TFightHistory::Trim() {
    size_t total = 0;
    for (const TFightSnapshot& snapshot : undo_)
        total += Weight(snapshot);
    // Drops the oldest steps but always keeps the newest: with budget 10 and weights 4, 4, 4 the
    // total is 12, so one step goes, leaving 8.
    while (undo_.size() > 1 && total > budget_) {
        total -= Weight(undo_.front());
        undo_.pop_front();
    }
}

bool TFightHistory::Undo(TFightSnapshot& current) {
    if (undo_.empty())
        return false;
    redo_.push_back(std::move(current));
    current = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool TFightHistory::Redo(TFightSnapshot& current) {
    if (redo_.empty())
        return false;
    undo_.push_back(std::move(current));
    current = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

void TFightHistory::Clear() {
    undo_.clear();
    redo_.clear();
}

} // namespace ovr
