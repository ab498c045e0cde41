#include "core/combat/FightReport.h"

#include "core/text/Cp1251.h"

namespace ovr {

namespace {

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

std::string Number(const std::optional<int32_t>& number) {
    return number ? std::to_string(*number) : std::string("—"_cp);
}

void AppendFighter(std::string& html, const TFight& fight, int32_t index, bool links) {
    const TFighter& fighter = fight.Fighters()[static_cast<size_t>(index)];
    const std::string number = std::to_string(index);
    const bool standing = fighter.Standing();
    html += standing ? "<tr>" : "<tr style=\"color:#808080\">";
    html += "<td><b>";
    if (links && fighter.IsCreature())
        html += "<a href=\"fight:card/" + number + "\">" + Escaped(fighter.Name) + "</a>";
    else
        html += Escaped(fighter.Name);
    html += "</b>";
    if (const std::string state = FighterStateText(fighter); !state.empty())
        html += " <i>(" + state + ")</i>";
    html +=
        "</td><td align=\"right\">" + std::to_string(fighter.Life) + " / " + std::to_string(fighter.FullLife);
    html += "</td><td align=\"center\">" + Number(fighter.ArmourClass) + "</td><td align=\"center\">" +
            Number(fighter.Protection) + "</td><td align=\"center\">" + Number(fighter.Morale) + "</td><td>";
    for (size_t k = 0; k < fighter.Attacks.size(); ++k) {
        if (k > 0)
            html += ", ";
        if (links)
            html += "<a href=\"fight:throw/" + number + "/" + std::to_string(k) + "\">" +
                    Escaped(fighter.Attacks[k]) + "</a>";
        else
            html += Escaped(fighter.Attacks[k]);
    }
    html += "</td><td>";
    for (size_t m = 0; m < fighter.Marks.size(); ++m) {
        const TFightMark& mark = fighter.Marks[m];
        html += (m > 0 ? "; " : "") + Escaped(mark.Text);
        if (mark.RoundsLeft > 0)
            html += " (" + std::to_string(mark.RoundsLeft) + " р.)"_cp;
    }
    html += "</td></tr>\n";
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
    return {};
}

std::string FightHtml(const TFight& fight, bool links) {
    std::string html = "<html><head><title>Бой</title></head><body>\n<h3>"_cp +
                       Escaped(FightRoundText(fight.Round())) + "</h3>\n";
    for (const TFightSide side : {TFightSide::Party, TFightSide::Foes}) {
        html += "<h4>" + Escaped(FightSideName(side)) + "</h4>\n";
        html +=
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n<tr><th align=\"left\">"
            "Боец</th><th>Жизнь</th><th>КД</th><th>ПБ</th><th>Мораль</th><th align=\"left\">Атаки</th>"
            "<th align=\"left\">Метки</th></tr>\n"_cp;
        bool any = false;
        for (int32_t i = 0; i < static_cast<int32_t>(fight.Fighters().size()); ++i)
            if (fight.Fighters()[static_cast<size_t>(i)].Side == side) {
                AppendFighter(html, fight, i, links);
                any = true;
            }
        if (!any)
            html += "<tr><td colspan=\"7\"><i>никого</i></td></tr>\n"_cp;
        html += "</table>\n";
    }
    return html + "</body></html>\n";
}

} // namespace ovr
