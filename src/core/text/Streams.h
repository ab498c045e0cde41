#pragma once
// Byte streams for the binary files of the program (session files): one interface over a byte
// buffer in memory and over a file.
#include <cstdint>
#include <string>
#include <string_view>

namespace ovr {

class TStream {
public:
    virtual ~TStream() = default;
    // The number of bytes actually moved: fewer than asked at the end of the data or when the
    // device fails.
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    // Bytes between the position and the end of the data.
    virtual int64_t Remaining() const = 0;
};

// Reads from and writes to a byte buffer it owns; writing overwrites or extends from the position.
class TMemoryStream : public TStream {
public:
    explicit TMemoryStream(std::string bytes = {}) : Bytes(std::move(bytes)) {}

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Remaining() const override;

    std::string Bytes;
    size_t Position = 0;
};

// Reads bytes it does not own (they must outlive it); writes nothing.
class TViewStream : public TStream {
public:
    explicit TViewStream(std::string_view bytes) : bytes_(bytes) {}

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Remaining() const override { return static_cast<int64_t>(bytes_.size()); }

private:
    std::string_view bytes_;
};

// A file opened for reading, or an open file descriptor taken over (for writing). Check IsOpen
// after construction; the file is closed by Close or by the destructor.
class TFileStream : public TStream {
public:
    // Opens a regular file for reading, through the program's file lookup, without blocking on a
    // pipe or device that stands in its place (those are refused).
    explicit TFileStream(const std::string& path1251);
    explicit TFileStream(int fileDescriptor) : fd_(fileDescriptor) {}
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    int64_t Remaining() const override;
    // Waits until what was written is on the device; false when that fails.
    bool Flush();
    // False when closing reports a failure (a late write error).
    bool Close();

private:
    int fd_ = -1;
};

} // namespace ovr
