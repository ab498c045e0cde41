#pragma once
// Where the program finds its content when no --data is given, and where it writes its own
// files (Saves/ and ovrLog.txt). Paths here are UTF-8, as the file system and the command line
// give them.
#include <string>

namespace ovr {

struct TContentLocation {
    std::string dir;
    // True for the shared installation under the prefix (share/olverno), which the program never
    // writes to, whoever runs it.
    bool installed = false;
};

// The executable's folder when it holds content (the build folder, an unpacked copy); otherwise
// `installedRelative` (from the executable's folder, for example "../share/olverno") when that
// folder exists; otherwise the executable's folder.
TContentLocation FindContent(const std::string& exeDir, const std::string& installedRelative);

// The user's data folder of the program: $XDG_DATA_HOME/olverno, or ~/.local/share/olverno when
// that variable is unset or not an absolute path; empty without a home folder.
std::string UserDataDir();

// The folder for Saves/ and ovrLog.txt: the content folder when the program may write there,
// else `userDataDir` (when there is one).
std::string WritableDirFor(const TContentLocation& content, const std::string& userDataDir);

} // namespace ovr
