#pragma once
// A fight at the table: the fighters of two sides with their life, numbers and marks, the rounds,
// damage and healing, attacks and morale, by the rules book's page "Бой", with undo and redo of
// every change. Texts are Windows-1251.
#include "core/combat/FightData.h"
#include "core/combat/FightHistory.h"
#include "core/content/DiceLog.h"
#include "core/content/Rolling.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

constexpr int32_t kMaxFighters = 10000;
constexpr int32_t kMaxFightLife = 999'999'999; // life, typed or thrown, is kept within ± this
constexpr int32_t kMaxMarkRounds = 1000;
constexpr int32_t kMaxAttackModifier = 1000;
constexpr size_t kMaxFightText = 200; // a name, a mark or an attack, in bytes
constexpr size_t kMaxKnownMarks = 100;

// "Отряд" / "Противники".
std::string FightSideName(TFightSide side);

// One side's need of a morale check: it lost half its fighters (down, unconscious or dead), or its
// leader, the first fighter of the side in the list.
struct TMoraleNeed {
    int32_t Fighters = 0, Lost = 0;
    bool LeaderLost = false;
    bool Needed() const { return Fighters > 0 && (2 * static_cast<int64_t>(Lost) >= Fighters || LeaderLost); }
};

// A creature's morale check: 1...11 against its morale; a throw above the morale flees.
struct TMoraleThrow {
    int32_t Fighter = 0; // index in the list
    int32_t Throw = 0, Morale = 0;
    bool Flees = false;
};

struct TAttackResult {
    int32_t Throw = 0;    // 1...18
    int32_t Modifier = 0; // as typed
    int32_t Needed = 0;   // 8 plus the target's armour class (0 when the target has none)
    bool Hit = false;
    bool DamageThrown = false; // a hit with an attack chosen that is a dice expression
    int32_t Damage = 0;        // the thrown damage, never below 0; the caller applies it
    std::string Text; // "Гоблин 1, атака на Воин: 1...18 9 + 2 = 11 против 11: попадание, урон 5"
    std::string Outcome; // the same without the names: "1...18: 9 + 2 = 11 против 11: попадание, урон 5"
};

// What a creature (or a typed fighter) brings into the fight; `Name` is the base of the numbered
// names ("Гоблин" gives "Гоблин 1", "Гоблин 2" ...).
struct TFighterTemplate {
    std::string Name;
    TFightSide Side = TFightSide::Foes;
    std::string Creature;                    // the creature's file name, or empty
    std::optional<TDiceExpression> LifeDice; // thrown for each; else TypedLife
    int32_t TypedLife = 0;
    std::optional<int32_t> ArmourClass, Protection, Morale;
    std::vector<std::string> Attacks;
};

class TFight {
public:
    using TClock = std::function<std::string()>;
    using TChanged = std::function<void(const TFight&)>;

    explicit TFight(TRandomSource random = RandomInt);

    // Where throws are logged (may be null) and the time each log line gets.
    void SetDiceLog(TDiceLog* log, TClock clock = {});
    // Called after every change of the fight (saving it).
    void SetChanged(TChanged changed) { changed_ = std::move(changed); }

    const TFightData& Data() const { return data_; }
    const std::vector<TFighter>& Fighters() const { return data_.Fighters; }
    const TFightRound& Round() const { return data_.Round; }
    // The marks typed before, newest first, offered again.
    const std::vector<std::string>& KnownMarks() const { return data_.KnownMarks; }
    // The fight before the last "Новый бой"; null when there is none.
    const TFightData* Previous() const { return previous_.get(); }

    // The fight as a file holds it (undo history cleared).
    void Restore(TFightData data, std::shared_ptr<const TFightData> previous);

    // Each returns an empty string on success, else what is wrong in Russian, changing nothing.
    std::string AddFighters(const TFighterTemplate& pattern, int32_t count);
    // A party member typed by name with life points.
    std::string AddCharacter(std::string_view name, int32_t life, TFightSide side = TFightSide::Party);
    std::string RemoveFighters(std::vector<int32_t> fighters);
    // "7" or "-7" takes life, "+3" gives it, "2к6" (or "-2к6", "+2к6") is thrown for each fighter
    // and logged with its name.
    std::string ChangeLife(const std::vector<int32_t>& fighters, std::string_view typed);
    std::string AddMark(const std::vector<int32_t>& fighters, std::string_view text, int32_t rounds = 0);
    std::string RemoveMark(int32_t fighter, int32_t mark);
    void SetThrowPerFighter(bool perFighter);
    // Counts the round, throws 1...8 for each side (or each standing fighter), counts marks
    // down and drops those that reach zero.
    void NewRound();
    // Keeps the current fight as the previous one and starts an empty one (known marks stay).
    void NewFight();
    // Swaps the current fight with the previous one (one step back, and forward again).
    bool SwapWithPrevious();

    // The standing fighters' indices in acting order this round: by their own throws when each
    // fighter threw, else the side that acts first, then the other (party first on a tie), in list
    // order. Those down, unconscious or dead take no turn.
    std::vector<int32_t> ActingOrder() const;

    // Not changes of the fight: the throws are logged, the caller applies what follows.
    std::string Attack(int32_t attacker, int32_t target, std::string_view modifier, int32_t attack,
                       TAttackResult& result);
    TMoraleNeed MoraleNeed(TFightSide side) const;
    std::vector<TMoraleThrow> CheckMorale(TFightSide side);

    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    bool Undo();
    bool Redo();

private:
    void BeginChange();
    void Changed();
    void LogEntry(TDiceLogEntry entry);
    std::string CheckIndices(const std::vector<int32_t>& fighters) const;

    TRandomSource random_;
    TDiceLog* log_ = nullptr;
    TClock clock_;
    TChanged changed_;
    TFightData data_;
    std::shared_ptr<const TFightData> previous_;
    TFightHistory history_;
};

} // namespace ovr
