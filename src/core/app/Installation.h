#pragma once
// Where the program finds its content when no --data is given, and where it writes its own
// files (Saves/ and ovrLog.txt). Paths here are UTF-8, as the file system and the command line
// give them.
#include <string>

namespace ovr {

struct TContentLocation {
    std::string dir;
    // True for the shared installation under the prefix (share/olverno): whoever runs the program,
    // it writes into the user's data folder instead.
    bool installed = false;
};

// The executable's folder when it holds content (the build folder, an unpacked copy); otherwise
// `installedRelative` (from the executable's folder, for example "../share/olverno") when that
// folder exists; otherwise the executable's folder.
TContentLocation FindContent(const std::string& exeDir, const std::string& installedRelative);

// The user's data folder of the program: $XDG_DATA_HOME/olverno, or ~/.local/share/olverno when
// that variable is unset or not an absolute path; empty without a home folder.
std::string UserDataDir();

// The folder for Saves/ and ovrLog.txt: the content folder when it is not the shared
// installation and the program may write there, else `userDataDir`. Without a user's data folder
// (no home) the content folder is all there is.
std::string WritableDirFor(const TContentLocation& content, const std::string& userDataDir);

} // namespace ovr
