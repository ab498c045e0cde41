/*
 * Turns the game-text tags of room and item markup into HTML. ParseTag offers each tag to the
 * content parser first, and only then to ParseGameTextTag. That method tries the picture, hidden,
 * note and include tags in turn, then the fixed tags. A tag it handles appends its HTML to the
 * paragraph and moves the cursor past the tag's '>'. Names from note tags and from named hidden
 * tags go to NoteReference.
 */
#include "core/modules/GameTextInfo.h"

#include "core/modules/ModuleTools.h"

#include <cstring>

namespace ovr {
namespace {

// strncmp stops at the first mismatch, including the text's terminating zero, so a text shorter
// than the prefix simply does not match.
bool StartsWith(const char* text, std::string_view prefix) {
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

struct FixedGameTag {
    std::string_view text;
    std::string_view html;
};
constexpr FixedGameTag kFixedGameTags[] = {
    {"if>", "<SPAN style=\"font-weight: bold; color: green;\">"},
    {"/if>", "</SPAN>"},
    {"/hidden>", "</SPAN>"},
};

} // namespace

// Does nothing at this level; a class that overrides it receives the names.
void TGameTextInfo::NoteReference(const std::string&) {}

const char* TGameTextInfo::FindTagEnd(TParseTagData& data, const char* from) {
    return FindTagClose(data, from);
}

bool TGameTextInfo::ParseTag(TParseTagData& data) {
    // Content tags take precedence: a tag the base handles never reaches the game-text checks.
    return TGameInfo::ParseTag(data) || ParseGameTextTag(data);
}

bool TGameTextInfo::ParseGameTextTag(TParseTagData& data) {
    // The tag name starts just after the cursor's character: with the cursor on the "<" of
    // "<img=a.png>", tag reads "img=a.png>".
    const char* tag = data.Cursor + 1;
    if (StartsWith(tag, "img=")) {
        const char* value = tag + 4;
        if (const char* end = FindTagEnd(data, value)) {
            // The value is appended directly after Dir, so Dir "rooms/" and "<img=a.png>" give
            // SRC="rooms/a.png".
            data.Paragraph.AppendString("<IMG style=\"float: right;\" SRC=\"");
            data.Paragraph.AppendString(Dir);
            data.Paragraph.AppendString(std::string_view(value, end - value));
            data.Paragraph.AppendString("\">");
            data.Cursor = end + 1;
            return true;
        }
    }
    if (StartsWith(tag, "hidden")) {
        const char* after = tag + 6;
        // "<hidden>" ends at once and "<hidden=name>" ends at the next '>'. Any other
        // continuation, such as "<hiddenx>", is left to the checks that follow.
        const char* end = *after == '>' ? after : (*after == '=' ? FindTagEnd(data, after) : nullptr);
        if (end) {
            data.Paragraph.AppendString("<SPAN style=\"color: red;\">");
            data.Cursor = end + 1;
            // end lies beyond after only in the "=" form. The name is trimmed, and an empty one is
            // not reported.
            if (end > after) {
                const std::string name = Trim(std::string_view(after + 1, end - after - 1));
                if (!name.empty())
                    NoteReference(name);
            }
            return true;
        }
    }
    if (StartsWith(tag, "note=")) {
        const char* value = tag + 5;
        // A note tag writes nothing into the paragraph. It is consumed whether or not its name is
        // a valid identifier.
        if (const char* end = FindTagEnd(data, value)) {
            data.Cursor = end + 1;
            const std::string name = Trim(std::string_view(value, end - value));
            if (IsValidIdent(name))
                NoteReference(name);
            else
                AddError("Wrong note link in room: '" + Name + "'");
            return true;
        }
    }
    if (StartsWith(tag, "inc=")) {
        const char* value = tag + 4;
        if (const char* end = FindTagEnd(data, value)) {
            const std::string_view name(value, end - value);
            // The include stays in the output as an "<INC=name>" marker. It is written even when
            // the name is invalid and an error is added.
            data.Paragraph.AppendString("<INC=");
            data.Paragraph.AppendString(name);
            data.Paragraph.AppendString(">");
            data.Cursor = end + 1;
            if (!IsValidIdent(name))
                AddError("Wrong include link in room: '" + Name + "'");
            return true;
        }
    }
    for (const FixedGameTag& fixed : kFixedGameTags) {
        if (StartsWith(tag, fixed.text)) {
            data.Paragraph.AppendString(fixed.html);
            // Each fixed text ends with '>', so the cursor lands just past the tag.
            data.Cursor = tag + fixed.text.size();
            return true;
        }
    }
    // Not a game-text tag: the caller sees the tag as not handled.
    return false;
}

} // namespace ovr
