#pragma once
// Names that Windows-1251 cannot hold. A file or folder whose name has letters 1251 lacks is written
// in a path in its foreign-name form: the byte 0x98, which 1251 leaves unused, followed by the hex
// digits of the name's file-system bytes. Such a path leads to exactly that entry, so two names
// that both read "??" in 1251 stay two files; DisplayPath shows the form as the "?" text.
#include <string>
#include <string_view>

namespace ovr {

// The 1251 path component that leads to the file-system name: its 1251 text when 1251 holds
// every letter of it, else its foreign-name form.
std::string ForeignNamePath(std::string_view nativeName);
// ForeignNamePath of a name whose 1251 text is known already.
std::string ForeignNamePathOf(std::string_view nativeName, const std::string& name1251);
// The path as a reader sees it: every foreign-name form shown as its 1251 text ("??").
std::string DisplayPath(std::string_view path1251);
// The 1251 path that leads exactly to a file-system path (the installation folder, the user's
// data folder, a session file picked in a dialog): each component as ForeignNamePath gives it, so
// a folder named in any script, or with a backslash in its name, is reached as the system names it.
std::string PathFromNative(std::string_view nativePath);

// The file-system name a foreign-name form stands for; false when the component is not one.
bool DecodeForeignName(std::string_view component, std::string& native);
// The file-system form of a 1251 path with '/' separators, component by component.
std::string NativeOf(std::string_view normalised1251);

} // namespace ovr
