#include "core/text/FileStamps.h"

#include "core/text/FileAccess.h"

#include <chrono>
#include <sys/stat.h>

namespace ovr {
namespace {

constexpr std::chrono::seconds kSettleTime{2};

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
    if (::stat(NativePath(path1251).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    TFileStamp stamp;
    stamp.Key = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
                std::to_string(info.st_size) + ":" + TimeText(info.st_mtim) + ":" + TimeText(info.st_ctim);
    stamp.Settled = ModifiedLongAgo(info.st_mtim);
    return stamp;
}

bool ModifiedLongAgo(const timespec& modified) {
    return std::chrono::system_clock::now() - TimeOf(modified) > kSettleTime;
}

} // namespace ovr
