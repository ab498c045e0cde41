/*
 * Parses, prints, finds and throws dice expressions, and keeps the session's log of throws.
 * ParseDiceExpression strips spaces, reads terms one at a time with ParseTerm, each after a sign,
 * and then checks the whole with CheckDice; the caller's expression is written only when no error
 * text came out. FindDiceExpressions marks a candidate span with TermEnd and hands it to
 * ParseDiceExpression, so found expressions are only those the parser accepts. kGameValues ties
 * each game value to its written bounds and its dice count for parsing, printing and GameValueDice
 * alike.
 */
#include "core/content/DiceLog.h"

#include "core/text/Cp1251.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ovr {

namespace {

constexpr char kRussianKa = '\xEA';        // "к"
constexpr char kRussianCapitalKa = '\xCA'; // "К"
constexpr char kEllipsis = '\x85';         // "…"

// The game values as written: the lowest and the highest value.
struct TGameValueForm {
    TGameValue Value;
    int32_t Low;
    int32_t High;
    // Dice thrown by the value, counted against kMaxDiceCount by CheckDice.
    int32_t Dice;
};
constexpr TGameValueForm kGameValues[] = {
    {TGameValue::Value1To8, 1, 8, 2},
    {TGameValue::Value1To11, 1, 11, 2},
    {TGameValue::Value1To18, 1, 18, 2},
    {TGameValue::Value3To18, 3, 18, 4},
};

// Linear search; TGameValue::None has no row and gives nullptr.
const TGameValueForm* GameValueForm(TGameValue value) {
    for (const TGameValueForm& form : kGameValues)
        if (form.Value == value)
            return &form;
    return nullptr;
}

// The length of the dots between the two numbers of a game value at `pos`: "..." or "…"; 0 for none.
size_t EllipsisAt(std::string_view text, size_t pos) {
    // At the end of the text substr gives an empty view, so pos == size yields 0.
    if (pos < text.size() && text[pos] == kEllipsis)
        return 1;
    return text.substr(pos, 3) == "..." ? 3 : 0;
}

bool IsDieLetter(char c) {
    return c == kRussianKa || c == kRussianCapitalKa || c == 'd' || c == 'D' || c == 'k' || c == 'K';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSign(char c) {
    return c == '+' || c == '-';
}

// Reads the digits at `pos`; a number past `limit` reads as limit + 1 so that it cannot overflow.
// -1 when there is no digit.
int64_t ReadNumber(const std::string& text, size_t& pos, int32_t limit) {
    // -1 keeps "no digits" apart from a written 0, so "0к6" reads 0 and is refused by the count
    // check.
    if (pos >= text.size() || !IsDigit(text[pos]))
        return -1;
    int64_t value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        value = std::min<int64_t>(value * 10 + (text[pos] - '0'), int64_t{limit} + 1);
    return value;
}

std::string WithoutSpaces(std::string_view text) {
    std::string result;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            result += c;
    return result;
}

std::string Quoted(std::string_view text) {
    return "\xAB" + std::string(text) + "\xBB";
}

std::string NotUnderstood(const std::string& text) {
    return "Не понято "_cp + Quoted(text) + ": нужно выражение вида 2к6+3, к20 или 4к6-1"_cp;
}

std::string NotAGameValue(const std::string& text) {
    return "Не понято "_cp + Quoted(text) + ": значения игры - 1...8, 1...11, 1...18 и 3...18"_cp;
}

std::string TooManyDice() {
    return "Число кубиков должно быть от 1 до "_cp + std::to_string(kMaxDiceCount);
}

// Sides after the die letter: "к" alone asks for a number, "к1" and "к5000" (read as 1001) are out
// of range.
std::string ParseSides(const std::string& text, size_t& pos, int32_t& sides) {
    const int64_t value = ReadNumber(text, pos, kMaxDieSides);
    if (value == -1)
        return "После буквы «к» нужно число граней, например к6"_cp;
    if (value < 2 || value > kMaxDieSides)
        return "Число граней должно быть от 2 до "_cp + std::to_string(kMaxDieSides);
    sides = static_cast<int32_t>(value);
    return {};
}

// One term at `pos`: dice ("2к6", "к20") or a number. `sign` is the sign before it (0 for none).
std::string ParseTerm(const std::string& text, size_t& pos, char sign, TDiceTerm& term) {
    term.Negative = sign == '-';
    // One read serves both dice counts and numbers, so it uses the larger limit; each branch below
    // checks its own range.
    const int64_t number = ReadNumber(text, pos, std::max(kMaxDiceCount, kMaxDiceModifier));
    // Dots count only right after a number, so "...18" is not taken as a game value.
    if (const size_t dots = number == -1 ? 0 : EllipsisAt(text, pos); dots != 0) {
        pos += dots;
        const int64_t high = ReadNumber(text, pos, kMaxDiceModifier);
        for (const TGameValueForm& form : kGameValues) {
            // Both bounds must match one row: "1...12" and "1..." (high reads -1) give
            // NotAGameValue.
            if (number == form.Low && high == form.High) {
                term.Count = 1;
                term.Sides = 0;
                term.Game = form.Value;
                return {};
            }
        }
        return NotAGameValue(text);
    }
    // The count before the die letter is optional: "к20" is one die.
    if (pos < text.size() && IsDieLetter(text[pos])) {
        // "0к6" and "101к6" are refused here.
        if (number != -1 && (number < 1 || number > kMaxDiceCount))
            return TooManyDice();
        term.Count = number == -1 ? 1 : static_cast<int32_t>(number);
        ++pos;
        return ParseSides(text, pos, term.Sides);
    }
    // A sign followed by nothing usable, as in "2к6+" or "2к6+x", names the sign; a start with no
    // term at all is not understood.
    if (number == -1)
        return sign != 0 ? "После знака "_cp + Quoted(std::string(1, sign)) + " нужно число"_cp
                         : NotUnderstood(text);
    // A clamped 1001 lands here, so over-long numbers are refused, not wrapped.
    if (number > kMaxDiceModifier)
        return "Прибавка должна быть не больше "_cp + std::to_string(kMaxDiceModifier);
    term.Count = static_cast<int32_t>(number);
    // Sides 0 with no game value makes IsNumber true.
    term.Sides = 0;
    return {};
}

// At least one dice term, and not more dice in all than one term may have.
std::string CheckDice(const std::string& text, const TDiceExpression& expression) {
    // At most 20 terms of at most 100 dice each, so the sum stays far inside int32_t.
    int32_t dice = 0;
    bool anyDice = false;
    for (const TDiceTerm& term : expression.Terms) {
        if (!term.IsNumber()) {
            anyDice = true;
            dice += term.DiceCount();
        }
    }
    // "3+4" throws nothing and is refused.
    if (!anyDice)
        return NotUnderstood(text);
    // "60к6+1...18+40к4" counts 60 + 2 + 40 = 102 dice and is refused.
    return dice > kMaxDiceCount ? TooManyDice() : std::string();
}

// Throws one game value's dice, adds the faces to `values` and gives the value.
int64_t ThrowGameValue(TGameValue game, const TRandomSource& random, std::vector<int32_t>& values) {
    // emplace_back returns the stored face, so each throw is logged and used in one step.
    const auto six = [&] { return values.emplace_back(random(6) + 1); };
    switch (game) {
    case TGameValue::Value1To8: {
        // The first die is thrown in its own statement because the order in which the operands of
        // + are evaluated is unspecified; this fixes the face order in values.
        const int32_t a = six();
        // Range: 1 + 1 - 1 = 1 to 6 + 3 - 1 = 8.
        return a + values.emplace_back(random(3) + 1) - 1;
    }
    case TGameValue::Value1To11: {
        const int32_t a = six();
        // Range: 1 + 1 - 1 = 1 to 6 + 6 - 1 = 11.
        return a + six() - 1;
    }
    case TGameValue::Value1To18: {
        const int32_t a = six();
        // The second face is 0, 6 or 12, logged as that number; range 1 to 18.
        return a + values.emplace_back(random(3) * 6);
    }
    case TGameValue::Value3To18: {
        std::array<int32_t, 4> dice{};
        for (int32_t& die : dice)
            die = six();
        return BestThreeOfFour(dice);
    }
    case TGameValue::None:
        break;
    }
    // TGameValue::None throws nothing and counts 0.
    return 0;
}

std::string JoinValues(const std::vector<int32_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + std::to_string(values[i]);
    return text;
}

// Digits and letters, Latin and those of Windows-1251 (А-я, Ё, ё, Є, І, Ї, Ў, Ґ and their pairs).
bool IsWordChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsDigit(c) || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 0xC0)
        return true;
    // A string_view built from a literal excludes its terminator, so a zero byte is not a word
    // character.
    constexpr std::string_view kOtherLetters = "\xA8\xB8\xAA\xBA\xB2\xB3\xAF\xBF\xA1\xA2\xA5\xB4";
    return kOtherLetters.find(c) != std::string_view::npos;
}

