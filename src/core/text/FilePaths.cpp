/*
 * Splits and normalises path text. Both separators count when splitting, so "a\b.txt" gives the
 * folder "a\" and the name "b.txt" without normalising first.
 */
#include "core/text/FilePaths.h"

namespace ovr {

std::string NormaliseSeparators(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::string ExtractFileDir(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return std::string(path.substr(0, i));
    return {};
}

std::string ExtractFileName(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return std::string(path.substr(i));
    return std::string(path);
}

std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    // The last dot of the name alone counts, so a dot in a folder ("v1.2/readme") gives no
    // extension, and "x.tar.gz" gives ".gz".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string IncludeTrailingSeparator(std::string dir) {
    if (!dir.empty() && !IsPathSeparator(dir.back()))
        dir += kPathSeparator;
    return dir;
}

} // namespace ovr
