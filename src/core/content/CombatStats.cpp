/*
 * Pulls combat numbers out of creature card text. Each field is first reduced to plain text, with
 * tags and table contents dropped. Life is read as a written dice expression, then in the "N+K"
 * form, then as a bare count of six-sided dice. The other numbers take the first whole number in
 * their text.
 */
#include "core/content/CombatStats.h"

#include "core/content/CreatureInfo.h"
#include "core/text/Cp1251.h"

#include <cctype>

namespace ovr {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '\xA0';
}

// A minus as cards write it: the hyphen or the en dash.
bool IsMinus(char c) {
    return c == '-' || c == '\x96';
}

// Digits past the ninth are read but not added, so every value returned fits an int32_t.
constexpr size_t kMaxNumberDigits = 9;
constexpr int64_t kTooLong = 10'000'000'000; // more digits than a number of a card may have

// The digits at `pos` as a number, or kTooLong for more than kMaxNumberDigits of them; -1 when
// there are none.
int64_t DigitsAt(std::string_view text, size_t& pos) {
    const size_t start = pos;
    int64_t value = 0;
    // The cursor always moves past all the digits: "1234567890" leaves pos at 10 and returns
    // kTooLong.
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        if (pos - start < kMaxNumberDigits)
            value = value * 10 + (text[pos] - '0');
    if (pos == start)
        return -1;
    return pos - start > kMaxNumberDigits ? kTooLong : value;
}

// COUNT six-sided dice plus MODIFIER, absent when past the limits of an expression.
std::optional<TDiceExpression> SixSided(int64_t count, int64_t modifier) {
    // A count or modifier out of range gives no expression at all, not a clamped one.
    if (count < 1 || count > kMaxDiceCount || modifier < -kMaxDiceModifier || modifier > kMaxDiceModifier)
        return std::nullopt;
    return DiceExpression(static_cast<int32_t>(count), 6, static_cast<int32_t>(modifier));
}

// "N+K" or "N-K" at the start of the text, blanks around the sign allowed: true when the text
// starts so, with `life` absent when the dice are past the limits.
bool CountAndModifier(std::string_view text, std::optional<TDiceExpression>& life) {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const int64_t count = DigitsAt(text, pos);
    if (count < 0)
        return false;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    // The count must be followed by a sign: "3 + 2" gives three six-sided dice plus 2, while "3"
    // alone or "3d" returns false.
    if (pos >= text.size() || !(text[pos] == '+' || IsMinus(text[pos])))
        return false;
    const bool minus = text[pos++] != '+';
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const int64_t modifier = DigitsAt(text, pos);
    if (modifier < 0)
        return false;
    // Returns true even when the dice are out of range, and then leaves `life` empty.
    life = SixSided(count, minus ? -modifier : modifier);
    return true;
}

// Whether the table tag starts at `pos`: "<table" followed by a blank or ">".
bool TableOpensAt(std::string_view html, size_t pos) {
    if (html.substr(pos, 6) != "<table")
        return false;
    // The tag name must be followed by ">" or a blank, so neither "<tables" nor a "<table" that
    // ends the text counts.
    return pos + 6 < html.size() && (html[pos + 6] == '>' || IsBlank(html[pos + 6]));
}

const struct {
    std::string_view entity;
    char character;
} kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&nbsp;", ' '}};

} // namespace

// A minus counts only directly before the first digit: "-5" gives -5, but "- 5" gives 5. If the
// first number is longer than nine digits, the result is empty and no later number is tried.
std::optional<int32_t> FirstWholeNumber(std::string_view text) {
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos]))
            continue;
        const bool minus = pos > 0 && IsMinus(text[pos - 1]);
        const int64_t value = DigitsAt(text, pos);
        if (value == kTooLong)
            return std::nullopt;
        return static_cast<int32_t>(minus ? -value : value);
    }
    return std::nullopt;
}

std::optional<TDiceExpression> LifeDiceOf(std::string_view text) {
    const std::vector<TDiceMatch> dice = FindDiceExpressions(text);
    if (!dice.empty())
        return dice.front().Expression;
    // A text that starts like "N+K" but has dice out of range ends the search here with no value,
    // without falling back to a bare number.
    if (std::optional<TDiceExpression> life; CountAndModifier(text, life))
        return life;
    for (size_t pos = 0; pos < text.size(); ++pos)
        if (IsDigit(text[pos]))
            return SixSided(DigitsAt(text, pos), 0);
    return std::nullopt;
}

TCombatStats CombatStatsOf(const TCombatTexts& texts) {
    TCombatStats stats;
    stats.Life = LifeDiceOf(texts.LifeDice);
    stats.ArmourClass = FirstWholeNumber(texts.ArmourClass);
    stats.Protection = FirstWholeNumber(texts.ProtectionRoll);
    stats.Morale = FirstWholeNumber(texts.Morale);
    // Every dice expression in the attack text becomes an attack, in text order.
    for (TDiceMatch& match : FindDiceExpressions(texts.Attacks))
        stats.Attacks.push_back(std::move(match.Expression));
    return stats;
}

TCombatStats CombatStatsOf(const TCreatureInfo& creature) {
    const std::string life = PlainCardText(creature.LifeDice);
    const std::string armour = PlainCardText(creature.ArmourClass);
    const std::string protection = PlainCardText(creature.ProtectionRoll);
    const std::string morale = PlainCardText(creature.Morale);
    const std::string attacks = PlainCardText(creature.Attacks);
    return CombatStatsOf(TCombatTexts{life, armour, protection, morale, attacks});
}

std::string PlainCardText(std::string_view html, bool tagsAsSpaces) {
    std::string text;
    text.reserve(html.size());
    int tableDepth = 0;
    for (size_t pos = 0; pos < html.size();) {
        const char c = html[pos];
        if (c == '<') {
            if (TableOpensAt(html, pos))
                ++tableDepth;
            else if (html.substr(pos, 8) == "</table>" && tableDepth > 0)
                --tableDepth;
            // A '<' with no closing '>' swallows the rest of the text.
            const size_t close = html.find('>', pos);
            pos = close == std::string_view::npos ? html.size() : close + 1;
            // With tagsAsSpaces, each tag outside tables becomes one space, so "a<b>c" gives "a
            // c". The closing tag of an outer table also counts, because the depth has already
            // been lowered.
            if (tagsAsSpaces && tableDepth == 0)
                text += ' ';
            continue;
        }
        ++pos;
        if (tableDepth > 0)
            continue;
        if (c == '&') {
            bool replaced = false;
            for (const auto& entry : kEntities) {
                // pos already points past the '&', hence the start at pos - 1 and the advance of
                // one less than the entity's length.
                if (html.substr(pos - 1, entry.entity.size()) == entry.entity) {
                    text += entry.character;
                    pos += entry.entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        // An unrecognised entity such as "&copy;" is copied unchanged, starting with this '&'.
        text += c;
    }
    return text;
}

} // namespace ovr
