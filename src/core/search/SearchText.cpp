/*
 * Reduces HTML and content markup to plain 1251 text, folds letters for comparison, splits words
 * and cuts result excerpts. PlainText makes a single pass over the markup: it skips tags, drops
 * hidden elements whole and decodes entities into 1251. It sends every character through
 * TPlainWriter, which collapses white space and trims the ends. Folding is a byte-for-byte lookup
 * in a 256-entry table built at compile time, so folded and plain text have the same length and
 * offsets. MakeExcerpt then cuts plain text around an offset found that way.
 */
#include "core/search/SearchText.h"

#include "core/text/Cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ovr {
namespace {

constexpr unsigned char kUpperYo = 0xA8;
constexpr unsigned char kLowerYo = 0xB8;
constexpr unsigned char kLowerYe = 0xE5;
constexpr unsigned char kNoBreakSpace = 0xA0;

// ASCII capitals and the byte range 0xC0–0xDF move up by 32 to their lower-case forms, and both Yo
// bytes become kLowerYe. Every other byte maps to itself. Being constexpr, kFold is filled at
// compile time.
constexpr std::array<char, 256> MakeFoldTable() {
    std::array<char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        int folded = b;
        if (b >= 'A' && b <= 'Z')
            folded = b + 32;
        else if (b >= 0xC0 && b <= 0xDF)
            folded = b + 32;
        else if (b == kUpperYo || b == kLowerYo)
            folded = kLowerYe;
        table[static_cast<size_t>(b)] = static_cast<char>(folded);
    }
    return table;
}

constexpr std::array<char, 256> kFold = MakeFoldTable();

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSpace(char c) {
    // The no-break byte counts as space too, so it is collapsed like any other white space.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
           static_cast<unsigned char>(c) == kNoBreakSpace;
}

// The tag name at `pos` (just after '<' and an optional '/'), lower-cased, letters and digits only.
std::string TagName(std::string_view html, size_t pos) {
    std::string name;
    // The name is cut at 12 characters. Every listed tag is shorter, so an over-long name simply
    // matches none of them.
    while (pos < html.size() && (IsAsciiLetter(html[pos]) || (html[pos] >= '0' && html[pos] <= '9')) &&
           name.size() < 12)
        name += AsciiLower(html[pos++]);
    return name;
}

// Tags that end a line or a cell: the words on both sides must not run together.
bool IsBreakingTag(const std::string& name) {
    // These names are compared after any '/', so opening and closing tags alike leave a space.
    static const char* const kBreaking[] = {
        "br", "p",  "div", "tr", "td", "th", "li", "table", "h1",         "h2",  "h3",   "h4",    "h5",
        "h6", "hr", "ul",  "ol", "dl", "dt", "dd", "pre",   "blockquote", "img", "body", "center"};
    for (const char* breaking : kBreaking)
        if (name == breaking)
            return true;
    return false;
}

// Elements whose content is not text of the page.
bool IsHiddenElement(const std::string& name) {
    return name == "head" || name == "style" || name == "script" || name == "title";
}

// Where the element opened at `from` ends: just after its closing tag, or the end of the text.
size_t SkipElement(std::string_view html, size_t from, const std::string& name) {
    const std::string closer = "</" + name;
    // Each '<' is tested for a case-insensitive "</name". A hidden element with no closer swallows
    // the rest of the text.
    for (size_t pos = html.find('<', from); pos != std::string_view::npos; pos = html.find('<', pos + 1)) {
        if (pos + closer.size() > html.size())
            break;
        bool same = true;
        for (size_t i = 0; i < closer.size() && same; ++i)
            same = AsciiLower(html[pos + i]) == closer[i];
        if (same) {
            const size_t close = html.find('>', pos);
            return close == std::string_view::npos ? html.size() : close + 1;
        }
    }
    return html.size();
}

