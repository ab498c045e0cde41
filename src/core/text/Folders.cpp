#include "Folders.h"

#include "text/FileAccess.h"

#include <mutex>

namespace ovr {
namespace {
std::mutex gAppDirLock;
std::string gAppDir;
} // namespace

void SetAppDir(const std::string& dir1251) {
    std::lock_guard lock(gAppDirLock);
    gAppDir = IncludeTrailingSeparator(dir1251);
}

std::string AppDir() {
    std::lock_guard lock(gAppDirLock);
    return gAppDir;
}

std::string SavesDir() { return AppDir() + "Saves" + kPathSeparator; }
std::string CreaturesDir() { return AppDir() + "Creatures" + kPathSeparator; }
std::string CharactersDir() { return AppDir() + "Characters" + kPathSeparator; }
std::string RulesBookDir() { return AppDir() + "RulesBook" + kPathSeparator; }
std::string SpellsDir() { return AppDir() + "Spells" + kPathSeparator; }
std::string ModulesDir() { return AppDir() + "Modules" + kPathSeparator; }
std::string DocumentsDir() { return AppDir() + "Documents" + kPathSeparator; }

} // namespace ovr
