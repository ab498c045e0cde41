// The content markup: plain text with a few tags, paragraphs ended by <br>, indentation by
// leading blanks. Converted to DIV paragraphs by TGameInfo::ConvertText.
#include "core/content/GameInfo.h"
#include "core/content/TableInfo.h"

#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace ovr {
namespace {

// Columns of leading blanks (1) and tabs (4), held at the 32-bit limit; the cursor moves past
// them, never beyond the end of the converted text.
int32_t MeasureIndent(const char*& cursor, const char* end) {
    int64_t columns = 0;
    for (; cursor < end; ++cursor) {
        if (*cursor == ' ')
            columns += 1;
        else if (*cursor == '\t')
            columns += 4;
        else
            break;
    }
    return static_cast<int32_t>(std::min<int64_t>(columns, INT32_MAX));
}

void SkipLineBreaks(const char*& cursor, const char* end) {
    while (cursor < end && IsLineBreak(*cursor))
        ++cursor;
}

void SkipBlanks(const char*& cursor, const char* end) {
    while (cursor < end && IsBlank(*cursor))
        ++cursor;
}

// The characters the converter stops at; everything else is copied as it stands.
constexpr auto kMarkupStops = [] {
    std::array<bool, 256> stops{};
    for (const unsigned char c : {'<', '>', '\n', '\0'})
        stops[c] = true;
    return stops;
}();

bool IsMarkupStop(char c) {
    return kMarkupStops[static_cast<unsigned char>(c)];
}

// The paragraph buffers are kept on each thread the way TPooledString keeps strings: a paragraph
// grows in small steps, and growing anew for every text would reallocate it again and again.
class TPooledParagraph {
public:
    explicit TPooledParagraph(TStringAccumulator& paragraph) : paragraph_(paragraph) {
        std::vector<TBuffer>& free = tFree.buffers;
        if (free.empty())
            return;
        std::free(paragraph_.Data);
        paragraph_.Data = free.back().data;
        paragraph_.Capacity = free.back().capacity;
        paragraph_.Length = 0;
        free.pop_back();
    }
    ~TPooledParagraph() {
        if (!paragraph_.Data || paragraph_.Capacity > kLargestKept)
            return;
        tFree.buffers.push_back({paragraph_.Data, paragraph_.Capacity});
        paragraph_.Data = nullptr;
        paragraph_.Capacity = 0;
        paragraph_.Length = 0;
    }
    TPooledParagraph(const TPooledParagraph&) = delete;
    TPooledParagraph& operator=(const TPooledParagraph&) = delete;

private:
    static constexpr int64_t kLargestKept = int64_t{16} << 20;
    struct TBuffer {
        char* data;
        int64_t capacity;
    };
    struct TFreeBuffers {
        std::vector<TBuffer> buffers;
        ~TFreeBuffers() {
            for (const TBuffer& buffer : buffers)
                std::free(buffer.data);
        }
    };
    static thread_local TFreeBuffers tFree;
    TStringAccumulator& paragraph_;
};
thread_local TPooledParagraph::TFreeBuffers TPooledParagraph::tFree;

// What converting a table logs and reports to its record, in order.
struct TTableReport {
    bool IsError = false; // reported to the record, not logged
    std::string Text;
};

// While one lives on a thread, the lines logged there and the errors reported to its record are
// added to its list.
class TTableReportRecorder {
public:
    TTableReportRecorder(const TGameInfo& record, std::vector<TTableReport>& reports)
        : record_(record), reports_(reports), outer_(tInnermost) {
        tInnermost = this;
    }
    ~TTableReportRecorder() { tInnermost = outer_; }
    TTableReportRecorder(const TTableReportRecorder&) = delete;
    TTableReportRecorder& operator=(const TTableReportRecorder&) = delete;

