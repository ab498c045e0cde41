/*
 * Lists one folder through the native path that NativePath resolves for the 1251 name, skipping
 * "." and "..". For each entry it records the 1251 name for display, the path component that leads
 * back to exactly that entry, the native path, and whether it is a folder or a regular file. It
 * then orders the list by upper-cased 1251 name. ListFilesWithExtension filters that ordered list
 * by a case-ignoring suffix and keeps its order.
 */
#include "core/text/FolderEntries.h"

#include "core/text/Cp1251.h"
#include "core/text/FilePaths.h"
#include "core/text/ForeignNames.h"
#include "core/text/NameMatching.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace ovr {

namespace {

// Content is written on Windows, whose folders list their entries by name, letter case ignored:
// lists that keep the folder's order (the character classes) keep the author's order everywhere.
void SortAsListedOnWindows(std::vector<DirEntry>& entries) {
    // Each upper-cased name is paired with the entry's index, so UpperCase1251 runs once per entry
    // and the sort moves only keys.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(UpperCase1251(entries[i].name), i);
    // Names that are equal with case ignored, or foreign names that both read "?", are ordered by
    // native path, which differs for distinct entries of one folder, so the result does not depend
    // on the order readdir returns.
    std::sort(keys.begin(), keys.end(), [&entries](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first
                                  : entries[a.second].nativePath < entries[b.second].nativePath;
    });
    // Each index appears exactly once in keys, so each entry is moved out exactly once.
    std::vector<DirEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

} // namespace

std::vector<DirEntry> ListDirectory(std::string_view dir1251) {
    std::vector<DirEntry> entries;
    const std::string native = NativePath(dir1251);
    // An empty native path lists the working folder; a folder that cannot be opened gives an empty
    // list.
    DIR* handle = ::opendir(native.empty() ? "." : native.c_str());
    if (!handle)
        return entries;
    const std::string folder = IncludeTrailingSeparator(native);
    while (const dirent* entry = ::readdir(handle)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string full = folder + entry->d_name;
        bool isDirectory = entry->d_type == DT_DIR;
        // When d_type is unknown, or the entry is a link, stat decides; it follows a link, so a
        // link to a folder counts as a folder, while isRegularFile, taken from d_type only, stays
        // false for it.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            isDirectory = ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        std::string name1251 = Utf8ToCp1251(name);
        // pathName is the foreign-name form when the 1251 text does not convert back to the same
        // bytes.
        std::string pathName = ForeignNamePathOf(name, name1251);
        entries.push_back({std::move(name1251), std::move(pathName), std::move(full), isDirectory,
                           entry->d_type == DT_REG});
    }
    ::closedir(handle);
    SortAsListedOnWindows(entries);
    return entries;
}

std::vector<DirEntry> ListFilesWithExtension(std::string_view dir1251, std::string_view extension) {
    std::vector<DirEntry> names;
    for (DirEntry& entry : ListDirectory(dir1251)) {
        // Folders are skipped, and a name shorter than the extension is skipped so the substr
        // below cannot start before the name. Example: "Wolf.CREATURE" (13) with ".creature" (9)
        // compares from offset 4.
        if (entry.isDirectory || entry.name.size() < extension.size())
            continue;
        if (SameTextIgnoringCase(std::string_view(entry.name).substr(entry.name.size() - extension.size()),
                                 extension))
            names.push_back(std::move(entry));
    }
    return names;
}

} // namespace ovr
