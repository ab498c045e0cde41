/*
 * Keeps the state of one fight (fighters, their marks, the round with its initiative throws)
 * together with the fight before it, and changes that state through checked commands. Each command
 * checks its input first and, on failure, returns a message for the user and changes nothing. Only
 * after the checks does it call BeginChange, which pushes the current data and previous fight onto
 * history_; it then changes data_ and calls Changed to tell the listener. Dice go through random_,
 * and each throw is added to the dice log when one is set. Undo and Redo exchange the current
 * state with history_.
 */
#include "core/combat/Fight.h"

#include "core/text/Cp1251.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace ovr {

namespace {

// Sums are made in int64 and clamped here, so a life always fits in int32 and stays within plus or
// minus kMaxFightLife.
int32_t ClampLife(int64_t life) {
    return static_cast<int32_t>(std::clamp<int64_t>(life, -kMaxFightLife, kMaxFightLife));
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A name or mark on one line: control characters become spaces, blanks around it are dropped.
std::string OneLine(std::string_view text) {
    // Only spaces, tabs, CR and LF are trimmed; other control bytes inside are turned into spaces
    // afterwards.
    std::string line(Trimmed(text));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
            c = ' ';
    return line;
}

std::string Quoted(std::string_view text) {
    return "\xAB" + std::string(text) + "\xBB";
}

// A whole number of digits only, at most `limit`; false for anything else.
bool ReadDigits(std::string_view text, int32_t limit, int32_t& value) {
    // Signs, spaces and an empty text fail. Leading zeros are allowed, so "007" reads as 7.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int64_t number = 0;
    for (char c : text) {
        number = number * 10 + (c - '0');
        // The limit is tested after each digit, so a long string of digits stops long before the
        // int64 could overflow.
        if (number > limit)
            return false;
    }
    value = static_cast<int32_t>(number);
    return true;
}

// "Гоблин 3" with the base "Гоблин": 3; else 0.
int32_t NumberAfter(std::string_view name, std::string_view base) {
    // The name must be the base, one space and at least one more character: for the base "Goblin",
    // "Goblin" alone and "Goblins 3" both give 0.
    if (name.size() <= base.size() + 1 || name.substr(0, base.size()) != base || name[base.size()] != ' ')
        return 0;
    int32_t number = 0;
    // A number above kMaxFighters * 10 counts as 0.
    return ReadDigits(name.substr(base.size() + 1), kMaxFighters * 10, number) ? number : 0;
}

// Throws the expression: its line for the log and, in `total`, what it came to.
TDiceLogEntry ThrowForLog(const TDiceExpression& expression, const TRandomSource& random, int64_t& total) {
    TDiceRoll roll = ThrowExpression(expression, random);
    total = roll.Total;
    return ExpressionEntry(expression, std::move(roll), {});
}

} // namespace

std::string FightSideName(TFightSide side) {
    return side == TFightSide::Party ? "Отряд"_cp : "Противники"_cp;
}

std::string FightRoundText(const TFightRound& round) {
    // A round number of 0 is shown as a fight not yet started.
    if (round.Number == 0)
        return "Бой ещё не начат"_cp;
    std::string text = "Раунд "_cp + std::to_string(round.Number) + ": ";
    if (round.PerFighter)
        return text + "каждый бросает 1...8 за себя"_cp;
    text += FightSideName(TFightSide::Party) + " " + std::to_string(round.PartyThrow) + ", " +
            FightSideName(TFightSide::Foes) + " " + std::to_string(round.FoesThrow) + ", ";
    // Equal side throws leave First empty, which reads as acting at the same time.
    if (!round.First)
        return text + "одновременно"_cp;
    return text + "первым действует "_cp + FightSideName(*round.First);
}

TFight::TFight(TRandomSource random) : random_(std::move(random)) {}

void TFight::SetDiceLog(TDiceLog* log, TClock clock) {
    // The log is not owned here; a null log turns logging off, because LogEntry then returns at
    // once.
    log_ = log;
    clock_ = std::move(clock);
}

void TFight::LogEntry(TDiceLogEntry entry) {
    if (!log_)
        return;
    // Without a clock, the entry keeps whatever time it already has.
    if (clock_)
        entry.Time = clock_();
    log_->Add(std::move(entry));
}

void TFight::BeginChange() {
    // The previous fight is saved together with the data, so Undo also reverses NewFight and
    // SwapWithPrevious.
    history_.Push({data_, previous_});
}

void TFight::Changed() {
    if (changed_)
        changed_(*this);
}

void TFight::Restore(TFightData data, std::shared_ptr<const TFightData> previous) {
    // The history is cleared, so Undo cannot reach past a restored state. Changed is not called.
    data_ = std::move(data);
    previous_ = std::move(previous);
    history_.Clear();
}

std::string TFight::CheckIndices(const std::vector<int32_t>& fighters) const {
    // An empty list is refused and every index must be in range. The same index may be listed
    // twice.
    if (fighters.empty())
        return "Выберите бойцов"_cp;
    for (int32_t index : fighters)
        if (index < 0 || static_cast<size_t>(index) >= data_.Fighters.size())
            return "Такого бойца нет"_cp;
    return {};
}

std::string TFight::AddFighters(const TFighterTemplate& pattern, int32_t count) {
    const std::string base = OneLine(pattern.Name);
    if (base.empty())
        return "Введите имя бойца"_cp;
    // Eight bytes are kept free for the " N" suffix that is added below.
    if (base.size() > kMaxFightText - 8)
        return "Имя слишком длинное"_cp;
    if (OneLine(pattern.Creature).size() > kMaxFightText)
        return "Имя файла существа слишком длинное"_cp;
    const int32_t room = kMaxFighters - static_cast<int32_t>(data_.Fighters.size());
    // room is below 1 when the fight is full, and the message then shows 0 as the upper bound.
    if (count < 1 || count > room)
        return "Число бойцов должно быть от 1 до "_cp + std::to_string(std::max(room, 0));
    // The typed life is checked only when no life dice are given.
    if (!pattern.LifeDice && (pattern.TypedLife < 1 || pattern.TypedLife > kMaxFightLife))
        return "Очки жизни должны быть от 1 до "_cp + std::to_string(kMaxFightLife);
    std::vector<std::string> attacks;
    // Each attack is put on one line and cut to kMaxFightText bytes.
    for (const std::string& attack : pattern.Attacks)
        attacks.push_back(OneLine(attack).substr(0, kMaxFightText));

    // Numbering goes on after the highest number already used with this base: with "Goblin 2" and
    // "Goblin 5" present, adding two gives "Goblin 6" and "Goblin 7". Freed numbers below the
    // highest are not reused.
    int32_t last = 0;
    for (const TFighter& fighter : data_.Fighters)
        last = std::max(last, NumberAfter(fighter.Name, base));
    BeginChange();
    for (int32_t i = 1; i <= count; ++i) {
        TFighter fighter;
        fighter.Name = base + " " + std::to_string(last + i);
        fighter.Side = pattern.Side;
        fighter.Creature = OneLine(pattern.Creature);
        fighter.ArmourClass = pattern.ArmourClass;
        fighter.Protection = pattern.Protection;
        fighter.Morale = pattern.Morale;
        fighter.Attacks = attacks;
        if (pattern.LifeDice) {
            int64_t thrown = 0;
            TDiceLogEntry entry = ThrowForLog(*pattern.LifeDice, random_, thrown);
            // A thrown life is clamped and at least 1, even when the throw comes to zero or less.
            fighter.FullLife = std::max(1, ClampLife(thrown));
            entry.Dice = fighter.Name + ": " + entry.Dice;
            LogEntry(std::move(entry));
        } else {
            fighter.FullLife = pattern.TypedLife;
        }
        fighter.Life = fighter.FullLife;
        data_.Fighters.push_back(std::move(fighter));
    }
    Changed();
    return {};
}

std::string TFight::AddCharacter(std::string_view name, int32_t life, TFightSide side) {
    const std::string base = OneLine(name);
    if (base.empty())
        return "Введите имя бойца"_cp;
    // The name is used without a number suffix, so the full kMaxFightText is allowed, unlike in
    // AddFighters.
    if (base.size() > kMaxFightText)
        return "Имя слишком длинное"_cp;
    if (life < 1 || life > kMaxFightLife)
        return "Очки жизни должны быть от 1 до "_cp + std::to_string(kMaxFightLife);
    if (data_.Fighters.size() >= static_cast<size_t>(kMaxFighters))
        return "В бою не больше "_cp + std::to_string(kMaxFighters) + " бойцов"_cp;
    BeginChange();
    TFighter fighter;
    fighter.Name = base;
    fighter.Side = side;
    fighter.FullLife = fighter.Life = life;
    data_.Fighters.push_back(std::move(fighter));
    Changed();
    return {};
}

std::string TFight::RemoveFighters(std::vector<int32_t> fighters) {
    if (std::string error = CheckIndices(fighters); !error.empty())
        return error;
    // Sorting and removing duplicates erases each index once. Erasing from the highest index down
    // keeps the indices still to be erased valid: {3, 1} erases 3, then 1.
    std::sort(fighters.begin(), fighters.end());
    fighters.erase(std::unique(fighters.begin(), fighters.end()), fighters.end());
    BeginChange();
    for (auto it = fighters.rbegin(); it != fighters.rend(); ++it)
        data_.Fighters.erase(data_.Fighters.begin() + *it);
    Changed();
    return {};
}

std::string TFight::ChangeLife(const std::vector<int32_t>& fighters, std::string_view typed) {
    if (std::string error = CheckIndices(fighters); !error.empty())
        return error;
    std::string_view text = Trimmed(typed);
    if (text.empty())
        return "Введите урон (7 или -7), лечение (+3) или выражение (2к6)"_cp;
    bool healing = false;
    // A leading '+' heals, while '-' or no sign does damage: "7" and "-7" both take away 7, "+3"
    // gives back 3.
    if (text.front() == '+' || text.front() == '-') {
        healing = text.front() == '+';
        text = Trimmed(text.substr(1));
    }
    int32_t amount = 0;
    std::optional<TDiceExpression> dice;
    // Plain digits are a fixed amount of at most kMaxFightLife; any other text is parsed as a dice
    // expression.
    if (!text.empty() && text.front() >= '0' && text.front() <= '9' &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (!ReadDigits(text, kMaxFightLife, amount))
            return "Число должно быть не больше "_cp + std::to_string(kMaxFightLife);
    } else {
        TDiceExpression expression;
        if (std::string error = ParseDiceExpression(text, expression); !error.empty())
            return "Урон или лечение: "_cp + error;
        dice = std::move(expression);
    }
    BeginChange();
    // With dice, each fighter gets a throw of its own; a fixed amount is the same for all. An
    // index listed twice is changed twice.
    for (int32_t index : fighters) {
        TFighter& fighter = data_.Fighters[static_cast<size_t>(index)];
        int64_t change = amount;
        if (dice) {
            int64_t thrown = 0;
            TDiceLogEntry entry = ThrowForLog(*dice, random_, thrown);
            // A negative throw counts as 0, so damage dice never heal and healing dice never harm.
            change = std::max<int64_t>(thrown, 0);
            entry.Dice = fighter.Name + ": " + entry.Dice;
            entry.Derived += healing ? ", лечение"_cp : ", урон"_cp;
            LogEntry(std::move(entry));
        }
        // Life may drop below zero, but no lower than -kMaxFightLife.
        fighter.Life = ClampLife(int64_t{fighter.Life} + (healing ? change : -change));
    }
    Changed();
    return {};
}

std::string TFight::AddMark(const std::vector<int32_t>& fighters, std::string_view text, int32_t rounds) {
    if (std::string error = CheckIndices(fighters); !error.empty())
        return error;
    const std::string mark = OneLine(text);
    if (mark.empty())
        return "Введите отметку, например «ослеплён»"_cp;
    if (mark.size() > kMaxFightText)
        return "Отметка слишком длинная"_cp;
    if (rounds < 0 || rounds > kMaxMarkRounds)
        return "Число раундов должно быть от 0 до "_cp + std::to_string(kMaxMarkRounds);
    BeginChange();
    // A mark with 0 rounds stays until it is removed; NewRound counts down only marks with rounds
    // left.
    for (int32_t index : fighters)
        data_.Fighters[static_cast<size_t>(index)].Marks.push_back({mark, rounds});
    auto& known = data_.KnownMarks;
    // KnownMarks is kept most recent first, without duplicates, and is cut to kMaxKnownMarks:
    // adding b to a, b, c gives b, a, c.
    known.erase(std::remove(known.begin(), known.end(), mark), known.end());
    known.insert(known.begin(), mark);
    if (known.size() > kMaxKnownMarks)
        known.resize(kMaxKnownMarks);
    Changed();
    return {};
}

std::string TFight::RemoveMark(int32_t fighter, int32_t mark) {
    if (std::string error = CheckIndices({fighter}); !error.empty())
        return error;
    auto& marks = data_.Fighters[static_cast<size_t>(fighter)].Marks;
    // mark indexes the marks of that one fighter.
    if (mark < 0 || static_cast<size_t>(mark) >= marks.size())
        return "Такой отметки нет"_cp;
    BeginChange();
    marks.erase(marks.begin() + mark);
    Changed();
    return {};
}

void TFight::SetThrowPerFighter(bool perFighter) {
    // Setting the current value records no undo step and sends no change. The mode takes effect at
    // the next NewRound, which copies it into the round.
    if (data_.ThrowPerFighter == perFighter)
        return;
    BeginChange();
    data_.ThrowPerFighter = perFighter;
    Changed();
}

void TFight::NewRound() {
    BeginChange();
    TFightRound& round = data_.Round;
    // The count stops at the int32 maximum instead of overflowing.
    round.Number = round.Number < std::numeric_limits<int32_t>::max() ? round.Number + 1 : round.Number;
    round.PerFighter = data_.ThrowPerFighter;
    round.PartyThrow = round.FoesThrow = 0;
    round.First.reset();
    if (round.PerFighter) {
        for (TFighter& fighter : data_.Fighters)
            fighter.Initiative = fighter.Standing() ? ThrowDice(random_).Value1To8() : 0;
    } else {
        for (TFighter& fighter : data_.Fighters)
            fighter.Initiative = 0;
        round.PartyThrow = ThrowDice(random_).Value1To8();
        round.FoesThrow = ThrowDice(random_).Value1To8();
        // The higher side throw acts first; on equal throws First stays empty.
        if (round.PartyThrow != round.FoesThrow)
            round.First = round.PartyThrow > round.FoesThrow ? TFightSide::Party : TFightSide::Foes;
    }
    // A mark with rounds counts down and is over at zero; one without rounds stays.
    for (TFighter& fighter : data_.Fighters) {
        std::vector<TFightMark> kept;
        for (TFightMark& mark : fighter.Marks)
            if (mark.RoundsLeft == 0 || --mark.RoundsLeft > 0)
                kept.push_back(std::move(mark));
        fighter.Marks = std::move(kept);
    }
    Changed();
}

void TFight::NewFight() {
    BeginChange();
    // The current fight replaces any older previous fight, which can then be reached only through
    // Undo. The new fight keeps the known marks and the throw mode.
    previous_ = std::make_shared<const TFightData>(std::move(data_));
    data_ = TFightData{};
    data_.KnownMarks = previous_->KnownMarks;
    data_.ThrowPerFighter = previous_->ThrowPerFighter;
    Changed();
}

bool TFight::SwapWithPrevious() {
    if (!previous_)
        return false;
    BeginChange();
    TFightData current = std::move(data_);
    // previous_ points to const data, so it is copied into data_, and the old current fight
    // becomes the new previous one.
    data_ = *previous_;
    previous_ = std::make_shared<const TFightData>(std::move(current));
    Changed();
    return true;
}

std::vector<int32_t> TFight::ActingOrder() const {
    const auto& fighters = data_.Fighters;
    // Only those still standing take a turn.
    std::vector<int32_t> order;
    for (size_t i = 0; i < fighters.size(); ++i)
        if (fighters[i].Standing())
            order.push_back(static_cast<int32_t>(i));
    if (data_.Round.PerFighter) {
        // A stable sort by falling initiative, so fighters with equal initiative keep their list
        // order.
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            return fighters[static_cast<size_t>(a)].Initiative > fighters[static_cast<size_t>(b)].Initiative;
        });
    } else {
        // When the throws were equal (or no round has been thrown), the party goes first. The
        // stable partition keeps list order within each side.
        const TFightSide first = data_.Round.First.value_or(TFightSide::Party);
        std::stable_partition(order.begin(), order.end(),
                              [&](int32_t i) { return fighters[static_cast<size_t>(i)].Side == first; });
    }
    return order;
}

