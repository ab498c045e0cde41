#include "core/content/GameInfo.h"

#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <algorithm>

namespace ovr {

namespace {

// Where the line starting at `pos` ends: at the first CR or LF, or at the end of the text.
size_t LineEnd(std::string_view text, size_t pos, bool hasCarriageReturns) {
    const std::string_view rest = text.substr(pos);
    size_t end = std::min(rest.find('\n'), rest.size());
    if (hasCarriageReturns)
        end = std::min(rest.substr(0, end).find('\r'), end);
    return pos + end;
}

// SectionHeaderText as a part of the line.
std::string_view SectionHeaderView(std::string_view line) {
    if (line.size() <= 2 || line.front() != '[' || line.back() != ']')
        return {};
    return TrimmedView(line.substr(1, line.size() - 2));
}

} // namespace

struct TGameInfo::LoadState {
    std::string_view path; // as passed to LoadFromFile, for the log
    std::string name;      // the open section
    std::string value;
    std::string body;
    std::string identity;                  // of the record's own file, when the read gave it
    std::vector<std::string> includeChain; // identities of the files being read, the record's first
    int includedFiles = 0;
    int64_t textBytes = 0; // the record's file and its included files
};

bool TGameInfo::ParseSection(const std::string& name, const std::string&, const std::string& body) {
    // Names are compared as views: by length first, their bytes only when the lengths match.
    if (name == std::string_view("НАЗВАНИЕ"_cp)) {
        Title = ConvertText(body);
        return true;
    }
    if (name == std::string_view("ID")) {
        Id = Trim(body);
        return true;
    }
    return false;
}

std::string TGameInfo::MakeBody(const std::string&) {
    return {};
}

std::string TGameInfo::StyleSheet() {
    return {};
}

void TGameInfo::AddError(const std::string&) {}

std::string TGameInfo::MakeHtml(const std::string& baseFolder) {
    if (textReleased_)
        if (const std::unique_ptr<TGameInfo> copy = ReadAgain())
            return copy->MakeHtml(baseFolder);
    std::string html = "<html><head><title></title>";
    const std::string sheet = StyleSheet();
    if (!sheet.empty())
        html += "<link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"" + ResolvePath("", sheet) + "\">";
    html += "</head><body>";
    html += MakeBody(baseFolder);
    html += "</body></html>";
    return html;
}

void TGameInfo::ReleaseText() {
    if (!textReleased_ && ClearText())
        textReleased_ = true;
}

std::string TGameInfo::ConvertPageText(const std::string& text) {
    if (!textReleased_)
        return ConvertText(text);
    if (text.find("<table=") != std::string::npos)
        ConvertText(text);
    return {};
}

const TGameInfo& TGameInfo::WithText(std::unique_ptr<TGameInfo>& copy) const {
    if (!textReleased_)
        return *this;
    copy = ReadAgain();
    return copy ? *copy : *this;
}

std::unique_ptr<TGameInfo> TGameInfo::ReadAgain() const {
    std::unique_ptr<TGameInfo> copy = NewRecord();
    if (!copy)
        return nullptr;
    std::vector<std::string> loggedAtStartup;
    const TLogCapture quiet(loggedAtStartup);
    try {
        copy->LoadFromFile(Dir + Name + fileExt_);
    } catch (const std::exception&) {
        return nullptr;
    }
    return copy;
}

void TGameInfo::LoadFromFile(const std::string& path) {
    Dir = ExtractFileDir(path);
    Name = ExtractFileName(path);
    fileExt_ = ExtractFileExt(Name);
    Name.resize(Name.size() - fileExt_.size());

    LoadState state;
    state.path = path;
    std::string storage;
    const TPooledString pooledStorage(storage);
    const TPooledString pooledBody(state.body);
    const std::string_view text = ReadSource(path, state, storage);
    state.textBytes = static_cast<int64_t>(text.size());
    state.body.reserve(text.size()); // no section is longer than the file, save for included text
    ReadLines(text, state);
    // The last section, and the whole text of a file without any header under an empty name.
    ParseSection(state.name, state.value, state.body);

    if (Title.empty())
        Title = Trim(Name);
}

std::string_view TGameInfo::ReadSource(const std::string& path, LoadState& state, std::string& storage) {
    if (listedEntry_)
        ReadListedContentFile(*listedEntry_, path, storage, &state.identity);
    else if (SharedSource)
        return ReadSharedContentFile(path, storage);
    else
        storage = ReadContentFile(path, &state.identity);
    return storage;
}

void TGameInfo::LoadListedFile(const std::string& dir, const DirEntry& entry) {
    listedEntry_ = &entry;
    try {
        LoadFromFile(dir + entry.name); // the 1251 name: the record's Name shows it
    } catch (...) {
        listedEntry_ = nullptr;
        throw;
    }
    listedEntry_ = nullptr;
}

// Walks the lines of one file. An include continues the open section with the included file's
// lines, exactly as if they stood in place of its header line.
void TGameInfo::ReadLines(std::string_view text, LoadState& state) {
    // Looked for once in the whole text: most files hold neither.
    const bool hasCarriageReturns = text.find('\r') != std::string_view::npos;
    const bool hasZeroBytes = text.find('\0') != std::string_view::npos;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = LineEnd(text, pos, hasCarriageReturns);
        const std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size())
            pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

