/*
 * Rewrites a page's HTML, held as 1251 bytes, into the form used for display, in one pass over the
 * text. MakeDisplayHtml copies text runs, comments and tags in order. CopyTag rewrites colour
 * attributes, the padding in div and p style attributes, and stylesheet link types. Style element
 * content goes through MakeDisplayCss, and AppendText wraps dice expressions in links. TTextState
 * carries three things across runs (whether the text is inside a link, whether it is inside a
 * skipped element, and the last text byte), so that PassTag and TextCharAfter can tell when an
 * expression is part of a longer word.
 */
#include "gui/ui/HtmlCompat.h"

#include "core/content/DiceLog.h"
#include "core/text/Cp1251.h"
#include "core/text/TextTools.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace ovr {

namespace {

// Starts true and is read by AppendText on every run; SetDiceLinksShown changes it for all later
// calls.
bool DiceLinksShown = true;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Each byte is lowered by std::tolower; the result is only compared with ASCII names and keywords.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// "FF0000" -> "#FF0000", "0" -> "#000000"; anything else unchanged.
std::string DisplayColour(std::string_view value) {
    // Up to six hex digits left after trimming are padded on the left, so "F00" gives "#000F00". A
    // value already carrying '#', or holding any non-hex character, is returned as written and
    // untrimmed.
    const std::string trimmed = Trim(value);
    if (trimmed.empty() || trimmed.size() > 6)
        return std::string(value);
    for (char c : trimmed) {
        if (!IsHexDigit(c))
            return std::string(value);
    }
    return "#" + std::string(6 - trimmed.size(), '0') + trimmed;
}

// One "name: value" piece of a declaration list; Dropped marks a padding folded into its margin,
// which is then left out of the rebuilt list.
struct TDeclaration {
    std::string Name; // lower case, trimmed
    std::string Text; // as written
    bool Dropped = false;
};

// "12px" -> 12; false for anything that is not a plain pixel length.
bool PixelValue(std::string_view value, long& pixels) {
    // " 12PX " gives 12 and "-3px" gives -3. "px", "1.5px" and "12 px" give false, because strtol
    // must consume everything before the unit.
    std::string text = Lower(Trim(value));
    if (text.size() < 3 || text.compare(text.size() - 2, 2, "px") != 0)
        return false;
    text.resize(text.size() - 2);
    char* end = nullptr;
    pixels = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end != nullptr && *end == '\0';
}

std::string DeclarationValue(const std::string& text) {
    // Returns the trimmed text after the first colon, or an empty text when there is no colon.
    const size_t colon = text.find(':');
    return colon == std::string::npos ? std::string() : Trim(std::string_view(text).substr(colon + 1));
}

// Padding of a block becomes margin: renamed when there is no margin on that side, added to a
// pixel margin when both are pixel lengths, left alone otherwise.
std::string PaddingToMargin(std::string_view declarations) {
    // Splitting runs while start <= size, so a trailing ';' yields an empty last piece and the ';'
    // comes back when the list is joined. An empty input gives one empty piece.
    std::vector<TDeclaration> list;
    size_t start = 0;
    while (start <= declarations.size()) {
        size_t end = declarations.find(';', start);
        if (end == std::string_view::npos)
            end = declarations.size();
        const std::string piece(declarations.substr(start, end - start));
        const size_t colon = piece.find(':');
        TDeclaration declaration;
        declaration.Name = colon == std::string::npos ? std::string() : Lower(Trim(piece.substr(0, colon)));
        declaration.Text = piece;
        list.push_back(std::move(declaration));
        start = end + 1;
    }
    bool changed = false;
    // Declarations are handled in order, and a renamed padding counts as a margin for later ones,
    // so "padding:2px;padding:3px" becomes "margin:5px".
    for (TDeclaration& padding : list) {
        // Any name that starts with "padding" qualifies; the rest of the name, "" or "-left" for
        // example, picks the margin for the same side.
        if (padding.Name.rfind("padding", 0) != 0)
            continue;
        const std::string side = padding.Name.substr(7); // "", "-left", ...
        const std::string marginName = "margin" + side;
        TDeclaration* margin = nullptr;
        // When the same margin is written more than once, the last one that is not dropped wins.
        for (TDeclaration& other : list) {
            if (other.Name == marginName && !other.Dropped)
                margin = &other;
        }
        if (margin == nullptr) {
            // Only the first word of the text is replaced, keeping its spacing and value: "
            // padding-left: 1em" becomes " margin-left: 1em".
            const size_t nameStart = padding.Text.find_first_not_of(" \t\r\n");
            padding.Text.replace(nameStart, std::string_view("padding").size(), "margin");
            padding.Name = marginName;
            changed = true;
            continue;
        }
        long paddingPixels = 0;
        long marginPixels = 0;
        // "padding: 4px; margin: 2px" ends as " margin: 6px". If either value is not a plain pixel
        // length, both declarations stay as written.
        if (PixelValue(DeclarationValue(padding.Text), paddingPixels) &&
            PixelValue(DeclarationValue(margin->Text), marginPixels)) {
            const size_t valueStart = margin->Text.find_first_not_of(" \t\r\n", margin->Text.find(':') + 1);
            const size_t valueEnd = margin->Text.find_last_not_of(" \t\r\n") + 1;
            margin->Text.replace(valueStart, valueEnd - valueStart,
                                 std::to_string(SaturatingAdd(paddingPixels, marginPixels)) + "px");
            padding.Dropped = true;
            changed = true;
        }
    }
    if (!changed)
        return std::string(declarations);
    std::string result;
    bool first = true;
    for (const TDeclaration& declaration : list) {
        if (declaration.Dropped)
            continue;
        if (!first)
            result += ';';
        result += declaration.Text;
        first = false;
    }
    return result;
}

// `word` must already be lower case, because only the text side is lowered; a word that would run
// past the end fails.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
    if (at + word.size() > text.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i])
            return false;
    }
    return true;
}

