/*
 * Reads a map's description sections into title, text, image and hint list. Each hint entry
 * becomes a rectangle: its width and height are added to the origin to give exclusive right and
 * bottom edges, with every number held within 32 bits.
 */
#include "core/modules/MapInfo.h"

#include "core/modules/ModuleTools.h"

#include "core/text/Cp1251.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace ovr {
namespace {

// The number at the start of a token, read like the C library's atol: blanks skipped, an optional
// sign, digits up to the first other character; no digits give 0. Kept within 32 bits.
int32_t ReadLeadingNumber(std::string_view token) {
    size_t pos = 0;
    while (pos < token.size() && std::isspace(static_cast<unsigned char>(token[pos])))
        ++pos;
    bool negative = false;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-'))
        negative = token[pos++] == '-';
    int64_t value = 0;
    for (; pos < token.size() && token[pos] >= '0' && token[pos] <= '9'; ++pos)
        value = std::min<int64_t>(value * 10 + (token[pos] - '0'), int64_t{INT32_MAX} + 1);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Sum of two coordinates, held at the 32-bit limits instead of overflowing.
int32_t Add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

} // namespace

bool ParseHintEntry(std::string_view entry, TMapRect& rect, std::string& text) {
    int32_t numbers[4] = {};
    size_t pos = 0;
    for (int32_t& number : numbers) {
        // Runs of commas are skipped, so an empty field is not read as 0: "1,,2,3,4" gives the
        // numbers 1, 2, 3 and 4.
        while (pos < entry.size() && entry[pos] == ',')
            ++pos;
        // Fewer than four numbers, e.g. "10,20,30", fail here on the fourth.
        if (pos >= entry.size())
            return false;
        const size_t end = std::min(entry.find(',', pos), entry.size());
        number = ReadLeadingNumber(entry.substr(pos, end - pos));
        pos = end;
    }
    // The text starts after the comma that ends the fourth number and stops at the first line
    // break. Without that comma the text is empty.
    std::string_view rest = pos < entry.size() ? entry.substr(pos + 1) : std::string_view();
    rest = rest.substr(0, std::min(rest.find_first_of("\r\n"), rest.size()));
    text = Trim(rest);
    // "10,20,30,40,Gate" gives Left 10, Top 20, Right 40, Bottom 60 and the text "Gate".
    rect = {numbers[0], numbers[1], Add32(numbers[0], numbers[2]), Add32(numbers[1], numbers[3])};
    return true;
}

bool TMapInfo::ParseSection(const std::string& name, const std::string& value, const std::string& body) {
    if (name == "НАЗВАНИЕ"_cp)
        Title = Trim(body);
    else if (name == "ТЕКСТ"_cp)
        Text = ConvertText(body);
    else if (name == "ИЗОБРАЖЕНИЕ"_cp)
        Image = Trim(body);
    else if (name == "ПОДСКАЗКИ"_cp)
        ParseHints(body);
    else
        return TGameInfo::ParseSection(name, value, body);
    return true;
}

void TMapInfo::ParseHints(const std::string& body) {
    // Entries are separated by '.'; an entry that ParseHintEntry rejects is dropped without a
    // message.
    for (const std::string& entry : SplitList(body, '.')) {
        TMapRect rect;
        std::string text;
        if (ParseHintEntry(entry, rect, text))
            AddHint(text, rect);
    }
}

std::string TMapInfo::MakeBody(const std::string&) {
    // Without text there is no body at all, even when a title is set.
    if (Text.empty())
        return {};
    std::string html;
    if (!Title.empty())
        html += "<div class=\"hdr1\">" + Title + "</div>";
    html += "<div class=\"main\">" + Text + "</div>";
    return html;
}

std::string TMapInfo::StyleSheet() {
    return "/styles/modules.css";
}

void TMapInfo::AddHint(const std::string& text, const TMapRect& rect) {
    Hints.push_back({rect, text});
}

const TMapHint* TMapInfo::GetHint(int index) const {
    // Null for any index outside the list.
    if (index < 0 || index >= HintCount())
        return nullptr;
    return &Hints[static_cast<size_t>(index)];
}

} // namespace ovr