        const std::string_view header = SectionHeaderView(line);
        if (header.empty()) {
            if (!state.body.empty())
                state.body += '\n';
            const size_t start = state.body.size();
            state.body += line;
            // A stray zero byte would end the text for the markup converter and hide the rest
            // of the section; it reads as a blank instead.
            if (hasZeroBytes && line.find('\0') != std::string_view::npos)
                std::replace(state.body.begin() + static_cast<std::ptrdiff_t>(start), state.body.end(), '\0',
                             ' ');
            continue;
        }
        const size_t equals = header.find('=');
        std::string name = Trim(header.substr(0, equals));
        std::string value =
            equals == std::string_view::npos ? std::string() : Trim(header.substr(equals + 1));

        if (name == std::string_view("ФАЙЛ"_cp) && !value.empty()) {
            if (!IncludeFile(value, state))
                LogSourceError("Can't insert file '" + value + "' in text source '" +
                               DisplayPath(state.path) + "'");
            continue;
        }
        if (!state.name.empty())
            ParseSection(state.name, state.value, state.body);
        state.name = std::move(name);
        state.value = std::move(value);
        state.body.clear();
    }
}

bool TGameInfo::IncludeFile(const std::string& value, LoadState& state) {
    if (static_cast<int>(state.includeChain.size()) > kMaxIncludeDepth ||
        state.includedFiles >= kMaxIncludedFiles)
        return false;
    // Most files include nothing: the chain starts only at the first include.
    if (state.includeChain.empty())
        state.includeChain.push_back(state.identity.empty() ? SharedFileIdentity(state.path)
                                                            : state.identity);
    const std::string includePath = ResolvePath(Dir, value);
    std::string identity = SharedFileIdentity(includePath);
    if (std::find(state.includeChain.begin(), state.includeChain.end(), identity) != state.includeChain.end())
        return false;
    std::string storage;
    std::string_view included;
    try {
        included = ReadSharedContentFile(includePath, storage);
    } catch (const EFileOpenError&) {
        return false;
    }
    if (static_cast<int64_t>(included.size()) > kMaxRecordText - state.textBytes)
        return false;
    state.textBytes += static_cast<int64_t>(included.size());
    ++state.includedFiles;
    state.includeChain.push_back(std::move(identity));
    ReadLines(included, state);
    state.includeChain.pop_back();
    return true;
}

std::string SectionHeaderText(std::string_view line) {
    return std::string(SectionHeaderView(line));
}

std::string ReadSectionHeader(const std::vector<std::string>& lines, size_t index) {
    if (index >= lines.size())
        return {};
    return SectionHeaderText(lines[index]);
}

std::string ResolvePath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return IncludeTrailingSeparator(AppDir()) + name;
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (!IsPathSeparator(path.back()))
        path += kPathSeparator;
    path += name;
    return path;
}

bool ParseBool(std::string_view text) {
    const std::string upper = UpperCase1251(Trim(text));
    return upper == "1" || upper == "TRUE" || upper == "ДА"_cp;
}

int32_t TextToLong(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    uint32_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        magnitude = magnitude * 10 + static_cast<uint32_t>(text[pos] - '0');
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

} // namespace ovr