size_t SkipDigits(std::string_view text, size_t pos) {
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos;
}

// The end of the term written at `pos` ("2К6", "к20", "1...18", "3"), or `pos` when none is.
// `throwsDice` tells whether it is more than a number.
size_t TermEnd(std::string_view text, size_t pos, bool& throwsDice) {
    // Set first so both early returns report dice; only the fall-through to a bare number clears
    // it.
    throwsDice = true;
    const size_t digitsEnd = SkipDigits(text, pos);
    if (digitsEnd > pos) {
        // The game value is tried before the die letter; "2..." without a high number falls
        // through to the checks below.
        if (const size_t dots = EllipsisAt(text, digitsEnd); dots != 0) {
            const size_t highEnd = SkipDigits(text, digitsEnd + dots);
            if (highEnd > digitsEnd + dots)
                return highEnd;
        }
    }
    // The die letter needs digits after it: "2к" is only the number "2", while "к20" passes with
    // digitsEnd equal to pos.
    if (digitsEnd < text.size() && IsDieLetter(text[digitsEnd])) {
        const size_t sidesEnd = SkipDigits(text, digitsEnd + 1);
        if (sidesEnd > digitsEnd + 1)
            return sidesEnd;
    }
    throwsDice = false;
    // Equal to pos when nothing is written there, which callers read as no term.
    return digitsEnd;
}

} // namespace

