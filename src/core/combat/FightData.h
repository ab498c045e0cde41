#pragma once
// The state of a fight as plain values: what undo keeps and the fight file holds. Texts are
// Windows-1251.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovr {

enum class TFightSide : uint8_t { Party, Foes };
enum class TFighterState : uint8_t { Standing, Unconscious, Dead, Down };

struct TFightMark {
    std::string Text;
    int32_t RoundsLeft = 0; // 0: until removed

    bool operator==(const TFightMark&) const = default;
};

struct TFighter {
    std::string Name;
    TFightSide Side = TFightSide::Foes;
    std::string Creature; // the creature's file name; empty for a character typed in
    int32_t FullLife = 0, Life = 0;
    std::optional<int32_t> ArmourClass, Protection, Morale;
    std::vector<std::string> Attacks; // dice expressions as written
    std::vector<TFightMark> Marks;
    int32_t Initiative = 0; // this round's own 1...8 when each fighter throws, else 0

    bool IsCreature() const { return !Creature.empty(); }
    // A character at 0 falls unconscious and below -5 dies; a creature at 0 or less is down.
    TFighterState State() const {
        if (IsCreature())
            return Life <= 0 ? TFighterState::Down : TFighterState::Standing;
        if (Life < -5)
            return TFighterState::Dead;
        return Life <= 0 ? TFighterState::Unconscious : TFighterState::Standing;
    }
    bool Standing() const { return State() == TFighterState::Standing; }

    bool operator==(const TFighter&) const = default;
};

// The last round begun.
struct TFightRound {
    int32_t Number = 0; // 0 before the first round
    bool PerFighter = false;
    int32_t PartyThrow = 0, FoesThrow = 0; // 1...8 when the sides threw
    std::optional<TFightSide> First;       // empty on a tie: both act at once

    bool operator==(const TFightRound&) const = default;
};

struct TFightData {
    std::vector<TFighter> Fighters;
    TFightRound Round;
    bool ThrowPerFighter = false;        // the option for the next rounds
    std::vector<std::string> KnownMarks; // newest first

    bool operator==(const TFightData&) const = default;
};

// "Раунд 3: Отряд 5, Противники 2, первым действует Отряд" and the like.
std::string FightRoundText(const TFightRound& round);

} // namespace ovr
