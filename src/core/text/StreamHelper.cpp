/*
 * Encodes and decodes session-file values on top of a TStream. Every value passes through write or
 * read, which throw EStreamError on a short transfer. The four-byte integer, lowest byte first, is
 * also the length prefix of each string. Readers must take values in the order writers put them,
 * since the bytes do not mark which type comes next.
 */
#include "core/text/StreamHelper.h"

#include <cstdint>
#include <limits>

namespace ovr {

void TStreamHelper::write(const void* buffer, int count) {
    // A count of zero or less moves nothing and cannot fail, so an empty string writes only its
    // length prefix.
    if (count > 0 && stream_->Write(buffer, count) != count)
        throw EStreamError("Stream write failed");
}

void TStreamHelper::read(void* buffer, int count) {
    if (count > 0 && stream_->Read(buffer, count) != count)
        throw EStreamError("Unexpected end of stream");
}

TStreamHelper& TStreamHelper::operator<<(const std::string& text) {
    // A longer string would not fit the 32-bit prefix, so it is refused before anything is
    // written.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw EStreamError("String too long for the stream");
    const int length = static_cast<int>(text.size());
    *this << length;
    write(text.data(), length);
    return *this;
}

TStreamHelper& TStreamHelper::operator<<(bool value) {
    const unsigned char byte = value ? 1 : 0;
    write(&byte, 1);
    return *this;
}

TStreamHelper& TStreamHelper::operator<<(int value) {
    const auto bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16),
                                    static_cast<unsigned char>(bits >> 24)};
    write(bytes, 4);
    return *this;
}

std::string TStreamHelper::ReadString() {
    const int length = ReadInt();
    // Checked against the bytes left before allocating: a corrupt length of 0x7FFFFFFF in a
    // 100-byte stream fails without reserving memory for it.
    if (length < 0 || length > Remaining())
        throw EStreamError("Invalid string length in stream");
    std::string text(static_cast<size_t>(length), '\0');
    read(text.data(), length);
    return text;
}

int TStreamHelper::ReadInt() {
    unsigned char bytes[4];
    read(bytes, 4);
    // Bytes 01 00 00 00 give 1, and FF FF FF FF give -1 after the cast back to int.
    const uint32_t bits =
        uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
    return static_cast<int>(bits);
}

bool TStreamHelper::ReadBool() {
    unsigned char byte = 0;
    read(&byte, 1);
    return byte != 0;
}

} // namespace ovr