void AppendCodePointAs1251(std::string& out, uint32_t cp) {
    std::string utf8;
    if (cp < 0x80) {
        utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
        utf8 += static_cast<char>(0xC0 | (cp >> 6));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (cp >> 12));
        utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Code points beyond 0xFFFF become "?" before conversion.
        utf8 = "?";
    }
    out += Utf8ToCp1251(utf8);
}

// A numeric entity's code point ("#233", "#x3A9"); false when it is not one.
bool ParseNumericEntity(std::string_view name, uint32_t& cp) {
    // A lone "#" or "#x" has no digits and is rejected.
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // Seven digits at most keeps the value within uint32_t: the largest possible is 9999999 in
    // decimal or 0xFFFFFFF in hex. For example, "#x3A9" gives 0x3A9, which is 937.
    if (digits.empty() || digits.size() > 7)
        return false;
    cp = 0;
    for (const char c : digits) {
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (hex && AsciiLower(c) >= 'a' && AsciiLower(c) <= 'f')
            value = AsciiLower(c) - 'a' + 10;
        else
            return false;
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(value);
    }
    return true;
}

// Decodes the entity whose name (between '&' and ';') is given; false when it is not known.
bool AppendEntity(std::string& out, std::string_view name) {
    // "nbsp" becomes an ordinary space, so the writer collapses it with its neighbours. "minus"
    // and "times" become ASCII '-' and 'x'.
    static const struct {
        const char* Name;
        uint32_t CodePoint;
    } kNamed[] = {{"nbsp", ' '},     {"amp", '&'},       {"lt", '<'},        {"gt", '>'},
                  {"quot", '"'},     {"apos", '\''},     {"laquo", 0x00AB},  {"raquo", 0x00BB},
                  {"mdash", 0x2014}, {"ndash", 0x2013},  {"hellip", 0x2026}, {"copy", 0x00A9},
                  {"deg", 0x00B0},   {"plusmn", 0x00B1}, {"sect", 0x00A7},   {"middot", 0x00B7},
                  {"bull", 0x2022},  {"shy", 0x00AD},    {"minus", '-'},     {"times", 'x'}};
    uint32_t cp = 0;
    if (ParseNumericEntity(name, cp)) {
        AppendCodePointAs1251(out, cp);
        return true;
    }
    for (const auto& entity : kNamed) {
        if (name == entity.Name) {
            AppendCodePointAs1251(out, entity.CodePoint);
            return true;
        }
    }
    // An unknown name returns false, so PlainText writes the '&' as an ordinary character.
    return false;
}

// Appends text, each run of white space as a single space.
class TPlainWriter {
public:
    void Char(char c) {
        if (IsSpace(c)) {
            Space();
            return;
        }
        // A pending space is written only before the next visible character, and only once output
        // has begun. Leading and trailing runs therefore vanish, and inner runs become one space.
        // For example, "  a \n b  " gives "a b".
        if (pendingSpace_ && !out_.empty())
            out_ += ' ';
        pendingSpace_ = false;
        out_ += c;
    }
    void Text(std::string_view text) {
        for (const char c : text)
            Char(c);
    }
    void Space() { pendingSpace_ = true; }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
    bool pendingSpace_ = false;
};

bool StartsTag(std::string_view html, size_t pos) {
    if (pos + 1 >= html.size())
        return false;
    const char next = html[pos + 1];
    // A '<' that is not followed by a letter, '/', '!' or '?' stays text, so "a < b" keeps its
    // sign.
    return IsAsciiLetter(next) || next == '/' || next == '!' || next == '?';
}

// Moves `start` back to the beginning of a word and `end` forward to the end of one, each by at
// most `slack` characters.
void SnapToWords(std::string_view text, size_t& start, size_t& end, size_t slack) {
    // Each end moves until it meets a space or has moved `slack` characters, so an end inside a
    // very long word may stay mid-word.
    for (size_t moved = 0; start > 0 && moved < slack && text[start - 1] != ' '; ++moved)
        --start;
    for (size_t moved = 0; end < text.size() && moved < slack && text[end] != ' '; ++moved)
        ++end;
}

} // namespace

