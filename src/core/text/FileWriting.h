#pragma once
// Files and folders the program writes, always at their exact path.
#include <string>
#include <string_view>

namespace ovr {

// Opens a file the program writes (the log) at its exact path for writing, creating it with
// `mode` when missing: a symbolic link in its last component is refused, and so is anything but a
// regular file. `truncate` empties it only after it has been found to be a regular file. -1 with
// errno set on failure (ELOOP for a link, EINVAL for anything else that is not a regular file).
int OpenRegularFileForWriting(std::string_view path1251, bool truncate, unsigned mode = 0644);

// Creates the folder and all missing parents; false on failure.
bool CreateFolders(std::string_view dir1251);

// Writes the bytes to a temporary file in the target's folder, waits until they are on the
// device, then renames the temporary file over the target in one step. On any failure the target
// is untouched, the temporary file is removed, and the result is false.
bool WriteFileSafely(const std::string& path1251, std::string_view bytes);

} // namespace ovr