    static void Add(const TGameInfo* record, const std::string& text) {
        for (TTableReportRecorder* recorder = tInnermost; recorder; recorder = recorder->outer_)
            if (!record || record == &recorder->record_)
                recorder->reports_.push_back({record != nullptr, text});
    }

private:
    static thread_local TTableReportRecorder* tInnermost;
    const TGameInfo& record_;
    std::vector<TTableReport>& reports_;
    TTableReportRecorder* outer_;
};
thread_local TTableReportRecorder* TTableReportRecorder::tInnermost = nullptr;

// A table placed straight into a record: its HTML and what its conversion logged and reported,
// repeated for every record that places it.
struct TConvertedTable : TSharedFileCache::TDerived {
    std::string Html;
    std::vector<TTableReport> Reports;
    int64_t AddedBytes = 0; // to the record's account of table HTML, the nested tables' included
};

void AppendNumber(std::string& out, int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Whether the text from `text` on, up to `end`, starts with the prefix (of two characters or
// more). Compared in place: the prefixes are a few characters long.
bool StartsWith(const char* text, const char* end, std::string_view prefix) {
    // The first two characters rule out nearly every other tag at once; the second is there to
    // read, the text being zero-terminated.
    if (text[0] != prefix[0] || text[1] != prefix[1] || static_cast<size_t>(end - text) < prefix.size())
        return false;
    for (size_t i = 2; i < prefix.size(); ++i)
        if (text[i] != prefix[i])
            return false;
    return true;
}

struct FixedTag {
    std::string_view text;
    std::string_view html;
};
constexpr FixedTag kOpeners[] = {{"b>", "<b>"}, {"u>", "<u>"}, {"i>", "<i>"}};
constexpr FixedTag kClosers[] = {
    {"/b>", "</b>"},     {"/u>", "</u>"},    {"/i>", "</i>"},   {"/page>", "</a>"},
    {"/spell>", "</a>"}, {"/char>", "</a>"}, {"/doc>", "</a>"}, {"/creature>", "</a>"},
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

// The fixed tag of the list that `tag` starts with, appended as its HTML.
template <size_t N> bool AppendFixedTag(TParseTagData& data, const char* tag, const FixedTag (&tags)[N]) {
    for (const FixedTag& fixed : tags) {
        if (StartsWith(tag, data.End, fixed.text)) {
            data.Paragraph.AppendString(fixed.html);
            data.Cursor = tag + fixed.text.size();
            return true;
        }
    }
    return false;
}

// <br>: the paragraph ends; the next one's indent is measured after the line breaks.
bool ParseBreak(TParseTagData& data, const char* tag) {
    if (!StartsWith(tag, data.End, "br>"))
        return false;
    data.Paragraph.TrimEnd();
    data.Cursor = tag + 3;
    SkipLineBreaks(data.Cursor, data.End);
    AppendParagraph(data.Output, data.Paragraph.View(), data.FirstIndent, data.Indent);
    data.Indent = -1;
    data.FirstIndent = MeasureIndent(data.Cursor, data.End);
    SkipBlanks(data.Cursor, data.End);
    data.Paragraph.Length = 0;
    return true;
}

bool AppendLink(TParseTagData& data, const char* tag) {
    for (const LinkTag& link : kLinks) {
        if (!StartsWith(tag, data.End, link.opener))
            continue;
        const char* argument = tag + link.opener.size();
        const char* close = FindTagClose(data, argument);
        if (!close)
            return false;
        data.Paragraph.AppendString("<a href=\"");
        data.Paragraph.AppendString(link.scheme);
        AppendHexEncoded(data.Paragraph, TrimmedView(std::string_view(argument, close - argument)));
        data.Paragraph.AppendString("\">");
        data.Cursor = close + 1;
        return true;
    }
    return false;
}

} // namespace

std::string TGameInfo::ConvertText(const std::string& text) {
    // Trailing blanks and control characters are left out by ending the walk before them.
    const char* end = text.c_str() + text.size();
    while (end > text.c_str() && static_cast<unsigned char>(end[-1]) <= 32)
        --end;
    if (end == text.c_str())
        return {};
    TParseTagData data;
    const TPooledString pooled(data.Output);
    const TPooledParagraph pooledParagraph(data.Paragraph);
    data.Output.reserve(text.size() + text.size() / 4 + 64);
    data.Cursor = text.c_str();
    data.End = end;
    data.FirstIndent = MeasureIndent(data.Cursor, end);
    data.Indent = -1;
    while (data.Cursor < end) {
        // The walk needs no bound: past `end` come only blanks and control characters up to the
        // terminating zero, which stops it.
        const char* plain = data.Cursor;
        while (!IsMarkupStop(*plain))
            ++plain;
        plain = std::min(plain, end);
        data.Paragraph.AppendString(std::string_view(data.Cursor, static_cast<size_t>(plain - data.Cursor)));
        data.Cursor = plain;
        if (plain == end || *plain == '\0')
            break;
        if (*plain == '\n') {
            data.Paragraph.AppendChar(' ');
            ++data.Cursor;
            if (data.Indent == -1)
                data.Indent = MeasureIndent(data.Cursor, end);
        } else if (*plain == '>') {
            data.Paragraph.AppendString("&gt;");
            ++data.Cursor;
        } else if (!ParseTag(data)) {
            data.Paragraph.AppendString("&lt;");
            ++data.Cursor;
        }
    }
    AppendParagraph(data.Output, data.Paragraph.View(), data.FirstIndent, data.Indent);
    // The pooled buffer stays with the thread; the result gets a copy of exactly its size.
    return std::string(data.Output);
}

bool TGameInfo::ParseTag(TParseTagData& data) {
    // No tag is the start of another, so only those that begin with the tag's first character
    // need a look.
    const char* tag = data.Cursor + 1;
    switch (*tag) {
    case 'b':
        return AppendFixedTag(data, tag, kOpeners) || ParseBreak(data, tag);
    case 'u':
    case 'i':
        return AppendFixedTag(data, tag, kOpeners);
    case '/':
        return AppendFixedTag(data, tag, kClosers);
    case 'c':
        return (StartsWith(tag, data.End, "color=") && AppendFixedTag(data, tag + 6, kColours)) ||
               AppendLink(data, tag);
    case 't':
        return StartsWith(tag, data.End, "table=") && PlaceTableTag(data, tag + 6);
    case 'p':
    case 's':
    case 'd':
        return AppendLink(data, tag);
    default:
        return false;
    }
}

bool TGameInfo::PlaceTableTag(TParseTagData& data, const char* name) {
    const char* close = FindTagClose(data, name);
    if (!close)
        return false;
    data.Paragraph.AppendString(MakeTableHtml(ResolvePath(Dir, Trim(std::string_view(name, close - name)))));
    data.Cursor = close + 1;
    return true;
}

std::string TGameInfo::MakeTableHtml(const std::string& path) {
    std::string identity = SharedFileIdentity(path);
    int depth = 0;
    for (const TGameInfo* outer = this; outer;) {
        const auto* table = dynamic_cast<const TTableInfo*>(outer);
        if (!table)
            break;
        if (table->SourceIdentity == identity) {
            LogSourceError("Can't insert table '" + path + "': the table contains itself");
            return {};
        }
        ++depth;
        outer = table->Owner;
    }
    if (depth >= kMaxTableDepth) {
        LogSourceError("Can't insert table '" + path + "': tables are nested too deeply");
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
        LogSourceError("Can't insert table '" + path + "': the text is too long");
        return {};
    }
    // Tables placing tables read the same few files again and again: read each once.
    std::optional<TSharedFileCache> sharedFiles;
    if (!TSharedFileCache::Active())
        sharedFiles.emplace();
    try {
        if (depth == 0)
            return PlaceSharedTable(path, std::move(identity));
        return ConvertTable(path, std::move(identity), *record);
    } catch (const EFileOpenError& error) {
        if (!record->SkipsUnreadableTables())
            throw;
        LogSourceError("Can't insert table '" + path + "': " + error.what());
        return {};
    }
}

std::string TGameInfo::PlaceSharedTable(const std::string& path, std::string identity) {
    const std::string key = "converted table:" + path;
    const auto* converted = static_cast<const TConvertedTable*>(TSharedFileCache::FindDerived(key));
    // Placed where it fits as a whole, the table comes out as its first conversion did.
    if (converted && converted->AddedBytes < kMaxRecordText - tableBytes_) {
        for (const TTableReport& report : converted->Reports) {
            if (report.IsError)
                ReportError(*this, report.Text);
            else
                LogSourceError(report.Text);
        }
        tableBytes_ += converted->AddedBytes;
        return converted->Html;
    }
    auto conversion = std::make_unique<TConvertedTable>();
    const int64_t bytesBefore = tableBytes_;
    {
        const TTableReportRecorder recorder(*this, conversion->Reports);
        conversion->Html = ConvertTable(path, std::move(identity), *this);
    }
    conversion->AddedBytes = tableBytes_ - bytesBefore;
    // A table cut short by the record's length is not what another record would get.
    if (tableBytes_ >= kMaxRecordText)
        return std::move(conversion->Html);
    std::string html = conversion->Html;
    TSharedFileCache::KeepDerived(key, std::move(conversion));
    return html;
}

std::string TGameInfo::ConvertTable(const std::string& path, std::string identity, TGameInfo& record) {
    const auto table = std::make_unique<TTableInfo>(this);
    table->SourceIdentity = std::move(identity);
    table->LoadFromFile(path);
    const int64_t nestedBefore = record.tableBytes_;
    std::string html = table->MakeHtml(table->Dir);
    // The tables inside this one have counted their own HTML already.
    const int64_t nested = record.tableBytes_ - nestedBefore;
    record.tableBytes_ += std::max<int64_t>(static_cast<int64_t>(html.size()) - nested, 0);
    return html;
}

void TGameInfo::LogSourceError(const std::string& line) {
    Log(line);
    TTableReportRecorder::Add(nullptr, line);
}

void TGameInfo::ReportError(TGameInfo& record, const std::string& message) {
    record.AddError(message);
    TTableReportRecorder::Add(&record, message);
}

const char* FindTagClose(TParseTagData& data, const char* from) {
    if (data.ScannedFrom && from >= data.ScannedFrom && (!data.NextClose || from <= data.NextClose))
        return data.NextClose;
    data.ScannedFrom = from;
    data.NextClose = std::strchr(from, '>');
    return data.NextClose;
}

void AppendParagraph(std::string& html, std::string_view text, int32_t firstIndent, int32_t indent) {
    if (firstIndent < 0)
        firstIndent = 0;
    if (indent < 0)
        indent = firstIndent;
    if (firstIndent == 0 && indent == 0) {
        html += "<DIV>";
    } else {
        // Eight pixels a column, worked out in 64 bits: an indent read from content can be huge.
        html += "<DIV style=\"padding-left: ";
        AppendNumber(html, int64_t{indent} * 8);
        html += "px; text-indent: ";
        AppendNumber(html, (int64_t{firstIndent} - indent) * 8);
        html += "px\">";
    }
    html += text;
    html += "</DIV>";
}

std::string MakeParagraph(std::string_view text, int32_t firstIndent, int32_t indent) {
    std::string html;
    html.reserve(text.size() + 64);
    AppendParagraph(html, text, firstIndent, indent);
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
