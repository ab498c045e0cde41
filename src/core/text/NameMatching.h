#pragma once
// Names written in content lead to the files on disk: content is written on Windows, so either
// separator is accepted, and a name that does not exist exactly is matched component by component
// ignoring letter case. Files the program writes take the path exactly as written.
#include <string>
#include <string_view>

namespace ovr {

// The file-system path (UTF-8) of a 1251 path: separators normalised, and when the exact name
// is missing, each component matched ignoring letter case. A path that matches nothing comes back
// converted but otherwise as written.
std::string NativePath(std::string_view path1251);

// The file-system path of a 1251 path exactly as written: separators normalised and foreign-name
// forms decoded, but no letter-case matching. Every file the program writes is written here, so a
// save never replaces a file whose name differs only in letter case.
std::string ExactNativePath(std::string_view path1251);

// The native path of a '/'-separated 1251 path with each component that does not exist matched
// ignoring letter case; "" when a component matches nothing.
std::string ResolveIgnoringCase(const std::string& normalised1251);

// Whether a regular file (or other non-folder) is there, inside the installation.
bool FileExists(std::string_view path1251);
bool DirectoryExists(std::string_view path1251);

} // namespace ovr
