/*
 * Decides whether paths lie in the installation folder given by AppDir, and whether a file may be
 * handed to the desktop as a document. NamesPlaceInside checks a 1251 path by its text alone,
 * counting ".." against the depth below the root. ContainedRealPath resolves links with
 * weakly_canonical and compares against InstallationRoot, which is cached under a mutex and worked
 * out again when AppDir changes. IsOpenableDocument combines this real-path check with file-status
 * and extension tests on both the resolved name and the given one.
 */
#include "core/text/Containment.h"

#include "core/text/Cp1251.h"
#include "core/text/FilePaths.h"
#include "core/text/Folders.h"
#include "core/text/NameMatching.h"
#include "core/text/TextTools.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>

namespace ovr {

std::string InstallationRoot() {
    static std::mutex lock;
    static std::string forDir;
    static std::string root;
    const std::string appDir = AppDir();
    std::lock_guard guard(lock);
    // The root is worked out again when AppDir changes, or when it is still empty although AppDir
    // is now known.
    if (appDir != forDir || (root.empty() && !appDir.empty())) {
        forDir = appDir;
        std::error_code error;
        root = appDir.empty() ? std::string()
                              : std::filesystem::weakly_canonical(NativePath(appDir), error).string();
        if (error)
            root = "/nonexistent-installation/";
        else if (!root.empty() && root.back() != '/')
            root += '/';
    }
    return root;
}

std::string ContainedRealPath(const std::string& native) {
    const std::string root = InstallationRoot();
    // With no application folder, every path is accepted unchanged.
    if (root.empty())
        return native;
    std::error_code error;
    const std::string real = std::filesystem::weakly_canonical(native.empty() ? "." : native, error).string();
    if (error)
        return {};
    // This accepts the folder itself, written without its trailing slash. For example, root
    // "/opt/app/" accepts real "/opt/app".
    if (real.size() + 1 == root.size() && root.starts_with(real))
        return real; // the installation folder itself
    return real.starts_with(root) ? real : std::string();
}

bool NamesPlaceInside(std::string_view path1251) {
    const std::string appDir = AppDir();
    if (appDir.empty())
        return true;
    const std::string path = NormaliseSeparators(path1251);
    const std::string root = NormaliseSeparators(IncludeTrailingSeparator(appDir));
    if (!path.starts_with(root))
        return false;
    int depth = 0;
    for (const std::string& component : SplitPieces(std::string_view(path).substr(root.size()), "/", false)) {
        if (component == "..")
            --depth;
        else if (component != ".")
            ++depth;
        // A ".." that climbs above the root fails at once, even if later components would descend
        // again. For example, "a/../../x" goes to depth 1, 0 and then -1.
        if (depth < 0)
            return false;
    }
    return true;
}

bool IsInsideInstallation(std::string_view path1251) {
    return !ContainedRealPath(NativePath(path1251)).empty();
}

bool IsDocumentKind(std::string_view path) {
    static constexpr std::string_view kKinds[] = {
        // documents
        ".html", ".htm", ".txt", ".pdf", ".rtf", ".odt", ".ods", ".odp", ".doc", ".docx", ".xls", ".xlsx",
        ".ppt", ".pptx", ".epub", ".djvu", ".fb2",
        // pictures
        ".png", ".jpg", ".jpeg", ".gif", ".svg", ".bmp", ".webp",
        // sound and video for the table
        ".mp3", ".ogg", ".oga", ".flac", ".wav", ".m4a", ".mp4", ".webm", ".mkv"};
    const std::string extension = ExtractFileExt(path);
    return std::any_of(std::begin(kKinds), std::end(kKinds),
                       [&](std::string_view kind) { return SameTextIgnoringCase(extension, kind); });
}

bool IsOpenableDocument(std::string_view path1251) {
    // The kind is judged by the file the desktop would be handed, after every link.
    const std::string real = ContainedRealPath(NativePath(path1251));
    struct stat info;
    // stat follows links, so the file reached must be a regular file, not a folder or device.
    if (real.empty() || ::stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // A file with any execute bit set is refused.
    if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        return false;
    // The desktop picks its program by the name it is handed as well as by the file's own.
    return IsDocumentKind(real) && IsDocumentKind(NativePath(path1251));
}

} // namespace ovr
