#pragma once
// The display pass of the HTML viewers. The rich-text renderer under the viewers reads a subset of
// HTML and CSS; this pass rewrites the few constructs of content pages it would misread, just
// before display. The pages themselves (what the core generates) stay as they are.
#include <string>
#include <string_view>

namespace ovr {

// Bare hex colours (color="FF0000", color="0") get a "#" and six digits; padding of DIV and P
// elements becomes margin (block padding is not drawn).
std::string MakeDisplayHtml(std::string_view html);

// The same for a style sheet: padding of rules that do not style table cells becomes margin.
std::string MakeDisplayCss(std::string_view css);

} // namespace ovr
