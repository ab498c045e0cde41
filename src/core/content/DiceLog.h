#pragma once
// Dice expressions as players write them ("2к6+3", "к20", "4d6-1", the game's "1...18") and the
// dice page's log of this session's throws. Texts are Windows-1251.
#include "core/content/Rolling.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

constexpr int32_t kMaxDiceCount = 100; // in one expression, all its terms together
constexpr int32_t kMaxDieSides = 1000;
constexpr int32_t kMaxDiceModifier = 1000; // each number term
constexpr int32_t kMaxDiceTerms = 20;

// The game's four values, thrown with the dice of the dice page.
enum class TGameValue {
    None,
    Value1To8,  // "1...8": a six-sided die plus a three-sided die, minus 1
    Value1To11, // "1...11": two six-sided dice, minus 1
    Value1To18, // "1...18": a six-sided die plus the 0-6-12 die
    Value3To18, // "3...18": the best three of four six-sided dice
};

// The dice one game value throws.
int32_t GameValueDice(TGameValue value);

// One term of an expression: COUNT dice of SIDES sides ("2к6"), a number ("3") or one of the
// game's values ("1...18"), added or taken.
struct TDiceTerm {
    bool Negative = false;
    int32_t Count = 1; // dice; for a number, the number itself; 1 for a game value
    int32_t Sides = 0; // 0 for a number and a game value
    TGameValue Game = TGameValue::None;

    bool IsGameValue() const { return Game != TGameValue::None; }
    bool IsNumber() const { return Sides == 0 && !IsGameValue(); }
    // The dice this term throws: 0 for a number.
    int32_t DiceCount() const { return IsGameValue() ? GameValueDice(Game) : IsNumber() ? 0 : Count; }
};

// TERM { + | - TERM }, with at least one term that throws dice: "2к6+3", "к20", "3к6+2к4-1",
// "1...18+2".
struct TDiceExpression {
    std::vector<TDiceTerm> Terms;
};

// COUNT dice of SIDES sides plus MODIFIER: "2к6+3".
TDiceExpression DiceExpression(int32_t count, int32_t sides, int32_t modifier = 0);

// Reads an expression: the die letter "к", "d" or "k" in either case, the game values "1...8",
// "1...11", "1...18" and "3...18" (three full stops or the ellipsis sign), spaces anywhere. Returns an
// empty string on success, else what is wrong, in Russian; numbers beyond the limits are refused,
// never wrapped, and the expression is left as it was.
std::string ParseDiceExpression(std::string_view text, TDiceExpression& expression);
// The expression in its usual form: "2к6+3", "к20", "3к6+2к4-1", "1...18+2".
std::string DiceExpressionText(const TDiceExpression& expression);

// A dice expression written in running text.
struct TDiceMatch {
    size_t Pos = 0;
    size_t Length = 0;
    TDiceExpression Expression;
};

// The dice expressions of a text, in order: written without spaces, with at least one term that
// throws dice, neither starting nor ending inside a word or a number ("по 2К6+1 урона", "(18К6)",
// "1...11"); a bare number is none, and neither is one that ParseDiceExpression refuses.
std::vector<TDiceMatch> FindDiceExpressions(std::string_view text);

// One line of the log: when, which dice, the faces that fell and what follows from them.
struct TDiceLogEntry {
    std::string Time;
    std::string Dice;
    std::vector<int32_t> Values;
    std::string Derived;
};

// The faces that fell and the total of one throw of an expression.
struct TDiceRoll {
    std::vector<int32_t> Values;
    int64_t Total = 0;
};

// Throws the expression's dice, each 1 ... Sides, in the order written; the sum adds the numbers.
// A game value throws the dice page's dice, its faces in this order: "1...8" the six-sided then the
// three-sided die, "1...11" two six-sided, "1...18" the six-sided then the 0-6-12 die (0, 6 or 12),
// "3...18" four six-sided.
TDiceRoll ThrowExpression(const TDiceExpression& expression, const TRandomSource& random = RandomInt);
// A throw of the expression as a line of the log: the sum in Derived ("сумма 12").
TDiceLogEntry ExpressionEntry(const TDiceExpression& expression, TDiceRoll roll, const std::string& time);
// The throw as a line of the log: the sum in Derived ("сумма 12").
TDiceLogEntry RollExpression(const TDiceExpression& expression, const std::string& time,
                             const TRandomSource& random = RandomInt);
// The dice page's throw of its six dice, with the four derived values.
TDiceLogEntry DiceThrowEntry(const TDiceThrow& dice, const std::string& time);

// "12:03:05  2к6+3: 4, 5; сумма 12"
std::string DiceLogLine(const TDiceLogEntry& entry);

// The throws of this run.
class TDiceLog {
public:
    void Add(TDiceLogEntry entry);
    // Oldest first: a throw is added at the end, whatever the log's length.
    const std::vector<TDiceLogEntry>& Entries() const { return entries_; }
    // One line per throw, newest first, each ending in a line break.
    std::string Text() const;

private:
    std::vector<TDiceLogEntry> entries_;
};

} // namespace ovr
