/*
 * Reads a spell's sections from its record text and builds its HTML card and its line in the level
 * list. ParseSection first lets the base TGameInfo handle the section, then matches the name
 * against the CP1251 section names and fills level, special mark, difficulty, element,
 * restrictions and description; it returns false for any other name. The special mark depends on
 * Level being parsed first: a СПЕЦИАЛЬНОЕ section before УЗ leaves Special false, and ParseLevel
 * clears Special whenever the level comes out 0. MakeBody and SpellListText later read the fields.
 */
#include "core/content/SpellInfo.h"

#include "core/text/Log.h"
#include "core/text/TextTools.h"

namespace ovr {

bool TSpellInfo::ParseSection(const std::string& name, const std::string& value, const std::string& body) {
    // A name that the base class accepts never reaches the spell's own fields.
    if (TGameInfo::ParseSection(name, value, body))
        return true;
    // Names are compared as views: by length first, their bytes only when the lengths match.
    if (name == std::string_view("УЗ"_cp)) {
        ParseLevel(body);
    } else if (name == std::string_view("СПЕЦИАЛЬНОЕ"_cp)) {
        // Level still 0 here (no УЗ yet, or an extended spell) makes the mark false whatever the
        // body says.
        Special = Level > 0 && ParseBool(body);
    } else if (name == std::string_view("СЛОЖНОСТЬ"_cp)) {
        Difficulty = TextToLong(Trim(body));
        // Any non-positive difficulty is logged and replaced by 1, so Difficulty is at least 1
        // once the section is present.
        if (Difficulty <= 0) {
            Log("Error spell strength: Spell '" + Name + "'");
            Difficulty = 1;
        }
    } else if (name == std::string_view("СТИХИЯ"_cp)) {
        // Upper-casing lets any letter case match the upper-case table; the loop stops at the
        // first match.
        const std::string element = UpperCase1251(Trim(body));
        Element = kFallbackElement;
        bool known = false;
        for (int code = 0; code < kElementCount && !known; ++code) {
            if (element == ElementNames[code]) {
                Element = static_cast<uint8_t>(code);
                known = true;
            }
        }
        // An unknown element is logged and keeps kFallbackElement, so Element always indexes
        // ElementNames.
        if (!known)
            Log("Error spell element: Spell '" + Name + "'");
    } else if (name == std::string_view("ОПИСАНИЕ"_cp)) {
        Description = ConvertPageText(body);
    } else if (name == std::string_view("ОГРАНИЧЕНИЯ"_cp)) {
        Restrictions = ConvertPageText(body);
    } else {
        return false;
    }
    return true;
}

void TSpellInfo::ParseLevel(const std::string& body) {
    const std::string text = Trim(body);
    Level = TextToLong(text);
    // A blank body is not range-checked or logged; a non-blank level outside 1..18, such as 19, is
    // logged and made 0, an extended spell.
    if (!text.empty() && (Level < 1 || Level > kSpellLevelCount)) {
        Log("Error spell level: Spell '" + Name + "'");
        Level = 0;
    }
    // Keeps the rule that a level-0 spell is not special, also when a later УЗ section brings an
    // accepted special spell down to 0.
    if (Level == 0 && Special) {
        Log("Spell '" + Name + "': can not be special (it is extended spell)");
        Special = false;
    }
}

std::string TSpellInfo::StyleSheet() {
    return "/styles/spells.css";
}

std::string TSpellInfo::ElementName() const {
    // An Element outside the table yields an empty name instead of an out-of-range read.
    return Element < kElementCount ? ElementNames[Element] : "";
}

// Title, restrictions and description appear only when non-empty; element and difficulty lines are
// always written, so a spell without a СЛОЖНОСТЬ section shows 0.
std::string TSpellInfo::MakeBody(const std::string&) {
    TStringAccumulator html;
    if (!Title.empty()) {
        html.AppendString("<div class=\"hdr1\">");
        html.AppendString(Title);
        html.AppendString("</div>");
    }
    html.AppendString("<div class=\"bld\">Стихия: "_cp);
    html.AppendString(ElementName());
    html.AppendString("</div>");
    if (Special)
        html.AppendString("<div class=\"bld\">Специальное заклинание в данной стихии</div>"_cp);
    html.AppendString("<div class=\"bld\">Сложность: "_cp);
    html.AppendString(std::to_string(Difficulty));
    html.AppendString("</div>");
    if (!Restrictions.empty()) {
        html.AppendString("<div class=\"hdr2\">Ограничения в применении</div><div class=\"main\">"_cp);
        html.AppendString(Restrictions);
        html.AppendString("</div>");
    }
    if (!Description.empty()) {
        html.AppendString("<div class=\"hdr2\">Описание</div><div class=\"main\">"_cp);
        html.AppendString(Description);
        html.AppendString("</div>");
    }
    return html.TakeString();
}

std::string SpellListText(const TSpellInfo& spell) {
    // A fire spell named X of difficulty 3 reads "X (огонь, 3)".
    return spell.Name + " (" + LowerCase1251(spell.ElementName()) + ", " + std::to_string(spell.Difficulty) +
           ")";
}

std::unique_ptr<TGameInfo> TSpellInfo::NewRecord() const {
    return std::make_unique<TSpellInfo>();
}

bool TSpellInfo::ClearText() {
    // Only the two page texts are freed; name, level, element and difficulty, which the lists
    // read, are kept.
    FreeString(Description);
    FreeString(Restrictions);
    return true;
}

} // namespace ovr
