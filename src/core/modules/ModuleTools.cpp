/*
 * Pure text rules used while parsing module records: an identifier check, a list splitter that
 * respects quotes, and go-target normalisation built on both. None of them keeps state.
 */
#include "core/modules/ModuleTools.h"

#include "core/text/TextTools.h"

namespace ovr {
namespace {

bool IsAsciiLetterOrUnderscore(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

} // namespace

bool IsValidIdent(std::string_view text) {
    if (text.empty() || !IsAsciiLetterOrUnderscore(text.front()))
        return false;
    // Digits count only after the first character, so "a1" passes and "1a" fails.
    for (const char c : text.substr(1))
        if (!IsAsciiLetterOrUnderscore(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

std::vector<std::string> SplitList(std::string_view text, char separator) {
    std::vector<std::string> entries;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        const size_t start = pos;
        char quote = 0;
        for (; pos < text.size(); ++pos) {
            const char c = text[pos];
            // Inside a quote, neither the separator nor a line break ends the entry. An unclosed
            // quote runs to the end of the text.
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == separator || IsLineBreak(c)) {
                break;
            }
        }
        if (pos > start)
            entries.emplace_back(text.substr(start, pos - start));
        // After the last entry pos goes one past the size, which ends the loop.
        ++pos; // past the separator or line break
    }
    return entries;
}

bool NormalizeGoTarget(std::string& target) {
    // For example, " a . b .#c" splits into "a ", "b " and "#c", which normalise to "a.b.#c".
    // Because SplitList drops empty entries, "a..b" becomes "a.b".
    std::vector<std::string> parts = SplitList(target, '.');
    if (parts.empty())
        return false;
    const std::string last = Trim(parts.back());
    // A lone "#" is not a special ending. The special last part is tested trimmed but kept as
    // SplitList gave it.
    const bool specialLast =
        last.size() > 1 && last.front() == '#' && IsValidIdent(std::string_view(last).substr(1));
    std::string normalized;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool exempt = specialLast && i + 1 == parts.size();
        const std::string part = exempt ? parts[i] : Trim(parts[i]);
        if (!exempt && !IsValidIdent(part)) {
            // Any invalid identifier empties the whole target.
            target.clear();
            return false;
        }
        if (i > 0)
            normalized += '.';
        normalized += part;
    }
    target = std::move(normalized);
    return true;
}

} // namespace ovr