int32_t GameValueDice(TGameValue value) {
    const TGameValueForm* form = GameValueForm(value);
    return form ? form->Dice : 0;
}

TDiceExpression DiceExpression(int32_t count, int32_t sides, int32_t modifier) {
    TDiceExpression expression;
    expression.Terms.push_back({false, count, sides});
    if (modifier != 0)
        expression.Terms.push_back({modifier < 0, modifier < 0 ? -modifier : modifier, 0});
    return expression;
}

std::string ParseDiceExpression(std::string_view source, TDiceExpression& expression) {
    // Spaces go first, so "2 к 6 + 3" reads as "2к6+3", and error messages quote the text without
    // them.
    const std::string text = WithoutSpaces(source);
    if (text.empty())
        return "Введите выражение, например 2к6+3"_cp;
    TDiceExpression parsed;
    size_t pos = 0;
    char sign = 0;
    while (true) {
        // Checked before each term, so 20 terms pass and the 21st is refused.
        if (parsed.Terms.size() == static_cast<size_t>(kMaxDiceTerms))
            return "Слагаемых должно быть не больше "_cp + std::to_string(kMaxDiceTerms);
        TDiceTerm term;
        if (std::string error = ParseTerm(text, pos, sign, term); !error.empty())
            return error;
        parsed.Terms.push_back(term);
        if (pos >= text.size())
            break;
        // "12abc" is not understood at all, while "2к6abc" names the extra "abc".
        if (!IsSign(text[pos])) {
            const bool onlyANumber = parsed.Terms.size() == 1 && term.IsNumber();
            return onlyANumber ? NotUnderstood(text) : "Лишние знаки в конце: "_cp + Quoted(text.substr(pos));
        }
        // The sign is consumed here and handed to the next ParseTerm.
        sign = text[pos++];
    }
    if (std::string error = CheckDice(text, parsed); !error.empty())
        return error;
    // The only write to the caller's expression, so any error leaves it as it was.
    expression = std::move(parsed);
    return {};
}

std::string DiceExpressionText(const TDiceExpression& expression) {
    std::string text;
    for (size_t i = 0; i < expression.Terms.size(); ++i) {
        const TDiceTerm& term = expression.Terms[i];
        // Only a first term that is not negative goes without a sign.
        if (term.Negative)
            text += '-';
        else if (i > 0)
            text += '+';
        // Printed with three full stops even when written with the ellipsis sign.
        if (const TGameValueForm* form = GameValueForm(term.Game))
            text += std::to_string(form->Low) + "..." + std::to_string(form->High);
        else if (!term.IsNumber() && term.Count == 1)
            text += "к"_cp + std::to_string(term.Sides);
        else if (!term.IsNumber())
            text += std::to_string(term.Count) + "к"_cp + std::to_string(term.Sides);
        else
            text += std::to_string(term.Count);
    }
    return text;
}