bool SelectorStylesTableCells(std::string_view selector) {
    const std::string lower = Lower(selector);
    size_t pos = 0;
    while (pos < lower.size()) {
        // A word starts at a letter that does not follow a name character, '.' or '#', so class
        // and id names are passed over. "div.td" and "#table" give false, "tr > td" gives true,
        // and "table-x" is read as one word and gives false.
        if (std::isalpha(static_cast<unsigned char>(lower[pos])) &&
            (pos == 0 ||
             !(std::isalnum(static_cast<unsigned char>(lower[pos - 1])) || lower[pos - 1] == '-' ||
               lower[pos - 1] == '_' || lower[pos - 1] == '.' || lower[pos - 1] == '#'))) {
            size_t end = pos;
            while (end < lower.size() &&
                   (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-'))
                ++end;
            const std::string word = lower.substr(pos, end - pos);
            if (word == "td" || word == "th" || word == "table")
                return true;
            pos = end;
        } else {
            ++pos;
        }
    }
    return false;
}

// One tag from '<' on; appends the rewritten tag and returns the position after it.
size_t CopyTag(std::string_view html, size_t start, std::string& out, std::string& tagName) {
    // A closing tag's name keeps a leading '/', so "</DIV>" yields "/div" and is not treated as a
    // block.
    size_t pos = start + 1;
    const bool closing = pos < html.size() && html[pos] == '/';
    if (closing)
        ++pos;
    const size_t nameStart = pos;
    while (pos < html.size() && (std::isalnum(static_cast<unsigned char>(html[pos])) || html[pos] == '-'))
        ++pos;
    tagName = (closing ? "/" : "") + Lower(html.substr(nameStart, pos - nameStart));
    const bool block = tagName == "div" || tagName == "p";
    bool styleSheetLink = false;
    bool hasType = false;
    // The tag name is copied as written; it is lowered only in tagName.
    out.append(html.substr(start, pos - start));
    while (pos < html.size() && html[pos] != '>') {
        // A "/>" ends the attributes; its slash and '>' are copied after the loop.
        if (html[pos] == '/' && pos + 1 < html.size() && html[pos + 1] == '>')
            break;
        // Blanks and stray slashes are copied one at a time.
        if (IsSpace(html[pos]) || html[pos] == '/') {
            out += html[pos++];
            continue;
        }
        const size_t attrStart = pos;
        while (pos < html.size() && !IsSpace(html[pos]) && html[pos] != '=' && html[pos] != '>')
            ++pos;
        const std::string name = Lower(html.substr(attrStart, pos - attrStart));
        out.append(html.substr(attrStart, pos - attrStart));
        size_t look = pos;
        while (look < html.size() && IsSpace(html[look]))
            ++look;
        // An attribute without '=' is copied by name only, and scanning goes on.
        if (look >= html.size() || html[look] != '=')
            continue;
        out.append(html.substr(pos, look + 1 - pos));
        pos = look + 1;
        while (pos < html.size() && IsSpace(html[pos]))
            out += html[pos++];
        char quote = 0;
        if (pos < html.size() && (html[pos] == '"' || html[pos] == '\''))
            quote = html[pos++];
        const size_t valueStart = pos;
        if (quote != 0) {
            while (pos < html.size() && html[pos] != quote)
                ++pos;
        } else {
            while (pos < html.size() && !IsSpace(html[pos]) && html[pos] != '>')
                ++pos;
        }
        const std::string_view value = html.substr(valueStart, pos - valueStart);
        // A quoted value with no closing quote runs to the end of the input and is copied
        // unchanged, with no closing quote added.
        const bool complete = quote == 0 || pos < html.size();
        std::string shown(value);
        if (!complete) {
            // an unterminated value is left as written
        } else if (name == "color" || name == "bgcolor") {
            shown = DisplayColour(value);
        } else if (name == "style" && block) {
            shown = PaddingToMargin(value);
        } else if (name == "rel" && tagName == "link") {
            // A stylesheet link with no type attribute gets type="text/css"; a type other than
            // text/css is kept as written.
            styleSheetLink = Lower(Trim(value)) == "stylesheet";
        } else if (name == "type" && tagName == "link") {
            hasType = true;
            if (Lower(Trim(value)) == "text/css")
                shown = "text/css"; // the renderer takes a style sheet only with this exact type
        }
        if (quote != 0)
            out += quote;
        out += shown;
        if (quote != 0 && pos < html.size()) {
            out += quote;
            ++pos;
        }
    }
    // The type is added only to a tag whose '>' was found, and it goes before a closing "/>".
    if (styleSheetLink && !hasType && pos < html.size())
        out += " type=\"text/css\"";
    if (pos < html.size() && html[pos] == '/')
        out += html[pos++];
    if (pos < html.size())
        out += html[pos++];
    // Returns the position after '>', or the input's size when the tag never closes.
    return pos;
}

// A letter or digit of 1251 text: a dice expression next to one is part of a word.
bool IsWordChar(char c) {
    // ASCII letters and digits, every byte from 0xC0 up, and the bytes in kOtherLetters count as
    // word characters; blanks, punctuation and '<' do not.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        byte >= 0xC0)
        return true;
    constexpr std::string_view kOtherLetters = "\xA8\xB8\xAA\xBA\xB2\xB3\xAF\xBF\xA1\xA2\xA5\xB4";
    return kOtherLetters.find(c) != std::string_view::npos;
}

// Tags that a word goes on across ("2<b>к6</b>" is one word): text on both sides of them joins.
bool JoinsText(std::string_view tagName) {
    // The closing form of an inline tag joins text just as the opening form does.
    if (!tagName.empty() && tagName[0] == '/')
        tagName.remove_prefix(1);
    static constexpr std::string_view kInline[] = {"b",    "i",     "u",   "s",   "em",  "strong", "font",
                                                   "span", "small", "big", "sub", "sup", "strike", "tt"};
    for (std::string_view name : kInline) {
        if (tagName == name)
            return true;
    }
    return false;
}

std::string TagNameAt(std::string_view html, size_t open) {
    // Unlike in CopyTag, the name here is read from letters and digits only.
    size_t pos = open + 1;
    const bool closing = pos < html.size() && html[pos] == '/';
    if (closing)
        ++pos;
    const size_t nameStart = pos;
    while (pos < html.size() && std::isalnum(static_cast<unsigned char>(html[pos])))
        ++pos;
    return (closing ? "/" : "") + Lower(html.substr(nameStart, pos - nameStart));
}

// The first character of text after `pos`, past tags that join text; a blank when a tag that
// parts words (or the page's end) comes first.
char TextCharAfter(std::string_view html, size_t pos) {
    // After "к6" in "2<b>к6</b>x", the next text character is 'x'; with "<br>" in place of "</b>"
    // it is a blank.
    while (pos < html.size() && html[pos] == '<') {
        if (!JoinsText(TagNameAt(html, pos)))
            return ' ';
        // A tag with no '>' counts as one that parts words.
        const size_t close = html.find('>', pos);
        if (close == std::string_view::npos)
            return ' ';
        pos = close + 1;
    }
    return pos < html.size() ? html[pos] : ' ';
}

// The entity "&...;" that ends just before `pos` is a numeric one ("&#50;"): it stands for a
// character that may be a digit or a letter.
bool AfterNumericEntity(std::string_view text, size_t pos) {
    // For a match at position 5 of "&#50;d6", the byte before is ';' and the '&' at 0 opens "&#"
    // whose first ';' is at 4, so the result is true. An '&' with a blank before its ';' is not
    // taken as an entity.
    if (pos == 0 || text[pos - 1] != ';')
        return false;
    const size_t amp = text.rfind('&', pos - 1);
    return amp != std::string_view::npos && amp + 1 < pos && text[amp + 1] == '#' &&
           text.find_first_of(" ;", amp) == pos - 1;
}

// Where the text between two tags is, for the dice links.
struct TTextState {
    bool InLink = false;    // inside <a>...</a>
    bool InSkipped = false; // inside the title, a script or a text area
    char Before = ' ';      // the last character of text, across tags that join text
};

// Appends a run of text (between tags, entities as written), its dice expressions made links.
// `html` and `end`: what follows the run, for a word that goes on after it.
void AppendText(std::string_view text, std::string_view html, size_t end, TTextState& state,
                std::string& out) {
    if (text.empty())
        return;
    // Before is taken from the previous run and updated to this run's last byte even when no links
    // are made, so a word carries on across skipped text and joining tags.
    const char before = state.Before;
    state.Before = text.back();
    if (!DiceLinksShown || state.InLink || state.InSkipped) {
        out.append(text);
        return;
    }
    size_t copied = 0;
    // Matches are taken in the order FindDiceExpressions returns them, and the text between them
    // is copied as is.
    for (const TDiceMatch& match : FindDiceExpressions(text)) {
        const size_t matchEnd = match.Pos + match.Length;
        // A match at the run's start is skipped when the earlier text ended in a word character. A
        // match at the run's end is skipped when the text after the following joining tags starts
        // with one. Any match right after a numeric entity is skipped too.
        if ((match.Pos == 0 && IsWordChar(before)) || AfterNumericEntity(text, match.Pos) ||
            (matchEnd == text.size() && IsWordChar(TextCharAfter(html, end))))
            continue;
        out.append(text.substr(copied, match.Pos - copied));
        // The href is kDiceLinkScheme followed by DiceExpressionText of the match; the link's text
        // is the match as written.
        out += "<a class=\"";
        out += kDiceLinkClass;
        out += "\" href=\"";
        out += kDiceLinkScheme;
        out += DiceExpressionText(match.Expression);
        out += "\">";
        out.append(text.substr(match.Pos, match.Length));
        out += "</a>";
        copied = matchEnd;
    }
    out.append(text.substr(copied));
}

// Follows the tag just copied: into or out of a link or skipped text; a tag that parts words
// ends the word before it.
void PassTag(const std::string& tagName, TTextState& state) {
    // Tag names arrive lower-cased, so "<A>" opens a link too, but only the bare name "a" matches.
    if (tagName == "a")
        state.InLink = true;
    else if (tagName == "/a")
        state.InLink = false;
    else if (tagName == "title" || tagName == "script" || tagName == "textarea")
        state.InSkipped = true;
    else if (tagName == "/title" || tagName == "/script" || tagName == "/textarea")
        state.InSkipped = false;
    // Any tag that does not join text, link tags included, ends the current word.
    if (!JoinsText(tagName))
        state.Before = ' ';
}

} // namespace

void SetDiceLinksShown(bool shown) {
    DiceLinksShown = shown;
}

std::string MakeDisplayHtml(std::string_view html) {
    std::string out;
    // The extra sixteenth leaves room for the added links.
    out.reserve(html.size() + html.size() / 16);
    TTextState text;
    size_t pos = 0;
    while (pos < html.size()) {
        // Each round copies the text before the next '<', then one comment, stray '<' or tag.
        const size_t open = html.find('<', pos);
        if (open == std::string_view::npos) {
            AppendText(html.substr(pos), html, html.size(), text, out);
            break;
        }
        AppendText(html.substr(pos, open - pos), html, open, text, out);
        // A comment is copied whole, to the end of the input if it is unclosed, and its text gets
        // no links.
        if (html.compare(open, 4, "<!--") == 0) {
            const size_t close = html.find("-->", open + 4);
            const size_t end = close == std::string_view::npos ? html.size() : close + 3;
            out.append(html.substr(open, end - open));
            pos = end;
            continue;
        }
        // A '<' not followed by a letter or '/' is text: "<!DOCTYPE html>" passes as '<' and then
        // the run "!DOCTYPE html>", with Before set to '<', which is not a word character.
        const bool tagStart =
            open + 1 < html.size() &&
            (std::isalpha(static_cast<unsigned char>(html[open + 1])) || html[open + 1] == '/');
        if (!tagStart) {
            out += '<';
            text.Before = '<';
            pos = open + 1;
            continue;
        }
        std::string tagName;
        pos = CopyTag(html, open, out, tagName);
        PassTag(tagName, text);
        // The content of a style element goes through MakeDisplayCss up to the first "</style" in
        // any letter case; the closing tag itself is copied on the next round.
        if (tagName == "style") {
            size_t close = pos;
            while (close < html.size() && !StartsWithNoCase(html, close, "</style"))
                ++close;
            out += MakeDisplayCss(html.substr(pos, close - pos));
            pos = close;
        }
    }
    return out;
}

std::string MakeDisplayCss(std::string_view css) {
    std::string out;
    out.reserve(css.size() + 32);
    size_t pos = 0;
    // Whitespace, '}' and ';' are copied singly, comments and at-rule headers are copied whole,
    // and every other run is read as a selector with its block.
    while (pos < css.size()) {
        const char c = css[pos];
        if (IsSpace(c) || c == '}' || c == ';') {
            out += c;
            ++pos;
            continue;
        }
        if (css.compare(pos, 2, "/*") == 0) {
            const size_t close = css.find("*/", pos + 2);
            const size_t end = close == std::string_view::npos ? css.size() : close + 2;
            out.append(css.substr(pos, end - pos));
            pos = end;
            continue;
        }
        if (c == '@') { // an at-rule header: the rules inside its block are handled one by one
            size_t end = pos;
            while (end < css.size() && css[end] != ';' && css[end] != '{')
                ++end;
            // The ';' or '{' that ends the header is copied with it; the '}' that later closes an
            // at-rule block is copied by the single-character branch.
            end = end < css.size() ? end + 1 : end;
            out.append(css.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const size_t open = css.find('{', pos);
        // Text with no '{' after it is copied as it stands.
        if (open == std::string_view::npos) {
            out.append(css.substr(pos));
            break;
        }
        size_t close = css.find('}', open + 1);
        // An unclosed block runs to the end of the input and gets no '}' added.
        if (close == std::string_view::npos)
            close = css.size();
        const std::string_view selector = css.substr(pos, open - pos);
        const std::string_view body = css.substr(open + 1, close - open - 1);
        out.append(selector);
        out += '{';
        // "div { padding: 2px }" becomes "div { margin: 2px }", while "td { padding: 2px }" is
        // kept as it is.
        if (SelectorStylesTableCells(selector))
            out.append(body);
        else
            out += PaddingToMargin(body);
        if (close < css.size())
            out += '}';
        pos = close < css.size() ? close + 1 : close;
    }
    return out;
}

} // namespace ovr
