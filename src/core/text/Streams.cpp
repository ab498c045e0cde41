/*
 * Provides three TStream implementations: a growable owned buffer with a movable position, a
 * read-only view that consumes its bytes by shrinking the view, and a POSIX file descriptor. Read
 * and Write return the bytes actually moved and never throw; callers such as TStreamHelper compare
 * that count to decide on failure. Remaining reports 0 whenever the position is at or beyond the
 * end.
 */
#include "core/text/Streams.h"

#include "core/text/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovr {

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
    // Position is public and may be set past the end; a read from there moves nothing.
    if (count <= 0 || Position >= Bytes.size())
        return 0;
    const size_t moved = std::min(static_cast<size_t>(count), Bytes.size() - Position);
    std::memcpy(buffer, Bytes.data() + Position, moved);
    Position += moved;
    return static_cast<int32_t>(moved);
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
    if (count <= 0)
        return 0;
    const size_t end = Position + static_cast<size_t>(count);
    // Writing past the end grows the buffer, and resize fills any gap left by a Position set
    // beyond the end with zero bytes.
    if (end > Bytes.size())
        Bytes.resize(end);
    std::memcpy(Bytes.data() + Position, buffer, static_cast<size_t>(count));
    Position = end;
    return count;
}

int64_t TMemoryStream::Remaining() const {
    return Position < Bytes.size() ? static_cast<int64_t>(Bytes.size() - Position) : 0;
}

int32_t TViewStream::Read(void* buffer, int32_t count) {
    if (count <= 0)
        return 0;
    const size_t moved = std::min(static_cast<size_t>(count), bytes_.size());
    std::memcpy(buffer, bytes_.data(), moved);
    bytes_.remove_prefix(moved);
    return static_cast<int32_t>(moved);
}

TFileStream::TFileStream(const std::string& path1251) {
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer; the fstat check then closes
    // anything that is not a regular file, leaving IsOpen false.
    fd_ = ::open(NativePath(path1251).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)))
        Close();
}

TFileStream::~TFileStream() {
    Close();
}

int32_t TFileStream::Read(void* buffer, int32_t count) {
    int32_t total = 0;
    while (fd_ >= 0 && total < count) {
        const ssize_t got =
            ::read(fd_, static_cast<char*>(buffer) + total, static_cast<size_t>(count - total));
        // A call interrupted by a signal is retried; end of file (0) or any other error stops the
        // loop with the bytes gathered so far.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<int32_t>(got);
    }
    return total;
}

int32_t TFileStream::Write(const void* buffer, int32_t count) {
    int32_t total = 0;
    while (fd_ >= 0 && total < count) {
        const ssize_t put =
            ::write(fd_, static_cast<const char*>(buffer) + total, static_cast<size_t>(count - total));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        total += static_cast<int32_t>(put);
    }
    return total;
}

int64_t TFileStream::Remaining() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        return 0;
    // Measured from the descriptor's current offset against the file's size at this moment, so a
    // file that changed size since opening changes the answer.
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    return position < 0 || position >= info.st_size ? 0 : static_cast<int64_t>(info.st_size - position);
}

bool TFileStream::Flush() {
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

bool TFileStream::Close() {
    if (fd_ < 0)
        return true;
    const bool closed = ::close(fd_) == 0;
    // fd_ is cleared even when close fails, so the destructor's later Close does nothing.
    fd_ = -1;
    return closed;
}

} // namespace ovr
