#pragma once
// The entries of a folder, listed as Windows lists them: by name, letter case ignored.
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

struct DirEntry {
    std::string name;       // 1251, for display and the log: letters 1251 lacks read "?"
    std::string pathName;   // 1251, to build paths by: `name`, or its foreign-name form
    std::string nativePath; // the file-system path of the entry, to open it by
    bool isDirectory = false;
    bool isRegularFile = false; // the listing found a regular file, not a link
};

// The entries of one folder by name, letter case ignored (as Windows lists a folder), without "."
// and "..". A missing folder: empty.
std::vector<DirEntry> ListDirectory(std::string_view dir1251);
// Regular files of one folder (not its sub-folders) whose names end with `extension`
// (".creature"), letter case ignored; in the order of ListDirectory.
std::vector<DirEntry> ListFilesWithExtension(std::string_view dir1251, std::string_view extension);

} // namespace ovr
