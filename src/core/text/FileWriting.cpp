#include "core/text/FileWriting.h"

#include "core/text/FilePaths.h"
#include "core/text/ForeignNames.h"
#include "core/text/NameMatching.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ovr {

int OpenRegularFileForWriting(std::string_view path1251, bool truncate, unsigned mode) {
    // Without blocking: a pipe with no reader fails here instead of holding the program (a regular
    // file ignores the flag). Every write goes to the end.
    const int fd =
        ::open(ExactNativePath(path1251).c_str(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool CreateFolders(std::string_view dir1251) {
    std::error_code error;
    const std::string native = NativeOf(NormaliseSeparators(dir1251));
    std::filesystem::create_directories(native, error);
    return !error && std::filesystem::is_directory(native, error);
}

} // namespace ovr
