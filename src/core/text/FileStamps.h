#pragma once
// What a file looks like on disk, without reading it: what a cache of a file's contents keeps to
// know that the file has not changed since.
#include <ctime>
#include <string>
#include <string_view>

namespace ovr {

struct TFileStamp {
    // Equal for two looks at the same regular file with the same size and times; empty when the
    // path names no regular file.
    std::string Key;
    // The file was modified long enough ago that a change now would give another Key
    // (ModifiedLongAgo). A cache keeps nothing unsettled.
    bool Settled = false;

    bool Valid() const { return !Key.empty(); }
    bool operator==(const TFileStamp&) const = default;
};

// Whether a file or folder last modified at this time was modified long enough ago that a change
// now gives it another modification time (times are only as fine as the file system's clock, two
// seconds on some). Whatever is kept for something modified more recently could miss a change.
bool ModifiedLongAgo(const timespec& modified);
// The same for what lies on a file system that keeps fine times (KeepsFineTimes): a tenth of a
// second is long enough there.
bool ModifiedLongAgoOnFineTimes(const timespec& modified);

// Whether the file system holding the file or folder (a file-system path) stamps each change with
// the time of the system's clock tick (a few milliseconds), as Linux's own file systems do. FAT
// keeps two seconds, and a network share keeps what its server keeps: those answer false.
bool KeepsFineTimes(const std::string& nativePath);

// The stamp of the file at a 1251 path (found the way the file lookup finds it).
TFileStamp StampFile(std::string_view path1251);

} // namespace ovr
