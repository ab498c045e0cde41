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

// The stamp of the file at a 1251 path (found the way the file lookup finds it).
TFileStamp StampFile(std::string_view path1251);

} // namespace ovr
