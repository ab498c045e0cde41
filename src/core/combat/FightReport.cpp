/*
 * Renders a fight as HTML, either whole or as separate blocks. The blocks are a round heading, the
 * acting order when each fighter acts in turn, and then, for the party and the foes, one paragraph
 * per fighter. A fighter's paragraph gathers name, state, life, numbers, attacks and marks. The
 * optional links address a fighter by its index in the fight's list and an attack by its index in
 * that fighter's list.
 */
#include "core/combat/FightReport.h"

#include "core/text/Cp1251.h"

namespace ovr {

namespace {

// Replaces the four characters that HTML markup treats specially with entities; every other byte,
// Windows-1251 letters included, passes unchanged.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// "КД 3, ПБ 13, мораль 4": the numbers the fighter has.
std::string NumbersText(const TFighter& fighter) {
    std::string text;
    // Only the numbers a fighter has are written, joined by commas: a fighter with only morale 4
    // gives "мораль 4", and one with none gives an empty string.
    auto add = [&text](const char* name, const std::optional<int32_t>& number) {
        if (number)
            text += (text.empty() ? "" : ", ") + std::string(name) + " " + std::to_string(*number);
    };
    add("КД"_cp, fighter.ArmourClass);
    add("ПБ"_cp, fighter.Protection);
    add("мораль"_cp, fighter.Morale);
    return text;
}

// One fighter as a paragraph: name (a link to the card), state, life, numbers, attacks, marks.
void AppendFighter(std::string& html, const TFight& fight, int32_t index, bool links) {
    const TFighter& fighter = fight.Fighters()[static_cast<size_t>(index)];
    const std::string number = std::to_string(index);
    // Fighters who are not standing are greyed out.
    html += fighter.Standing() ? "<p style=\"margin-top:2px; margin-bottom:4px\">"
                               : "<p style=\"margin-top:2px; margin-bottom:4px; color:#808080\">";
    html += "<b>";
    // Only creatures get a card link; other fighters show the plain escaped name.
    if (links && fighter.IsCreature())
        html += "<a href=\"fight:card/" + number + "\">" + Escaped(fighter.Name) + "</a>";
    else
        html += Escaped(fighter.Name);
    html += "</b>";
    if (const std::string state = FighterStateText(fighter); !state.empty())
        html += " <i>(" + state + ")</i>";
    html += " &mdash; " + std::to_string(fighter.Life) + " / " + std::to_string(fighter.FullLife);
    if (const std::string numbers = NumbersText(fighter); !numbers.empty())
        html += "; " + numbers;
    if (!fighter.Attacks.empty()) {
        html += "<br>атаки: "_cp;
        for (size_t k = 0; k < fighter.Attacks.size(); ++k) {
            html += k > 0 ? ", " : "";
            // Example: the second attack of fighter 2 links to "fight:throw/2/1".
            if (links)
                html += "<a href=\"fight:throw/" + number + "/" + std::to_string(k) + "\">" +
                        Escaped(fighter.Attacks[k]) + "</a>";
            else
                html += Escaped(fighter.Attacks[k]);
        }
    }
    for (const TFightMark& mark : fighter.Marks) {
        html += "<br>&bull; <i>" + Escaped(mark.Text) + "</i>";
        // A mark with zero or fewer rounds left shows only its text.
        if (mark.RoundsLeft > 0)
            html += " (ещё "_cp + std::to_string(mark.RoundsLeft) + " р.)"_cp;
    }
    html += "</p>\n";
}

} // namespace

std::string FighterStateText(const TFighter& fighter) {
    switch (fighter.State()) {
    case TFighterState::Standing:
        return {};
    case TFighterState::Unconscious:
        return "без сознания"_cp;
    case TFighterState::Dead:
        return "мёртв"_cp;
    case TFighterState::Down:
        return "выбыл"_cp;
    }
    // Reached only for a value outside the four listed states, which also gives empty text.
    return {};
}

TFightHtmlParts FightHtmlParts(const TFight& fight, bool links) {
    TFightHtmlParts parts;
    parts.Head = "<html><head><title>Бой</title></head><body>\n"_cp;
    parts.Blocks.push_back("<h3>" + Escaped(FightRoundText(fight.Round())) + "</h3>\n");
    // The order is shown only when each fighter acts on its own, and only when the acting order
    // names someone.
    if (fight.Round().PerFighter) {
        std::string order;
        for (const int32_t fighter : fight.ActingOrder()) {
            const TFighter& one = fight.Fighters()[static_cast<size_t>(fighter)];
            order +=
                (order.empty() ? "" : ", ") + Escaped(one.Name) + " (" + std::to_string(one.Initiative) + ")";
        }
        if (!order.empty())
            parts.Blocks.push_back("<p>Порядок: "_cp + order + "</p>\n");
    }
    for (const TFightSide side : {TFightSide::Party, TFightSide::Foes}) {
        parts.Blocks.push_back("<h4 style=\"margin-bottom:2px\">" + Escaped(FightSideName(side)) + "</h4>\n");
        bool any = false;
        // Fighters keep their list order within each side, and the index i passed on is the one
        // the links use.
        for (int32_t i = 0; i < static_cast<int32_t>(fight.Fighters().size()); ++i)
            if (fight.Fighters()[static_cast<size_t>(i)].Side == side) {
                std::string html;
                AppendFighter(html, fight, i, links);
                parts.Blocks.push_back(std::move(html));
                any = true;
            }
        // A side with nobody on it still gets its heading, followed by a "никого" line.
        if (!any)
            parts.Blocks.push_back("<p><i>никого</i></p>\n"_cp);
    }
    parts.End = "</body></html>\n";
    return parts;
}

// Joins the head, the blocks in order and the end, so it gives the same page as the parts.
std::string FightHtml(const TFight& fight, bool links) {
    const TFightHtmlParts parts = FightHtmlParts(fight, links);
    std::string html = parts.Head;
    for (const std::string& block : parts.Blocks)
        html += block;
    return html + parts.End;
}

} // namespace ovr