std::string TFight::Attack(int32_t attacker, int32_t target, std::string_view modifierText, int32_t attack,
                           TAttackResult& result) {
    if (std::string error = CheckIndices({attacker, target}); !error.empty())
        return error;
    const TFighter& from = data_.Fighters[static_cast<size_t>(attacker)];
    const TFighter& to = data_.Fighters[static_cast<size_t>(target)];
    std::string_view text = Trimmed(modifierText);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text = Trimmed(text.substr(1));
    }
    int32_t modifier = 0;
    // An empty modifier counts as 0; otherwise it must be digits up to kMaxAttackModifier. The
    // message quotes the text as it was typed.
    if (!text.empty() && !ReadDigits(text, kMaxAttackModifier, modifier))
        return "Поправка "_cp + Quoted(modifierText) + " не понята: нужно целое число от -"_cp +
               std::to_string(kMaxAttackModifier) + " до "_cp + std::to_string(kMaxAttackModifier);
    if (negative)
        modifier = -modifier;
    std::optional<TDiceExpression> damage;
    // A negative attack index means no damage is thrown. The attack is parsed before any die is
    // thrown, so a bad expression throws nothing.
    if (attack >= 0) {
        if (static_cast<size_t>(attack) >= from.Attacks.size())
            return "Такой атаки нет"_cp;
        TDiceExpression expression;
        if (std::string error = ParseDiceExpression(from.Attacks[static_cast<size_t>(attack)], expression);
            !error.empty())
            return "Урон атаки: "_cp + error;
        damage = std::move(expression);
    }

    // result is reset only after every check has passed, so on an error it is left as it was.
    result = TAttackResult{};
    const TDiceThrow dice = ThrowDice(random_);
    result.Throw = dice.Value1To18();
    result.Modifier = modifier;
    // Example: armour class 3, a throw of 9 and a modifier of +2 need 11 and reach 11, which is a
    // hit. With no armour class, 8 is needed.
    result.Needed = 8 + to.ArmourClass.value_or(0);
    result.Hit = result.Throw + modifier >= result.Needed;
    TDiceLogEntry entry{{}, from.Name + ", атака на "_cp + to.Name + ": 1...18", {dice.A, dice.Z}, {}};
    entry.Derived = std::to_string(result.Throw) + (modifier < 0 ? " - " : " + ") +
                    std::to_string(std::abs(modifier)) + " = " + std::to_string(result.Throw + modifier) +
                    " против "_cp + std::to_string(result.Needed) +
                    (result.Hit ? ": попадание"_cp : ": промах"_cp);
    result.Outcome = "1...18: " + entry.Derived;
    result.Text = entry.Dice + " " + entry.Derived;
    LogEntry(std::move(entry));
    // Damage is thrown only on a hit with a chosen attack, and is clamped to 0...kMaxFightLife.
    // Attack does not change any life: it records no undo step and calls no Changed.
    if (result.Hit && damage) {
        int64_t total = 0;
        TDiceLogEntry thrown = ThrowForLog(*damage, random_, total);
        result.DamageThrown = true;
        result.Damage = static_cast<int32_t>(std::clamp<int64_t>(total, 0, kMaxFightLife));
        result.Outcome += ", урон "_cp + std::to_string(result.Damage);
        result.Text += ", урон "_cp + std::to_string(result.Damage);
        thrown.Dice = from.Name + ": " + thrown.Dice;
        LogEntry(std::move(thrown));
    }
    return {};
}

