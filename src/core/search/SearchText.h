#pragma once
// Text as the search sees it: pages and markup reduced to plain 1251 text, letters folded so that
// case and "ё"/"е" do not matter, and words split off. Folding keeps every byte in its place, so a
// position found in folded text is the same position in the plain text.
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

// Lower case for ASCII and Cyrillic letters, with "Ё" and "ё" both becoming "е".
char FoldChar(char c);
std::string FoldText(std::string_view text);

// Letters (ASCII, Cyrillic, Ё/ё) and digits: what words are made of.
bool IsWordChar(char c);

// The words of a text in order (views into it).
std::vector<std::string_view> SplitWords(std::string_view text);

// The readable text of an HTML page, a generated card or content markup: tags dropped (block tags
// and line breaks leave a space, so words on both sides stay apart), the head, style sheets and
// scripts left out, character entities decoded, white space collapsed to single spaces and the
// ends trimmed.
std::string PlainText(std::string_view html);

// A short piece of plain text around a hit, cut at word boundaries, with "…" where text was cut
// away. HitStart and HitLength place the hit inside Text (HitLength 0: no hit to mark).
struct TExcerpt {
    std::string Text;
    size_t HitStart = 0;
    size_t HitLength = 0;
};
// `hitStart`/`hitLength` place the hit in `text`; a hit of length 0 gives the text's beginning.
TExcerpt MakeExcerpt(std::string_view text, size_t hitStart, size_t hitLength);

} // namespace ovr
