#pragma once
// Dice expressions as players write them ("2к6+3", "к20", "4d6-1") and the dice page's log of
// this session's throws. Texts are Windows-1251.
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

// One term of an expression: COUNT dice of SIDES sides ("2к6"), or a number ("3"), added or taken.
struct TDiceTerm {
    bool Negative = false;
    int32_t Count = 1; // dice; for a number, the number itself
    int32_t Sides = 0; // 0 for a number

    bool IsNumber() const { return Sides == 0; }
};

// TERM { + | - TERM }, with at least one dice term: "2к6+3", "к20", "3к6+2к4-1".
struct TDiceExpression {
    std::vector<TDiceTerm> Terms;
};

// COUNT dice of SIDES sides plus MODIFIER: "2к6+3".
TDiceExpression DiceExpression(int32_t count, int32_t sides, int32_t modifier = 0);

// Reads an expression: the die letter "к", "d" or "k" in either case, spaces anywhere. Returns an
// empty string on success, else what is wrong, in Russian; numbers beyond the limits are refused,
// never wrapped, and the expression is left as it was.
std::string ParseDiceExpression(std::string_view text, TDiceExpression& expression);
// The expression in its usual form: "2к6+3", "к20", "3к6+2к4-1".
std::string DiceExpressionText(const TDiceExpression& expression);

// One line of the log: when, which dice, the faces that fell and what follows from them.
struct TDiceLogEntry {
    std::string Time;
    std::string Dice;
    std::vector<int32_t> Values;
    std::string Derived;
};

// Throws the expression's dice, each 1 ... Sides, in the order written; the sum adds the numbers.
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