TMoraleNeed TFight::MoraleNeed(TFightSide side) const {
    TMoraleNeed need;
    for (const TFighter& fighter : data_.Fighters) {
        if (fighter.Side != side)
            continue;
        const bool lost = !fighter.Standing();
        // LeaderLost comes from the side's first fighter in list order; Lost counts the fighters
        // of that side who are not standing.
        if (need.Fighters == 0)
            need.LeaderLost = lost;
        ++need.Fighters;
        need.Lost += lost ? 1 : 0;
    }
    return need;
}

std::vector<TMoraleThrow> TFight::CheckMorale(TFightSide side) {
    std::vector<TMoraleThrow> throws;
    for (size_t i = 0; i < data_.Fighters.size(); ++i) {
        const TFighter& fighter = data_.Fighters[i];
        // Only standing fighters for which IsCreature holds and that have a morale value throw.
        // The fighter flees when the throw is above morale: with morale 7, a throw of 8 flees and
        // 7 holds.
        if (fighter.Side != side || !fighter.IsCreature() || !fighter.Standing() || !fighter.Morale)
            continue;
        const TDiceThrow dice = ThrowDice(random_);
        TMoraleThrow check{static_cast<int32_t>(i), dice.Value1To11(), *fighter.Morale, false};
        check.Flees = check.Throw > check.Morale;
        throws.push_back(check);
        LogEntry({{},
                  fighter.Name + ", мораль "_cp + std::to_string(check.Morale) + ": 1...11",
                  {dice.A, dice.B},
                  std::to_string(check.Throw) + (check.Flees ? ", бежит"_cp : ", держится"_cp)});
    }
    return throws;
}

bool TFight::Undo() {
    // The current state is moved into the snapshot and moved back whatever the result, so a failed
    // Undo leaves the state as it was. Changed is sent only when a step was undone.
    TFightSnapshot current{std::move(data_), std::move(previous_)};
    const bool done = history_.Undo(current);
    data_ = std::move(current.Data);
    previous_ = std::move(current.Previous);
    if (done)
        Changed();
    return done;
}

bool TFight::Redo() {
    TFightSnapshot current{std::move(data_), std::move(previous_)};
    // Works like Undo, in the other direction through history_.
    const bool done = history_.Redo(current);
    data_ = std::move(current.Data);
    previous_ = std::move(current.Previous);
    if (done)
        Changed();
    return done;
}

} // namespace ovr
