#pragma once
// Paths as text: the separators a content author may write, and the parts of a path.
#include <string>
#include <string_view>

namespace ovr {

// The platform separator, used wherever a folder gets its trailing separator.
constexpr char kPathSeparator = '/';

// True for both separators a content author may write.
inline bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// The path with every backslash turned into the platform separator.
std::string NormaliseSeparators(std::string_view path);

// The folder part of a path, with its trailing separator ("" when there is none).
std::string ExtractFileDir(std::string_view path);
// The file-name part of a path.
std::string ExtractFileName(std::string_view path);
// The extension from the last dot of the file name, dot included ("" when there is none).
std::string ExtractFileExt(std::string_view path);
// `dir` with a trailing separator ensured (an empty dir stays empty).
std::string IncludeTrailingSeparator(std::string dir);

} // namespace ovr
