#pragma once
// Undo and redo of a fight: whole states, the current fight with its previous one, kept while
// their fighters together stay within a budget (at least one step always).
#include "core/combat/FightData.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace ovr {

struct TFightSnapshot {
    TFightData Data;
    std::shared_ptr<const TFightData> Previous;
};

class TFightHistory {
public:
    explicit TFightHistory(size_t fighterBudget = 200000) : budget_(fighterBudget) {}

    // The state before a change; forgets what could be redone.
    void Push(TFightSnapshot before);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Exchanges `current` with the state before it (after it); false when there is none.
    bool Undo(TFightSnapshot& current);
    bool Redo(TFightSnapshot& current);
    void Clear();
    size_t UndoSteps() const { return undo_.size(); }

private:
    void Trim();

    size_t budget_;
    std::deque<TFightSnapshot> undo_;
    std::vector<TFightSnapshot> redo_;
};

} // namespace ovr
