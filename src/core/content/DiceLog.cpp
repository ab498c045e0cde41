#include "content/DiceLog.h"

#include "text/Cp1251.h"

#include <algorithm>
#include <cctype>

namespace ovr {

namespace {

constexpr char kRussianKa = '\xEA';        // "к"
constexpr char kRussianCapitalKa = '\xCA'; // "К"

bool IsDieLetter(char c) {
    return c == kRussianKa || c == kRussianCapitalKa || c == 'd' || c == 'D';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the digits at `pos`; a number past `limit` reads as limit + 1 so that it cannot overflow.
// -1 when there is no digit.
int64_t ReadNumber(const std::string& text, size_t& pos, int32_t limit) {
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

std::string ParseCount(const std::string& text, size_t& pos, int32_t& count) {
    const int64_t value = ReadNumber(text, pos, kMaxDiceCount);
    if (value == -1) {
        count = 1;
        return {};
    }
    if (value < 1 || value > kMaxDiceCount)
        return "Число кубиков должно быть от 1 до "_cp + std::to_string(kMaxDiceCount);
    count = static_cast<int32_t>(value);
    return {};
}

std::string ParseSides(const std::string& text, size_t& pos, int32_t& sides) {
    const int64_t value = ReadNumber(text, pos, kMaxDieSides);
    if (value == -1)
        return "После буквы «к» нужно число граней, например к6"_cp;
    if (value < 2 || value > kMaxDieSides)
        return "Число граней должно быть от 2 до "_cp + std::to_string(kMaxDieSides);
    sides = static_cast<int32_t>(value);
    return {};
}

std::string ParseModifier(const std::string& text, size_t& pos, int32_t& modifier) {
    modifier = 0;
    if (pos >= text.size())
        return {};
    const char sign = text[pos];
    if (sign != '+' && sign != '-')
        return "Лишние знаки в конце: "_cp + Quoted(text.substr(pos));
    ++pos;
    const int64_t value = ReadNumber(text, pos, kMaxDiceModifier);
    if (value == -1)
        return "После знака "_cp + Quoted(std::string(1, sign)) + " нужно число"_cp;
    if (value > kMaxDiceModifier)
        return "Прибавка должна быть не больше "_cp + std::to_string(kMaxDiceModifier);
    if (pos < text.size())
        return "Лишние знаки в конце: "_cp + Quoted(text.substr(pos));
    modifier = static_cast<int32_t>(sign == '-' ? -value : value);
    return {};
}

std::string JoinValues(const std::vector<int32_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + std::to_string(values[i]);
    return text;
}

} // namespace

std::string ParseDiceExpression(std::string_view source, TDiceExpression& expression) {
    const std::string text = WithoutSpaces(source);
    if (text.empty())
        return "Введите выражение, например 2к6+3"_cp;
    size_t pos = 0;
    TDiceExpression parsed;
    if (std::string error = ParseCount(text, pos, parsed.Count); !error.empty())
        return error;
    if (pos >= text.size() || !IsDieLetter(text[pos]))
        return "Не понято "_cp + Quoted(text) + ": нужно выражение вида 2к6+3, к20 или 4к6-1"_cp;
    ++pos;
    if (std::string error = ParseSides(text, pos, parsed.Sides); !error.empty())
        return error;
    if (std::string error = ParseModifier(text, pos, parsed.Modifier); !error.empty())
        return error;
    expression = parsed;
    return {};
}

std::string DiceExpressionText(const TDiceExpression& expression) {
    std::string text = expression.Count == 1 ? std::string() : std::to_string(expression.Count);
    text += "к"_cp + std::to_string(expression.Sides);
    if (expression.Modifier > 0)
        text += "+" + std::to_string(expression.Modifier);
    else if (expression.Modifier < 0)
        text += std::to_string(expression.Modifier);
    return text;
}

TDiceLogEntry RollExpression(const TDiceExpression& expression, const std::string& time,
                             const TRandomSource& random) {
    TDiceLogEntry entry{time, DiceExpressionText(expression), {}, {}};
    int64_t sum = expression.Modifier;
    for (int32_t i = 0; i < expression.Count; ++i) {
        entry.Values.push_back(random(expression.Sides) + 1);
        sum += entry.Values.back();
    }
    entry.Derived = "сумма "_cp + std::to_string(sum);
    return entry;
}

TDiceLogEntry DiceThrowEntry(const TDiceThrow& dice, const std::string& time) {
    TDiceLogEntry entry{time, "4к6, к3, 0-6-12"_cp, {dice.A, dice.B, dice.C, dice.D, dice.T, dice.Z}, {}};
    entry.Derived =
        "1...11: " + std::to_string(dice.Value1To11()) + ", 1...8: " + std::to_string(dice.Value1To8()) +
        ", 1...18: " + std::to_string(dice.Value1To18()) + ", 3...18: " + std::to_string(dice.Value3To18());
    return entry;
}

std::string DiceLogLine(const TDiceLogEntry& entry) {
    return entry.Time + "  " + entry.Dice + ": " + JoinValues(entry.Values) + "; " + entry.Derived;
}

void TDiceLog::Add(TDiceLogEntry entry) {
    entries_.push_back(std::move(entry));
}

std::string TDiceLog::Text() const {
    std::string text;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        text += DiceLogLine(*entry) + '\n';
    return text;
}

} // namespace ovr
