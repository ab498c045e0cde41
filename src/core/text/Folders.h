#pragma once
// The content folders of an installation. Every getter builds its path anew from AppDir.
#include <string>

namespace ovr {

// The installation folder: the executable's folder unless --data names another. Text is 1251,
// with a trailing separator; a folder named in letters 1251 lacks is given in its foreign-name
// form (PathFromNative), so that it is the folder the system named. Setting it makes it the
// writable folder as well.
void SetAppDir(const std::string& dir1251);
std::string AppDir();
// The folder of the program's own files, Saves/ and ovrLog.txt: AppDir, unless the content may
// not be written there (the user's data folder then).
void SetWritableDir(const std::string& dir1251);
std::string WritableDir();
std::string SavesDir(); // in WritableDir
std::string CreaturesDir();
std::string CharactersDir();
std::string RulesBookDir();
std::string SpellsDir();
std::string ModulesDir();
std::string DocumentsDir();

} // namespace ovr
