/*
 * Reads the sections of a creature file and builds the creature's card page. ParseSection hands
 * the page-only sections to ReadCardSection through kConvertedSections, converting their text with
 * ConvertPageText, and turns a ФЛАГИ body into a category bit set. LoadFromFile then puts a record
 * with no category into the others. MakeBody writes the title, a unique mark, the non-empty blocks
 * of kCardBlocks, the description with its picture and a membership line. ClearText frees the
 * sections listed in the same kConvertedSections table that ParseSection fills.
 */
#include "core/content/CreatureInfo.h"

#include "core/content/CardParts.h"
#include "core/text/TextTools.h"

#include <algorithm>

namespace ovr {
namespace {

// The sections of the creature file that only its page shows.
constexpr TPageTextSection<TCreatureInfo> kConvertedSections[] = {
    {"ЗАМКИ"_cp, &TCreatureInfo::Castles},
    {"МОРАЛЬ"_cp, &TCreatureInfo::Morale},
    {"ПБ"_cp, &TCreatureInfo::ProtectionRoll},
    {"КД"_cp, &TCreatureInfo::ArmourClass},
    {"ЖК"_cp, &TCreatureInfo::LifeDice},
    {"АТАКИ"_cp, &TCreatureInfo::Attacks},
    {"ИО"_cp, &TCreatureInfo::Cost},
    {"ВУ"_cp, &TCreatureInfo::Escape},
    {"ОПИСАНИЕ"_cp, &TCreatureInfo::Description},
    {"УЯЗВИМОСТЬ"_cp, &TCreatureInfo::Vulnerability},
};

// The card's blocks between the title and the description, in card order.
struct CardBlock {
    // The opening markup written before the field's text; MakeBody closes the block with "</div>".
    const char* heading;
    // Pointer to the member shown in this block, read with ->* in MakeBody.
    std::string TCreatureInfo::*field;
};
// The card order, which differs from the order in kConvertedSections; Description is not listed
// here because AppendDescriptionAndPicture writes it after these blocks.
constexpr CardBlock kCardBlocks[] = {
    {"<div class=\"hdr2\">Гибельное оружие</div><div class=\"main\">"_cp, &TCreatureInfo::Vulnerability},
    {"<div class=\"hdr2\">Встречается ли в замках</div><div class=\"main\">"_cp, &TCreatureInfo::Castles},
    {"<div class=\"hdr2\">Протекционный бросок</div><div class=\"main\">"_cp, &TCreatureInfo::ProtectionRoll},
    {"<div class=\"hdr2\">Класс доспехов</div><div class=\"main\">"_cp, &TCreatureInfo::ArmourClass},
    {"<div class=\"hdr2\">Жизненные кубики</div><div class=\"main\">"_cp, &TCreatureInfo::LifeDice},
    {"<div class=\"hdr2\">Атаки</div><div class=\"main\">"_cp, &TCreatureInfo::Attacks},
    {"<div class=\"hdr2\">Стоимость (игровые очки)</div><div class=\"main\">"_cp, &TCreatureInfo::Cost},
    {"<div class=\"hdr2\">Мораль</div><div class=\"main\">"_cp, &TCreatureInfo::Morale},
    {"<div class=\"hdr2\">Возможность убегания</div><div class=\"main\">"_cp, &TCreatureInfo::Escape},
};

} // namespace

TCreatureCategories ParseCategories(std::string_view text) {
    TCreatureCategories set = 0;
    // The trimmed pieces between commas and line breaks; an empty one matches no code.
    for (size_t pos = 0; pos <= text.size();) {
        // With no separator left, find_first_of gives npos and min makes the token run to the end;
        // pos then becomes size + 1, which ends the loop. Example "У,Л\r\nД" gives the tokens "У",
        // "Л", "" (between CR and LF) and "Д".
        const size_t end = std::min(text.find_first_of(",\r\n", pos), text.size());
        const std::string_view token = TrimmedView(text.substr(pos, end - pos));
        // The loop stops before kOtherCategory, whose Code is null, so no string_view is ever
        // built from a null pointer; a duplicate token only sets the same bit again.
        for (int category = 0; category < kOtherCategory; ++category)
            if (token == CreatureCategories[category].Code)
                set |= CategoryBit(category);
        pos = end + 1;
    }
    return set;
}

// Categories 0-14 in table order; the others bit is never named.
std::string MembershipText(TCreatureCategories categories) {
    std::string text;
    for (int category = 0; category < kOtherCategory; ++category) {
        if (!HasCategory(categories, category))
            continue;
        if (!text.empty())
            text += ", ";
        text += CreatureCategories[category].SingularName;
    }
    // Only the first byte is raised: bits 1 and 7 give "летающее, дракон", then "Летающее,
    // дракон".
    if (!text.empty())
        text[0] = UpperChar1251(text[0]);
    return text;
}

bool TCreatureInfo::ParseSection(const std::string& name, const std::string& value, const std::string& body) {
    // Page-only sections go through ReadCardSection with ConvertPageText as the converter; only a
    // name it does not take falls through to ФЛАГИ.
    if (ReadCardSection(*this, kConvertedSections, name, value, body,
                        [this](const std::string& text) { return ConvertPageText(text); }))
        return true;
    if (name == std::string_view("ФЛАГИ"_cp)) {
        // The flags body is parsed raw, without the page-text conversion.
        Categories = ParseCategories(body);
        return true;
    }
    // Any other name is reported as not handled.
    return false;
}

void TCreatureInfo::LoadFromFile(const std::string& path) {
    // The base load calls ParseSection for every section, so any ФЛАГИ section has set Categories
    // before the check below.
    TGameInfo::LoadFromFile(path);
    // A record with no known code gets only bit 15 (0x8000).
    if (Categories == 0)
        Categories = CategoryBit(kOtherCategory);
}

std::string TCreatureInfo::StyleSheet() {
    return "/styles/creatures.css";
}

std::string TCreatureInfo::MakeBody(const std::string& baseFolder) {
    TStringAccumulator html;
    if (!Title.empty()) {
        html.AppendString("<div class=\"hdr1\">");
        html.AppendString(Title);
        html.AppendString("</div>");
    }
    // Category 0 on its own line, right under the title.
    if (HasCategory(Categories, kUniqueCategory))
        html.AppendString("<div class=\"unique\">(уникальный обитатель)</div>"_cp);
    for (const CardBlock& block : kCardBlocks) {
        const std::string& field = this->*block.field;
        if (field.empty())
            continue;
        html.AppendString(block.heading);
        html.AppendString(field);
        html.AppendString("</div>");
    }
    AppendDescriptionAndPicture(html, Description, Image, baseFolder);
    // Skipped when the set is empty or holds only the others bit, so "others" never shows as a
    // membership.
    if (Categories != 0 && Categories != CategoryBit(kOtherCategory)) {
        html.AppendString("<div class=\"hdr2\">Принадлежность</div><div class=\"main\">"_cp);
        html.AppendString(MembershipText());
        html.AppendString("</div>");
    }
    return html.TakeString();
}

// ReadAgain uses this to get an empty record of the same type before reading the file again.
std::unique_ptr<TGameInfo> TCreatureInfo::NewRecord() const {
    return std::make_unique<TCreatureInfo>();
}

bool TCreatureInfo::ClearText() {
    // Returning true lets ReleaseText mark the text as released, after which MakeHtml and WithText
    // read the file again.
    FreePageText(*this, kConvertedSections);
    return true;
}

} // namespace ovr
