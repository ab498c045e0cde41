/*
 * Classifies paths below the installation folder by their first folder and their extension, and
 * gathers reported content paths until reports stop for a while. ClassifyContentFile strips the
 * `appDir` prefix, splits the rest into upper-cased folder names and a file name, and picks a
 * kind. TChangeGatherer::Add drops paths of kind Other, keeps every other path once in a map keyed
 * by path, and restarts the quiet period. Due says when that period ends, and Take hands the whole
 * map over in path order and empties it only after that moment.
 */
#include "core/app/ContentChanges.h"

#include "core/text/Cp1251.h"
#include "core/text/FilePaths.h"

namespace ovr {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The folder names of the path below the installation folder, upper-cased, and its file name.
struct TRelative {
    std::vector<std::string> Folders;
    std::string File;
};

// Splits at either separator and skips the empty parts that doubled or leading separators leave.
// The loop runs one step past the end so that the last part is closed there; that part is the file
// and every earlier one is a folder. For example, "\Modules\Keep\hall.room" gives folders MODULES
// and KEEP and the file hall.room. A trailing separator leaves File empty.
TRelative SplitRelative(std::string_view relative) {
    TRelative split;
    size_t start = 0;
    for (size_t i = 0; i <= relative.size(); ++i) {
        if (i < relative.size() && !IsSeparator(relative[i]))
            continue;
        if (i > start) {
            const std::string_view part = relative.substr(start, i - start);
            if (i == relative.size())
                split.File = std::string(part);
            else
                split.Folders.push_back(UpperCase1251(part));
        }
        start = i + 1;
    }
    return split;
}

} // namespace

TContentFileKind ClassifyContentFile(std::string_view path1251, std::string_view appDir) {
    using enum TContentFileKind;
    // The path must be strictly longer than `appDir` and begin with it byte for byte, so letter
    // case counts. An empty `appDir` makes every path Other.
    if (appDir.empty() || path1251.size() <= appDir.size() || path1251.substr(0, appDir.size()) != appDir)
        return Other;
    const TRelative relative = SplitRelative(path1251.substr(appDir.size()));
    // A file lying directly in the installation folder has no folder and is Other.
    if (relative.Folders.empty() || relative.File.empty() || relative.File.front() == '.')
        return Other; // hidden files: what editors save to before they rename
    const std::string& top = relative.Folders.front();
    const bool directly = relative.Folders.size() == 1;
    const std::string ext = UpperCase1251(ExtractFileExt(relative.File));
    // Tables, and includes outside RULESBOOK, are told by extension before any folder check, so
    // they count at any depth. A .txt file under RULESBOOK is left to the book-page rule.
    if (ext == ".TABLE" || ext == ".TBL")
        return Table;
    if ((ext == ".TXT" || ext == ".INC") && top != "RULESBOOK")
        return Include;
    if (top == "CREATURES")
        return directly && ext == ".CREATURE" ? Creature : Other;
    if (top == "SPELLS")
        return directly && ext == ".SPELL" ? Spell : Other;
    if (top == "CHARACTERS")
        return directly && ext == ".CHARACTER" ? CharacterClass : Other;
    if (top == "RULESBOOK") {
        if (directly && UpperCase1251(relative.File) == "RULESBOOK.INFO")
            return BookStructure;
        return ext == ".HTML" || ext == ".HTM" || ext == ".TXT" ? BookPage : Other;
    }
    // Module files count only at least one folder below MODULES; a .module file lying directly in
    // MODULES is Other.
    if (top == "MODULES" && !directly) {
        if (ext == ".MODULE")
            return Module;
        if (ext == ".ROOM" || ext == ".SECTOR")
            return Room;
        if (ext == ".ITEM")
            return Item;
        if (ext == ".MAP")
            return Map;
    }
    return Other;
}

void TChangeGatherer::Add(const std::string& path1251, TClock::time_point now) {
    const TContentFileKind kind = ClassifyContentFile(path1251, appDir_);
    if (kind == TContentFileKind::Other)
        return;
    paths_.emplace(path1251, kind);
    last_ = now;
}

std::optional<TChangeGatherer::TClock::time_point> TChangeGatherer::Due() const {
    if (paths_.empty())
        return std::nullopt;
    return last_ + quiet_;
}

std::vector<TContentChange> TChangeGatherer::Take(TClock::time_point now) {
    std::vector<TContentChange> changes;
    // Before the quiet period has passed, the paths stay for a later call.
    if (paths_.empty() || now < last_ + quiet_)
        return changes;
    for (const auto& [path, kind] : paths_)
        changes.push_back({path, kind});
    paths_.clear();
    return changes;
}

} // namespace ovr
