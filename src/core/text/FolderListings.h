#pragma once
// Case-folded listings of folders for the file lookup: a name that content writes in another
// letter case than the disk is matched against a listing read once, instead of reading the whole
// folder again for every picture, style sheet or include it names. A listing is read again when
// the folder's modification time (or the folder itself) changed. A folder that changed in the last
// seconds (the last tenth of a second on Linux's own file systems) is not kept: it is looked
// through at each look-up (the same look-up within a tenth of a second gives the same answer).
// Safe on any thread.
#include <string>
#include <string_view>

namespace ovr {

// The name, as the file system spells it, of the entry of the folder `dirNative` (a file-system
// path; "" is the working folder) equal to `component1251` with letter case ignored; the first
// such entry in the folder's own order. "" when there is none or the folder cannot be read.
std::string FindFolderEntryIgnoringCase(const std::string& dirNative, std::string_view component1251);

// Reads the folder's listing now and keeps it as a lookup would (not when the folder changed just
// now), so that the first lookup in it does not wait for the reading.
void WarmFolderListing(const std::string& dirNative);

// Drops every listing kept.
void ForgetFolderListings();

} // namespace ovr
