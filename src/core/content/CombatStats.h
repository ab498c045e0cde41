#pragma once
// A creature's numbers for a fight, read from its card: life dice, armour class, protection roll,
// morale and the dice of its attacks. Texts are Windows-1251.
#include "core/content/DiceLog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

class TCreatureInfo;

struct TCombatStats {
    std::optional<TDiceExpression> Life;
    std::optional<int32_t> ArmourClass;
    std::optional<int32_t> Protection;
    std::optional<int32_t> Morale;
    std::vector<TDiceExpression> Attacks; // in the order the card names them
};

// The plain text of the card's sections, without tags.
struct TCombatTexts {
    std::string_view LifeDice;       // ЖК
    std::string_view ArmourClass;    // КД
    std::string_view ProtectionRoll; // ПБ
    std::string_view Morale;         // МОРАЛЬ
    std::string_view Attacks;        // АТАКИ
};

// The life dice: the first dice expression of the text; else "N+K" or "N-K" at its start, N
// six-sided dice plus or minus K; else its first number N, N six-sided dice. Absent when none of
// these is there or the dice are past the limits of an expression.
std::optional<TDiceExpression> LifeDiceOf(std::string_view text);
// The first whole number of the text, a minus written right before it included; absent when the
// text has none or it has more than nine digits.
std::optional<int32_t> FirstWholeNumber(std::string_view text);

TCombatStats CombatStatsOf(const TCombatTexts& texts);
// Of a creature record that keeps its text (see TGameInfo::WithText): its sections as the card
// shows them, without the tags and without the tables they place.
TCombatStats CombatStatsOf(const TCreatureInfo& creature);

// The page text without its tags, and without the tables placed in it; the characters written as
// "&lt;", "&gt;", "&amp;", "&quot;" and "&nbsp;" are themselves. Each tag and table is a space, so
// that the paragraphs and lines of a section stay apart, or nothing with `tagsAsSpaces` false (a
// title: "<color=red>Азгарот<color=black>, Змей").
std::string PlainCardText(std::string_view html, bool tagsAsSpaces = true);

} // namespace ovr
