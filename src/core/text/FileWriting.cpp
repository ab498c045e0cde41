#include "core/text/FileWriting.h"

#include "core/text/FilePaths.h"
#include "core/text/ForeignNames.h"
#include "core/text/NameMatching.h"
#include "core/text/Streams.h"

#include <algorithm>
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

namespace {

// The permissions of the file being replaced, so that saving over it keeps them.
mode_t PermissionsFor(const std::string& native) {
    struct stat info {};
    if (::lstat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    return 0644;
}

// Whether the name is free for a save or holds a file a save may replace: a regular file, or a
// link, which the save replaces by a file of its own without touching what it leads to.
bool MayReplace(const std::string& native) {
    struct stat info {};
    if (::lstat(native.c_str(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG(info.st_mode) || S_ISLNK(info.st_mode);
}

bool WriteAndClose(int fd, std::string_view bytes) {
    TFileStream file(fd);
    size_t done = 0;
    while (done < bytes.size()) {
        const int chunk = static_cast<int>(std::min<size_t>(bytes.size() - done, 1 << 30));
        if (file.Write(bytes.data() + done, chunk) != chunk)
            return false;
        done += static_cast<size_t>(chunk);
    }
    const bool flushed = file.Flush();
    return file.Close() && flushed;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool WriteFileSafely(const std::string& path1251, std::string_view bytes) {
    // The exact name given: a file whose name differs only in letter case is another file.
    const std::string target = ExactNativePath(path1251);
    if (!MayReplace(target))
        return false;
    const std::string folder = ExtractFileDir(target);
    std::string temporary = folder + "." + ExtractFileName(target) + ".XXXXXX";
    // A fresh file of its own, never a link met in its place.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    ::fchmod(fd, PermissionsFor(target) & ~mode_t{S_IXUSR | S_IXGRP | S_IXOTH});
    if (!WriteAndClose(fd, bytes) || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder.empty() ? "." : folder);
    return true;
}

} // namespace ovr
