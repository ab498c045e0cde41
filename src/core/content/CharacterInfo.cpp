/*
 * Reads character class files into TCharacterInfo records and renders their cards. The sections
 * every card shares and the page-text sections go through ReadCardSection. Requirements and spell
 * levels are parsed here; a requirement is written like "Сила>=12" and is checked against a
 * character's six parameter values. MakeBody turns the parsed fields into HTML, and ClearText
 * empties the page-text fields named in the same table the reader uses.
 */
#include "core/content/CharacterInfo.h"

#include "core/content/CardParts.h"
#include "core/text/Log.h"
#include "core/text/TextTools.h"

#include <cstring>

namespace ovr {
namespace {

// The sections of the character class file that only its page shows.
constexpr TPageTextSection<TCharacterInfo> kConvertedSections[] = {
    {"ОГРАНИЧЕНИЯ"_cp, &TCharacterInfo::Restrictions},
    {"ВОЗМОЖНОСТИ"_cp, &TCharacterInfo::Abilities},
    {"ОР"_cp, &TCharacterInfo::OrText},
    {"МАГИЯ"_cp, &TCharacterInfo::Magic},
    {"ОПИСАНИЕ"_cp, &TCharacterInfo::Description},
};

// The card blocks written after the description, in this order, each skipped when its field is
// empty; the order differs from that of the sections table.
struct CardBlock {
    const char* heading;
    std::string TCharacterInfo::*field;
};
constexpr CardBlock kCardBlocks[] = {
    {"<div class=\"hdr2\">ОРы</div><div class=\"main\">"_cp, &TCharacterInfo::OrText},
    {"<div class=\"hdr2\">Ограничения</div><div class=\"main\">"_cp, &TCharacterInfo::Restrictions},
    {"<div class=\"hdr2\">Возможности</div><div class=\"main\">"_cp, &TCharacterInfo::Abilities},
    {"<div class=\"hdr2\">Способности в магии</div><div class=\"main\">"_cp, &TCharacterInfo::Magic},
};

constexpr const char* kIndentedLine = "<div class=\"main\" style=\"padding-left: 32px;\">";

} // namespace

int ParamIndex(std::string_view name) {
    for (int param = 0; param < kParamCount; ++param)
        if (SameTextIgnoringCase(name, ParamNames[param]))
            return param;
    return -1;
}

std::unique_ptr<TParamLimitsInfo> ParseParamLimit(std::string_view text) {
    const std::string piece = Trim(text);
    const char* cursor = piece.c_str();
    const int param = ParamIndex(ReadIdentifier(cursor));
    if (param < 0)
        return nullptr;
    // Signs are tried in CompareSigns order and the first one that matches as a prefix wins; its
    // index becomes the comparison code.
    int compare = 0;
    while (compare < kCompareCount &&
           std::strncmp(cursor, CompareSigns[compare].Sign, std::strlen(CompareSigns[compare].Sign)) != 0)
        ++compare;
    if (compare == kCompareCount)
        return nullptr;
    cursor += std::strlen(CompareSigns[compare].Sign);
    int32_t value = 0;
    // The integer must end the text: "Сила>=12" gives parameter 0, code 2 and value 12, while
    // "Сила>=12x" gives null.
    if (!ReadInteger(cursor, value) || *cursor != '\0')
        return nullptr;
    auto limit = std::make_unique<TParamLimitsInfo>();
    limit->Param = static_cast<uint8_t>(param);
    limit->Compare = static_cast<uint8_t>(compare);
    limit->Value = value;
    return limit;
}

bool LimitHolds(const TParamLimitsInfo& limit, int32_t value) {
    // The codes are the CompareSigns indexes: 0 "=", 1 "<=", 2 ">=", 3 "<", 4 ">".
    switch (limit.Compare) {
    case 0:
        return value == limit.Value;
    case 1:
        return value <= limit.Value;
    case 2:
        return value >= limit.Value;
    case 3:
        return value < limit.Value;
    case 4:
        return value > limit.Value;
    default:
        return false;
    }
}

bool TCharacterInfo::ParseSection(const std::string& name, const std::string& value,
                                  const std::string& body) {
    // Shared sections and page-text sections are tried first; page text goes through
    // ConvertPageText before it is stored.
    if (ReadCardSection(*this, kConvertedSections, name, value, body,
                        [this](const std::string& text) { return ConvertPageText(text); }))
        return true;
    if (name == std::string_view("ПАРАМЕТРЫ"_cp)) {
        ParseLimits(body);
        return true;
    }
    if (name == std::string_view("УЗ"_cp)) {
        ParseSpellLevels(body);
        return true;
    }
    return false;
}

void TCharacterInfo::ParseLimits(const std::string& body) {
    // Pieces are separated by commas or line breaks.
    for (const std::string& piece : SplitPieces(body, ",\r\n", false)) {
        std::unique_ptr<TParamLimitsInfo> limit = ParseParamLimit(piece);
        // A malformed piece is logged with the character's name and skipped, and the remaining
        // pieces still load.
        if (!limit) {
            Log("Error parameter: character '" + Name + "'");
            continue;
        }
        const int existing = FindLimit(limit->Param);
        // A repeated parameter replaces the earlier requirement in place, so "Сила>=12, Сила>=14"
        // leaves one requirement, value 14, at the position where Сила was first named.
        if (existing >= 0)
            Limits[static_cast<size_t>(existing)] = std::move(limit);
        else
            Limits.push_back(std::move(limit));
    }
}

void TCharacterInfo::ParseSpellLevels(const std::string& body) {
    for (const std::string& piece : SplitPieces(body, ",\r\n", true)) {
        const int32_t level = TextToLong(piece);
        // Negative levels are skipped, so the levels after one move down a position.
        if (level >= 0)
            SpellLevels.push_back(level);
    }
}

int TCharacterInfo::FindLimit(int param) const {
    for (size_t i = 0; i < Limits.size(); ++i)
        if (Limits[i]->Param == param)
            return static_cast<int>(i);
    return -1;
}

bool TCharacterInfo::MatchesParams(const TParamValues& values) const {
    for (const auto& limit : Limits)
        if (limit->Param >= kParamCount || !LimitHolds(*limit, values[limit->Param]))
            return false;
    return true;
}

std::string TCharacterInfo::StyleSheet() {
    return "/styles/characters.css";
}

std::string TCharacterInfo::MakeBody(const std::string& baseFolder) {
    TStringAccumulator html;
    // The title heading appears only when a title is set.
    if (!Title.empty()) {
        html.AppendString("<div class=\"hdr1\">");
        html.AppendString(Title);
        html.AppendString("</div>");
    }
    AppendDescriptionAndPicture(html, Description, Image, baseFolder);
    for (const CardBlock& block : kCardBlocks) {
        const std::string& field = this->*block.field;
        if (field.empty())
            continue;
        html.AppendString(block.heading);
        html.AppendString(field);
        html.AppendString("</div>");
    }

    html.AppendString("<div class=\"hdr2\">Обязательные параметры</div>"_cp);
    for (const auto& limit : Limits) {
        html.AppendString(kIndentedLine);
        // An out-of-range parameter or comparison code prints empty text in place of the name or
        // the word.
        html.AppendString(limit->Param < kParamCount ? ParamNames[limit->Param] : "");
        html.AppendChar(' ');
        html.AppendString(limit->Compare < kCompareCount ? CompareSigns[limit->Compare].Word : "");
        html.AppendChar(' ');
        html.AppendString(std::to_string(limit->Value));
        html.AppendString("</div>");
    }
    // With no requirements, "Нет требований" stands under the heading.
    if (Limits.empty())
        html.AppendString("<div class=\"main\">Нет требований</div>"_cp);

    html.AppendString("<div class=\"hdr2\">Уровни заклинаний</div>"_cp);
    for (size_t i = 0; i < SpellLevels.size(); ++i) {
        html.AppendString(kIndentedLine);
        // Levels are numbered from 1: SpellLevels {0, 3} prints "1 - 0 (доступен сразу)" and then
        // "2 - 3".
        html.AppendString(std::to_string(i + 1));
        html.AppendString(" - ");
        html.AppendString(std::to_string(SpellLevels[i]));
        if (SpellLevels[i] == 0)
            html.AppendString(" (доступен сразу)"_cp);
        html.AppendString("</div>");
    }
    if (SpellLevels.empty())
        html.AppendString("<div class=\"main\">Нет доступных уровней</div>"_cp);
    return html.TakeString();
}

std::unique_ptr<TGameInfo> TCharacterInfo::NewRecord() const {
    return std::make_unique<TCharacterInfo>();
}

bool TCharacterInfo::ClearText() {
    // Only the page-text fields are freed; the requirements, the spell levels and the picture name
    // stay.
    FreePageText(*this, kConvertedSections);
    return true;
}

} // namespace ovr
