#pragma once
// The content folders of an installation. Every getter builds its path anew from AppDir.
#include <string>

namespace ovr {

// The installation folder: the executable's folder unless --data names another. Text is 1251,
// with a trailing separator.
void SetAppDir(const std::string& dir1251);
std::string AppDir();
std::string SavesDir();
std::string CreaturesDir();
std::string CharactersDir();
std::string RulesBookDir();
std::string SpellsDir();
std::string ModulesDir();
std::string DocumentsDir();

} // namespace ovr
