#pragma once
// The fight as a page: the round, then each side's fighters with their life, numbers, attacks and
// marks. Shown beside the fighter list and printed. Texts are Windows-1251.
#include "core/combat/Fight.h"

#include <string>
#include <vector>

namespace ovr {

// Links of the page: "fight:card/N" opens fighter N's creature card, "fight:throw/N/K" throws
// fighter N's attack K. Without `links` the page has none (printing).
std::string FightHtml(const TFight& fight, bool links);

// The same page in parts: its head, each block (the round, the order, a side's heading, a
// fighter's paragraph, "никого") and its end; FightHtml is their concatenation.
struct TFightHtmlParts {
    std::string Head;
    std::vector<std::string> Blocks;
    std::string End;
};
TFightHtmlParts FightHtmlParts(const TFight& fight, bool links);

// The state a fighter is in, as the list and the page write it: "без сознания", "мёртв",
// "выбыл" or empty while standing.
std::string FighterStateText(const TFighter& fighter);

} // namespace ovr
