/*
 * Keeps the installation folder and the writable folder as one pair under one mutex, each with a
 * trailing separator. Every content folder is built on each call by appending a fixed name and a
 * separator. SetAppDir also resets the writable folder, so SetWritableDir takes effect only when
 * called after it.
 */
#include "core/text/Folders.h"

#include "core/text/FileAccess.h"

#include <mutex>

namespace ovr {
namespace {
std::mutex gAppDirLock;
std::string gAppDir;
std::string gWritableDir;
} // namespace

void SetAppDir(const std::string& dir1251) {
    std::lock_guard lock(gAppDirLock);
    gAppDir = IncludeTrailingSeparator(dir1251);
    gWritableDir = gAppDir;
}

std::string AppDir() {
    std::lock_guard lock(gAppDirLock);
    return gAppDir;
}

void SetWritableDir(const std::string& dir1251) {
    std::lock_guard lock(gAppDirLock);
    gWritableDir = IncludeTrailingSeparator(dir1251);
}

std::string WritableDir() {
    std::lock_guard lock(gAppDirLock);
    return gWritableDir;
}

std::string SavesDir() {
    // Only Saves hangs off the writable folder; every other content folder hangs off AppDir.
    return WritableDir() + "Saves" + kPathSeparator;
}
std::string CreaturesDir() {
    return AppDir() + "Creatures" + kPathSeparator;
}
std::string CharactersDir() {
    return AppDir() + "Characters" + kPathSeparator;
}
std::string RulesBookDir() {
    return AppDir() + "RulesBook" + kPathSeparator;
}
std::string SpellsDir() {
    return AppDir() + "Spells" + kPathSeparator;
}
std::string ModulesDir() {
    return AppDir() + "Modules" + kPathSeparator;
}
std::string DocumentsDir() {
    return AppDir() + "Documents" + kPathSeparator;
}

} // namespace ovr
