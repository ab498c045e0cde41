// The content markup: plain text with a few tags, paragraphs ended by <br>, indentation by
// leading blanks. Converted to DIV paragraphs by TGameInfo::ConvertText.
#include "GameInfo.h"
#include "TableInfo.h"

#include "text/Cp1251.h"
#include "text/FileAccess.h"
#include "text/Log.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace ovr {
namespace {

// Columns of leading blanks (1) and tabs (4), held at the 32-bit limit; the cursor moves past
// them.
int32_t MeasureIndent(const char*& cursor) {
    int64_t columns = 0;
    for (;; ++cursor) {
        if (*cursor == ' ')
            columns += 1;
        else if (*cursor == '\t')
            columns += 4;
        else
            return static_cast<int32_t>(std::min<int64_t>(columns, INT32_MAX));
    }
}

bool StartsWith(const char* text, std::string_view prefix) {
    // The first character rules out nearly every tag of the tables without a library call.
    return text[0] == prefix[0] && std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

struct FixedTag {
    std::string_view text;
    std::string_view html;
};
constexpr FixedTag kFixedTags[] = {
    {"b>", "<b>"},      {"u>", "<u>"},     {"i>", "<i>"},          {"/b>", "</b>"},
    {"/u>", "</u>"},    {"/i>", "</i>"},   {"/page>", "</a>"},     {"/spell>", "</a>"},
    {"/char>", "</a>"}, {"/doc>", "</a>"}, {"/creature>", "</a>"},
};

constexpr FixedTag kColours[] = {
    {"black>", "<font color=\"0\">"},       {"red>", "<font color=\"FF0000\">"},
    {"blue>", "<font color=\"0000FF\">"},   {"green>", "<font color=\"00FF00\">"},
    {"yellow>", "<font color=\"FFFF00\">"}, {"brown>", "<font color=\"888800\">"},
    {"grey>", "<font color=\"888888\">"},
};

struct LinkTag {
    std::string_view opener;
    std::string_view scheme;
};
constexpr LinkTag kLinks[] = {
    {"page=", "page:"}, {"spell=", "spell:"},       {"char=", "char:"},
    {"doc=", "doc:"},   {"creature=", "creature:"},
};

} // namespace

std::string TGameInfo::ConvertText(const std::string& text) {
    const std::string source = TrimRight(text);
    if (source.empty())
        return {};
    TParseTagData data;
    data.Cursor = source.c_str();
    data.FirstIndent = MeasureIndent(data.Cursor);
    data.Indent = -1;
    while (*data.Cursor) {
        const char c = *data.Cursor;
        if (c == '\n') {
            data.Paragraph.AppendChar(' ');
            ++data.Cursor;
            if (data.Indent == -1)
                data.Indent = MeasureIndent(data.Cursor);
        } else if (c == '>') {
            data.Paragraph.AppendString("&gt;");
            ++data.Cursor;
        } else if (c == '<') {
            if (!ParseTag(data)) {
                data.Paragraph.AppendString("&lt;");
                ++data.Cursor;
            }
        } else {
            data.Paragraph.AppendChar(c);
            ++data.Cursor;
        }
    }
    return data.Output + MakeParagraph(data.Paragraph.View(), data.FirstIndent, data.Indent);
}

bool TGameInfo::ParseTag(TParseTagData& data) {
    const char* tag = data.Cursor + 1;
    for (const FixedTag& fixed : kFixedTags) {
        if (StartsWith(tag, fixed.text)) {
            data.Paragraph.AppendString(fixed.html);
            data.Cursor = tag + fixed.text.size();
            return true;
        }
    }
    if (StartsWith(tag, "br>")) {
        data.Paragraph.TrimEnd();
        data.Cursor = tag + 3;
        SkipLineBreaks(data.Cursor);
        data.Output += MakeParagraph(data.Paragraph.View(), data.FirstIndent, data.Indent);
        data.Indent = -1;
        data.FirstIndent = MeasureIndent(data.Cursor);
        SkipBlanks(data.Cursor);
        data.Paragraph.Length = 0;
        return true;
    }
    if (StartsWith(tag, "color=")) {
        for (const FixedTag& colour : kColours) {
            if (StartsWith(tag + 6, colour.text)) {
                data.Paragraph.AppendString(colour.html);
                data.Cursor = tag + 6 + colour.text.size();
                return true;
            }
        }
    }
    if (StartsWith(tag, "table=")) {
        const char* close = FindTagClose(data, tag + 6);
        if (close) {
            const std::string name = Trim(std::string_view(tag + 6, close - (tag + 6)));
            data.Paragraph.AppendString(MakeTableHtml(ResolvePath(Dir, name)));
            data.Cursor = close + 1;
            return true;
        }
    }
    for (const LinkTag& link : kLinks) {
        if (!StartsWith(tag, link.opener))
            continue;
        const char* argument = tag + link.opener.size();
        const char* close = FindTagClose(data, argument);
        if (!close)
            continue;
        data.Paragraph.AppendString("<a href=\"");
        data.Paragraph.AppendString(link.scheme);
        data.Paragraph.AppendString(HexEncode(Trim(std::string_view(argument, close - argument))));
        data.Paragraph.AppendString("\">");
        data.Cursor = close + 1;
        return true;
    }
    return false;
}

std::string TGameInfo::MakeTableHtml(const std::string& path) {
    std::string identity = SharedFileIdentity(path);
    int depth = 0;
    for (const TGameInfo* outer = this; outer;) {
        const auto* table = dynamic_cast<const TTableInfo*>(outer);
        if (!table)
            break;
        if (table->SourceIdentity == identity) {
            Log("Can't insert table '" + path + "': the table contains itself");
            return {};
        }
        ++depth;
        outer = table->Owner;
    }
    if (depth >= kMaxTableDepth) {
        Log("Can't insert table '" + path + "': tables are nested too deeply");
        return {};
    }
    // The record that holds the outermost table keeps the account for all of them.
    TGameInfo* record = this;
    while (const auto* outerTable = dynamic_cast<const TTableInfo*>(record)) {
        if (!outerTable->Owner)
            break;
        record = outerTable->Owner;
    }
    if (record->tableBytes_ >= kMaxRecordText) {
        Log("Can't insert table '" + path + "': the text is too long");
        return {};
    }
    // Tables placing tables read the same few files again and again: read each once.
    std::optional<TSharedFileCache> sharedFiles;
    if (!TSharedFileCache::Active())
        sharedFiles.emplace();
    const auto table = std::make_unique<TTableInfo>(this);
    table->SourceIdentity = std::move(identity);
    table->LoadFromFile(path);
    const int64_t nestedBefore = record->tableBytes_;
    std::string html = table->MakeHtml(table->Dir);
    // The tables inside this one have counted their own HTML already.
    const int64_t nested = record->tableBytes_ - nestedBefore;
    record->tableBytes_ += std::max<int64_t>(static_cast<int64_t>(html.size()) - nested, 0);
    return html;
}

const char* FindTagClose(TParseTagData& data, const char* from) {
    if (data.ScannedFrom && from >= data.ScannedFrom && (!data.NextClose || from <= data.NextClose))
        return data.NextClose;
    data.ScannedFrom = from;
    data.NextClose = std::strchr(from, '>');
    return data.NextClose;
}

std::string MakeParagraph(std::string_view text, int32_t firstIndent, int32_t indent) {
    if (firstIndent < 0)
        firstIndent = 0;
    if (indent < 0)
        indent = firstIndent;
    std::string html;
    html.reserve(text.size() + 64);
    if (firstIndent == 0 && indent == 0) {
        html += "<DIV>";
    } else {
        // Eight pixels a column, worked out in 64 bits: an indent read from content can be huge.
        const int64_t left = int64_t{indent} * 8;
        const int64_t first = (int64_t{firstIndent} - indent) * 8;
        html += "<DIV style=\"padding-left: " + std::to_string(left) +
                "px; text-indent: " + std::to_string(first) + "px\">";
    }
    html += text;
    html += "</DIV>";
    return html;
}

std::string StripTags(std::string_view text) {
    std::string plain;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('<', pos);
        if (open == std::string_view::npos) {
            plain += text.substr(pos);
            break;
        }
        plain += text.substr(pos, open - pos);
        const size_t close = text.find('>', open);
        if (close == std::string_view::npos)
            break;
        pos = close + 1;
    }
    return plain;
}

} // namespace ovr
