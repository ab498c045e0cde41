#pragma once
// TStreamHelper reads and writes the values of the binary session file on a stream: 32-bit
// little-endian integers, one-byte booleans and strings as a 32-bit byte count followed by the
// bytes. A value that cannot be read or written completely throws EStreamError, so a reader never
// gets a value made up from missing bytes.
#include "core/text/Streams.h"

#include <stdexcept>
#include <string>

namespace ovr {

static_assert(sizeof(int) == 4, "the session file stores int as 32 bits");

class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStreamHelper {
public:
    explicit TStreamHelper(TStream* stream) : stream_(stream) {}

    void write(const void* buffer, int count);
    void read(void* buffer, int count);

    TStreamHelper& operator<<(const std::string& text);
    TStreamHelper& operator<<(const char* text) { return *this << std::string(text); }
    TStreamHelper& operator<<(bool value);
    TStreamHelper& operator<<(int value);

    // Each read takes the next value from the stream. A string length that is negative or longer
    // than the rest of the stream fails before anything is allocated.
    std::string ReadString();
    int ReadInt();
    bool ReadBool(); // any byte other than 0 is true

    operator std::string() { return ReadString(); }
    operator int() { return ReadInt(); }
    operator bool() { return ReadBool(); }

    // Bytes left to read: a reader checks a count of records against it before it reserves room.
    int64_t Remaining() const { return stream_->Remaining(); }

private:
    TStream* stream_;
};

} // namespace ovr
