/*
 * Maps 1251 paths to native paths. The exact conversion is tried first. When nothing exists there,
 * the path is walked component by component, and each missing component is replaced by the entry
 * that FindFolderEntryIgnoringCase finds. FileExists and DirectoryExists stat the resolved path.
 */
#include "core/text/NameMatching.h"

#include "core/text/Containment.h"
#include "core/text/Cp1251.h"
#include "core/text/FilePaths.h"
#include "core/text/FolderListings.h"
#include "core/text/ForeignNames.h"

#include <sys/stat.h>

namespace ovr {
namespace {

bool Exists(const std::string& native) {
    struct stat info;
    return ::stat(native.c_str(), &info) == 0;
}

} // namespace

std::string ResolveIgnoringCase(const std::string& normalised1251) {
    std::string native;
    size_t pos = 0;
    // An absolute path keeps its root, so the first lookup is in "/"; an empty native prefix would
    // mean the working folder.
    if (normalised1251.starts_with('/')) {
        native = "/";
        pos = 1;
    }
    // "<=" lets the component after the last '/' be processed; pos then passes the size and the
    // loop ends.
    while (pos <= normalised1251.size()) {
        size_t end = normalised1251.find('/', pos);
        if (end == std::string::npos)
            end = normalised1251.size();
        const std::string_view component(normalised1251.data() + pos, end - pos);
        if (!component.empty()) {
            std::string decoded;
            const bool foreign = DecodeForeignName(component, decoded);
            std::string candidate = native + (foreign ? decoded : Cp1251ToUtf8(component));
            // Foreign forms name exact bytes and are never case-matched, "." and ".." pass
            // unchanged, and an existing exact spelling is kept. Example: "Creatures/wolf.png"
            // becomes "Creatures/Wolf.png" when only that entry exists.
            if (!foreign && !Exists(candidate) && component != "." && component != "..") {
                const std::string match = FindFolderEntryIgnoringCase(native, component);
                // One component with no match makes the whole resolution empty.
                if (match.empty())
                    return {};
                candidate = native + match;
            }
            native = candidate;
            if (end < normalised1251.size())
                native += '/';
        }
        pos = end + 1;
    }
    return native;
}

std::string NativePath(std::string_view path1251) {
    const std::string normalised = NormaliseSeparators(path1251);
    std::string direct = NativeOf(normalised);
    // When no case-ignoring match exists either, the exact conversion is returned even though
    // nothing exists at it.
    if (direct.empty() || Exists(direct))
        return direct;
    std::string matched = ResolveIgnoringCase(normalised);
    return matched.empty() ? direct : matched;
}

std::string ExactNativePath(std::string_view path1251) {
    return NativeOf(NormaliseSeparators(path1251));
}

bool FileExists(std::string_view path1251) {
    struct stat info;
    const std::string native = NativePath(path1251);
    // A file counts only if it is not a folder and ContainedRealPath gives a non-empty result for
    // it; DirectoryExists below makes no such check.
    return ::stat(native.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && !ContainedRealPath(native).empty();
}

bool DirectoryExists(std::string_view path1251) {
    struct stat info;
    return ::stat(NativePath(path1251).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace ovr
