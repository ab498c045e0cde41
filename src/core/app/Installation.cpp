/*
 * Decides where content is read from and where the program writes its own files. FindContent
 * prefers the executable's folder when it holds any content folder, then a folder relative to it.
 * UserDataDir builds the per-user data path from the environment, and WritableDirFor chooses
 * between it and the content folder. Folder checks use the error-code overload, so a missing or
 * unreadable path counts as not a folder instead of throwing.
 */
#include "core/app/Installation.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace ovr {

namespace {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Any one of the content folders makes a folder an installation.
bool HoldsContent(const fs::path& dir) {
    for (const char* folder : {"Creatures", "Characters", "Spells", "RulesBook", "Modules"})
        if (IsFolder(dir / folder))
            return true;
    return false;
}

bool IsWritableFolder(const std::string& dir) {
    // Creating files inside a folder needs both write and search permission, so both bits are
    // checked.
    return IsFolder(dir) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

TContentLocation FindContent(const std::string& exeDir, const std::string& installedRelative) {
    const fs::path exe(exeDir);
    // An empty relative path means no installed location is known, so the executable's folder
    // stands.
    if (HoldsContent(exe) || installedRelative.empty())
        return {exeDir, false};
    const fs::path installed = (exe / installedRelative).lexically_normal();
    if (IsFolder(installed))
        return {installed.string(), true};
    return {exeDir, false};
}

std::string UserDataDir() {
    fs::path base(Environment("XDG_DATA_HOME"));
    // An empty or relative XDG_DATA_HOME is ignored; for example, with it unset and HOME=/home/u
    // the base becomes /home/u/.local/share.
    if (!base.is_absolute()) {
        const std::string home = Environment("HOME");
        if (home.empty())
            return {};
        base = fs::path(home) / ".local" / "share";
    }
    return (base / "olverno").string();
}

std::string WritableDirFor(const TContentLocation& content, const std::string& userDataDir) {
    // The shared installation is never written into while a user data folder exists, even when it
    // is writable.
    if (userDataDir.empty() || (!content.installed && IsWritableFolder(content.dir)))
        return content.dir;
    return userDataDir;
}

} // namespace ovr
