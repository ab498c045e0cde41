/*
 * Describes a file on disk from stat alone. StampFile joins the device, inode, size, and
 * modification and change times into one key, and marks it settled once the modification is more
 * than two seconds old. KeepsFineTimes asks statfs for the file system's type and looks it up in a
 * fixed table, so that callers may use the tenth-of-a-second test instead.
 */
#include "core/text/FileStamps.h"

#include "core/text/FileAccess.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace ovr {
namespace {

constexpr std::chrono::seconds kSettleTime{2};
// Many times the longest tick of the system's clock.
constexpr std::chrono::milliseconds kFineSettleTime{100};

// The file systems whose times follow the system's clock tick.
constexpr unsigned long kFineTimeFileSystems[] = {
    0xEF53,     // ext2, ext3, ext4
    0x01021994, // tmpfs
    0x858458F6, // ramfs
    0x9123683E, // btrfs
    0x58465342, // xfs
    0xF2F52010, // f2fs
    0x2FC12FC1, // zfs
    0x794C7630, // overlay
};

std::chrono::system_clock::time_point TimeOf(const timespec& time) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

std::string TimeText(const timespec& time) {
    return std::to_string(time.tv_sec) + "." + std::to_string(time.tv_nsec);
}

} // namespace

TFileStamp StampFile(std::string_view path1251) {
    struct stat info {};
    // stat follows a link. A failed stat or anything but a regular file gives an empty, invalid
    // stamp.
    if (::stat(NativePath(path1251).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    TFileStamp stamp;
    // The change time is in the key as well, so setting the modification time back still gives
    // another key.
    stamp.Key = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
                std::to_string(info.st_size) + ":" + TimeText(info.st_mtim) + ":" + TimeText(info.st_ctim);
    stamp.Settled = ModifiedLongAgo(info.st_mtim);
    return stamp;
}

bool ModifiedLongAgo(const timespec& modified) {
    return std::chrono::system_clock::now() - TimeOf(modified) > kSettleTime;
}

bool ModifiedLongAgoOnFineTimes(const timespec& modified) {
    return std::chrono::system_clock::now() - TimeOf(modified) > kFineSettleTime;
}

bool KeepsFineTimes(const std::string& nativePath) {
    struct statfs info {};
    // A failed statfs answers false, so the two-second rule applies.
    if (::statfs(nativePath.c_str(), &info) != 0)
        return false;
    const auto type = static_cast<unsigned long>(info.f_type);
    return std::find(std::begin(kFineTimeFileSystems), std::end(kFineTimeFileSystems), type) !=
           std::end(kFineTimeFileSystems);
}

} // namespace ovr