char FoldChar(char c) {
    return kFold[static_cast<unsigned char>(c)];
}

std::string FoldText(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        c = FoldChar(c);
    return folded;
}

bool IsWordChar(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 0xC0 up and both Yo bytes count as letters, whether the text is folded or not.
    return (b >= '0' && b <= '9') || IsAsciiLetter(c) || b >= 0xC0 || b == kUpperYo || b == kLowerYo;
}

std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && !IsWordChar(text[pos]))
            ++pos;
        const size_t start = pos;
        while (pos < text.size() && IsWordChar(text[pos]))
            ++pos;
        if (pos > start)
            words.push_back(text.substr(start, pos - start));
    }
    return words;
}

std::string PlainText(std::string_view html) {
    TPlainWriter writer;
    size_t pos = 0;
    while (pos < html.size()) {
        const char c = html[pos];
        if (c == '<' && StartsTag(html, pos)) {
            const size_t close = html.find('>', pos);
            // Everything after an unclosed tag is dropped.
            if (close == std::string_view::npos)
                break; // an unclosed tag: the rest is inside it
            const bool closing = html[pos + 1] == '/';
            const std::string name = TagName(html, pos + (closing ? 2 : 1));
            if (IsBreakingTag(name))
                writer.Space();
            // Only an opening tag starts a hidden element. A stray closing "</script>" is simply
            // skipped like any other tag.
            pos = !closing && IsHiddenElement(name) ? SkipElement(html, close + 1, name) : close + 1;
            continue;
        }
        if (c == '&') {
            const size_t semicolon = html.find(';', pos);
            // An entity is only tried when its ';' lies within 10 bytes of the '&'. Otherwise the
            // '&' and what follows are written as plain text.
            if (semicolon != std::string_view::npos && semicolon - pos <= 10) {
                std::string decoded;
                if (AppendEntity(decoded, html.substr(pos + 1, semicolon - pos - 1))) {
                    writer.Text(decoded);
                    pos = semicolon + 1;
                    continue;
                }
            }
        }
        writer.Char(c);
        ++pos;
    }
    return writer.Take();
}

TExcerpt MakeExcerpt(std::string_view text, size_t hitStart, size_t hitLength) {
    constexpr size_t kBefore = 40;
    constexpr size_t kLength = 150;
    constexpr size_t kSlack = 15;
    if (hitStart > text.size())
        hitStart = text.size(), hitLength = 0;
    hitLength = std::min(hitLength, text.size() - hitStart);
    // The window opens 40 characters before the hit, or at the beginning when there is no hit or
    // the hit lies within 40 characters of it. For example, a hit at 500 of length 5 in 1000
    // characters gives start 460 and end max(610, 505) = 610, before snapping each by up to 15.
    size_t start = hitLength > 0 && hitStart > kBefore ? hitStart - kBefore : 0;
    size_t end = std::min(text.size(), std::max(start + kLength, hitStart + hitLength));
    SnapToWords(text, start, end, kSlack);
    // Any space the cut would begin on is dropped, so the excerpt starts on a visible character.
    while (start < hitStart && text[start] == ' ')
        ++start;
    TExcerpt excerpt;
    if (start > 0)
        excerpt.Text = "…"_cp;
    // The hit's offset is counted from the cut's start, plus the bytes of the leading ellipsis
    // when one was added.
    excerpt.HitStart = excerpt.Text.size() + (hitStart - start);
    excerpt.HitLength = hitLength;
    excerpt.Text += text.substr(start, end - start);
    if (end < text.size())
        excerpt.Text += "…"_cp;
    if (hitLength == 0)
        excerpt.HitStart = 0;
    return excerpt;
}

} // namespace ovr
