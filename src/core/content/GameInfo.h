#pragma once
// TGameInfo: the base of every content record. A record reads itself from a file in the common
// section syntax, converts its markup to HTML and renders its page.
#include "core/text/FileAccess.h"
#include "core/text/TextTools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

// The markup converter's state while it walks one text; handed to ParseTag.
struct TParseTagData {
    const char* Cursor = nullptr; // the text ends with a zero byte
    // The end of the part that is converted: the trailing blanks and control characters from here
    // on are left out.
    const char* End = nullptr;
    int32_t FirstIndent = 0;
    int32_t Indent = -1;
    // The next '>' at or after ScannedFrom (nullptr: none up to the end). Tags ask FindTagClose,
    // so a text full of unclosed tags is searched once, not once per tag.
    const char* ScannedFrom = nullptr;
    const char* NextClose = nullptr;
    std::string Output;
    TStringAccumulator Paragraph{TStringAccumulator::TNoBuffer{}}; // ConvertText lends it a buffer
};

class TGameInfo {
public:
    TGameInfo() = default;
    virtual ~TGameInfo() = default;
    TGameInfo(const TGameInfo&) = delete;
    TGameInfo& operator=(const TGameInfo&) = delete;

    std::string Dir;   // folder of the record's file, with a trailing separator
    std::string Name;  // file name without extension: what lists and captions show
    std::string Title; // converted НАЗВАНИЕ section, falls back to the trimmed Name
    std::string Id;    // trimmed ID section

    virtual bool ParseSection(const std::string& name, const std::string& value, const std::string& body);
    virtual std::string MakeBody(const std::string& baseFolder);
    virtual std::string StyleSheet();
    virtual bool ParseTag(TParseTagData& data);
    virtual void AddError(const std::string& message);
    // Throws EFileOpenError when the file cannot be read.
    virtual void LoadFromFile(const std::string& path);
    virtual std::string MakeHtml(const std::string& baseFolder);
    virtual std::string ConvertText(const std::string& text);

    // LoadFromFile of a file a folder listing returned, opened by its listed name; `dir` is the
    // listed folder (1251, with its trailing separator).
    void LoadListedFile(const std::string& dir, const DirEntry& entry);

    // The HTML of a table file placed by a table tag; its errors go to this record.
    std::string MakeTableHtml(const std::string& path);

    // Lets go of the converted text that only the record's page shows, most of a record's memory,
    // and keeps none that a later read converts. The bestiary, spells and character classes keep
    // thousands of records whose pages are seldom shown; MakeHtml and WithText read the record's
    // file again, quietly, whenever the text is needed. Kinds that cannot be read again keep their
    // text.
    void ReleaseText();
    bool TextReleased() const { return textReleased_; }
    // This record with its text: itself while it keeps its text, else a copy read again from its
    // file into `copy`; itself without its text when the file can no longer be read.
    const TGameInfo& WithText(std::unique_ptr<TGameInfo>& copy) const;

protected:
    // A new empty record of this kind, to read the file again into; null for kinds that keep
    // their text.
    virtual std::unique_ptr<TGameInfo> NewRecord() const { return nullptr; }
    // Empties the fields that ReleaseText lets go of; false for kinds that keep their text. A kind
    // that empties them gives a NewRecord too.
    virtual bool ClearText() { return false; }
    // ConvertText for a field that only the page shows. A record that has let go of its text keeps
    // none: it converts the text only when converting it may log, that is when it may place a
    // table, so that the log says what it says of a record that keeps its text.
    std::string ConvertPageText(const std::string& text);
    // Empties the string and gives its memory back.
    static void FreeString(std::string& text) { std::string().swap(text); }
    // Whether a table tag whose file cannot be read is left out of this record's text (logged as a
    // table that could not be inserted) instead of failing the conversion. A record that converts
    // while it is read fails with its file, so that it is reported and skipped as a whole.
    virtual bool SkipsUnreadableTables() const { return false; }

    // The record's own file is read through the thread's TSharedFileCache (tables placed in
    // many records).
    bool SharedSource = false;

    // Bounds of the include nesting and of the included files of one record. An include beyond
    // them, or of a file that is already being included, is logged as an include that could not
    // be read: a file including itself must not loop, nor a few files including each other
    // several times each multiply without end.
    static constexpr int kMaxIncludeDepth = 32;
    static constexpr int kMaxIncludedFiles = 4096;
    // Tables may hold tables in their cells, down to this depth; a table holding itself is refused.
    static constexpr int kMaxTableDepth = 8;
    // The text of one record after its includes, and the HTML its tables add, are each at most
    // this long: further includes and tables are refused.
    static constexpr int64_t kMaxRecordText = int64_t{64} << 20;

    // Log a fault found in the content, and report one to a record through its AddError. What
    // converting a table logs and reports to its record is kept with the table converted once, to
    // be repeated wherever the table is placed.
    static void LogSourceError(const std::string& line);
    static void ReportError(TGameInfo& record, const std::string& message);

private:
    const DirEntry* listedEntry_ = nullptr; // set while LoadListedFile runs
    std::string fileExt_;                   // of the record's file, as written: Dir + Name + fileExt_
    bool textReleased_ = false;
    int64_t tableBytes_ = 0; // HTML added by the tables placed in this record (and in its tables)

    // The record read again from its file, its faults not logged again; null when it cannot be.
    std::unique_ptr<TGameInfo> ReadAgain() const;

    struct LoadState;
    // The text of the record's own file: in `storage`, or in the thread's TSharedFileCache.
    std::string_view ReadSource(const std::string& path, LoadState& state, std::string& storage);
    void ReadLines(std::string_view text, LoadState& state);
    bool IncludeFile(const std::string& value, LoadState& state);

    // The table tag whose file name starts at `name`; false when the tag is not closed.
    bool PlaceTableTag(TParseTagData& data, const char* name);
    // A table placed straight into this record, converted once while a TSharedFileCache lives.
    std::string PlaceSharedTable(const std::string& path, std::string identity);
    // Converts the table file for this record (or table); `record` keeps the account of the HTML.
    std::string ConvertTable(const std::string& path, std::string identity, TGameInfo& record);
};

// The first '>' at or after `from` in the text `data` walks; nullptr when there is none.
const char* FindTagClose(TParseTagData& data, const char* from);
// One paragraph of converted markup in its DIV.
std::string MakeParagraph(std::string_view text, int32_t firstIndent, int32_t indent);
// MakeParagraph appended to `html`.
void AppendParagraph(std::string& html, std::string_view text, int32_t firstIndent, int32_t indent);
// The text with every tag removed.
std::string StripTags(std::string_view text);
// The header text of a line ("" when it is not a section header).
std::string ReadSectionHeader(const std::vector<std::string>& lines, size_t index);
std::string SectionHeaderText(std::string_view line);
// A name written in content as a path, appended to the folder (AppDir when the folder is empty).
// A drive or share form is appended too: content never names a place outside the installation.
std::string ResolvePath(const std::string& folder, const std::string& name);
// "1", "TRUE", "ДА" in any letter case.
bool ParseBool(std::string_view text);
// A decimal number as C's atol reads it (leading white space, optional sign, digits up to the
// first non-digit, 0 without digits), wrapped to 32 bits instead of overflowing.
int32_t TextToLong(std::string_view text);

} // namespace ovr
