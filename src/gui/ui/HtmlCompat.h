#pragma once
// The display pass of the HTML viewers. The rich-text renderer under the viewers reads a subset of
// HTML and CSS; this pass rewrites the few constructs of content pages it would misread, just
// before display. The pages themselves (what the core generates) stay as they are.
#include <string>
#include <string_view>

namespace ovr {

// Bare hex colours (color="FF0000", color="0") get a "#" and six digits; padding of DIV and P
// elements becomes margin (block padding is not drawn). Every dice expression of the page's text
// becomes a link that throws it, <a class="dicelink" href="dice:2к6+3">2К6+3</a>: never inside a
// tag, an existing link, the title, a script or a word (a word may go on across a tag like <b>).
std::string MakeDisplayHtml(std::string_view html);

// The scheme of the dice links; the expression follows in its usual form.
inline constexpr std::string_view kDiceLinkScheme = "dice:";
inline constexpr std::string_view kDiceLinkClass = "dicelink";

// Whether the display pass adds the dice links (on). Benchmarks turn it off to weigh what it costs.
void SetDiceLinksShown(bool shown);

// The same for a style sheet: padding of rules that do not style table cells becomes margin.
std::string MakeDisplayCss(std::string_view css);

} // namespace ovr