std::vector<TDiceMatch> FindDiceExpressions(std::string_view text) {
    std::vector<TDiceMatch> matches;
    size_t pos = 0;
    while (pos < text.size()) {
        // A span cannot start inside a word: in "x2к6" the "2" is skipped.
        const bool startsWord = pos == 0 || !IsWordChar(text[pos - 1]);
        bool throwsDice = false;
        size_t end = startsWord ? TermEnd(text, pos, throwsDice) : pos;
        if (end == pos) {
            ++pos;
            continue;
        }
        bool anyDice = throwsDice;
        // Further terms, each after a sign.
        while (end + 1 < text.size() && IsSign(text[end])) {
            const size_t next = TermEnd(text, end + 1, throwsDice);
            // A sign with no term after it ends the span before that sign.
            if (next == end + 1)
                break;
            anyDice = anyDice || throwsDice;
            end = next;
        }
        TDiceMatch match{pos, end - pos, {}};
        const bool endsWord = end == text.size() || !IsWordChar(text[end]);
        // In "2к6x" the span ends at the letter, so it is not a match.
        if (anyDice && endsWord && ParseDiceExpression(text.substr(pos, end - pos), match.Expression).empty())
            matches.push_back(std::move(match));
        // A word or number that is no expression is passed whole.
        pos = end;
        // The rest of a word or number is skipped whole, so no match can start inside it.
        while (pos < text.size() && IsWordChar(text[pos]))
            ++pos;
    }
    return matches;
}

TDiceRoll ThrowExpression(const TDiceExpression& expression, const TRandomSource& random) {
    TDiceRoll roll;
    for (const TDiceTerm& term : expression.Terms) {
        // A number term adds its Count; other terms start from 0 and add faces below.
        int64_t value = term.IsNumber() ? term.Count : 0;
        if (term.IsGameValue())
            value = ThrowGameValue(term.Game, random, roll.Values);
        // Runs only for plain dice terms; game values were thrown above.
        for (int32_t i = 0; !term.IsNumber() && !term.IsGameValue() && i < term.Count; ++i) {
            roll.Values.push_back(random(term.Sides) + 1);
            value += roll.Values.back();
        }
        // A negative term takes away its whole value: "2к6-к4" subtracts the d4 face.
        roll.Total += term.Negative ? -value : value;
    }
    return roll;
}

TDiceLogEntry RollExpression(const TDiceExpression& expression, const std::string& time,
                             const TRandomSource& random) {
    return ExpressionEntry(expression, ThrowExpression(expression, random), time);
}

TDiceLogEntry ExpressionEntry(const TDiceExpression& expression, TDiceRoll roll, const std::string& time) {
    return {time, DiceExpressionText(expression), std::move(roll.Values),
            "сумма "_cp + std::to_string(roll.Total)};
}

TDiceLogEntry DiceThrowEntry(const TDiceThrow& dice, const std::string& time) {
    // A fixed dice label; the six faces are logged in the order A, B, C, D, T, Z.
    TDiceLogEntry entry{time, "4к6, к3, 0-6-12"_cp, {dice.A, dice.B, dice.C, dice.D, dice.T, dice.Z}, {}};
    entry.Derived =
        "1...11: " + std::to_string(dice.Value1To11()) + ", 1...8: " + std::to_string(dice.Value1To8()) +
        ", 1...18: " + std::to_string(dice.Value1To18()) + ", 3...18: " + std::to_string(dice.Value3To18());
    return entry;
}

std::string DiceLogLine(const TDiceLogEntry& entry) {
    // Gives "12:03:05  2к6+3: 4, 5; сумма 12", two spaces after the time.
    return entry.Time + "  " + entry.Dice + ": " + JoinValues(entry.Values) + "; " + entry.Derived;
}

void TDiceLog::Add(TDiceLogEntry entry) {
    entries_.push_back(std::move(entry));
}

std::string TDiceLog::Text() const {
    std::string text;
    // Reverse iteration prints the newest throw first, though Add appends at the end.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        text += DiceLogLine(*entry) + '\n';
    return text;
}

} // namespace ovr
