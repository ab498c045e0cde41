/*
 * Provides text helpers for single-byte text: a malloc-backed accumulator whose allocation is one
 * byte larger than Capacity, a per-thread pool of string buffers, saturating arithmetic, cursor
 * readers, and line, indent, hex and trim utilities. The cursor readers rely on a zero byte ending
 * the text, since they read *cursor without a length. Each reader skips blanks first, which moves
 * the cursor even when the read then fails.
 */
#include "core/text/TextTools.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace ovr {

TStringAccumulator::TStringAccumulator() {
    // Capacity counts usable bytes; the allocation is one larger, here 17 for 16, and AppendSpace
    // keeps the same +1.
    Data = static_cast<char*>(std::malloc(17));
    if (!Data)
        throw std::bad_alloc();
    Capacity = 16;
}

TStringAccumulator::~TStringAccumulator() {
    std::free(Data);
}

void TStringAccumulator::Append(const char* bytes, int64_t count) {
    // A negative count means a zero-terminated source, measured with strlen.
    if (count < 0)
        count = static_cast<int64_t>(std::strlen(bytes));
    if (count == 0)
        return;
    std::memcpy(AppendSpace(count), bytes, static_cast<size_t>(count));
}

char* TStringAccumulator::AppendSpace(int64_t count) {
    // Written as a subtraction so the check itself cannot overflow; Length stays within
    // kMaxAccumulatorLength, so the right side is never negative.
    if (count > kMaxAccumulatorLength - Length)
        throw std::length_error("text too long");
    const int64_t oldCapacity = Capacity;
    // From Capacity 16 and a need of 40: half is (8+15)/16*16 = 16, giving 32, then (16+15)/16*16
    // = 16 gives 48, which is enough. At 1024 one step adds 512.
    while (Capacity < Length + count) {
        // Steps of 16, widened to half the capacity for long texts so that growth stays linear.
        const int64_t half = (Capacity / 2 + 15) / 16 * 16;
        Capacity += half > 16 ? half : 16;
    }
    // !Data also allocates when nothing had to grow, such as a zero count on an accumulator
    // without a buffer, so the returned pointer is never null.
    if (Capacity != oldCapacity || !Data) {
        char* grown = static_cast<char*>(std::realloc(Data, static_cast<size_t>(Capacity) + 1));
        if (!grown)
            throw std::bad_alloc();
        Data = grown;
    }
    // The pointer is valid only until the next append, which may move Data through realloc.
    char* space = Data + Length;
    Length += count;
    return space;
}

std::string TStringAccumulator::TakeString() {
    // Copied out before freeing; afterwards Capacity is 0, so the next append restarts growth at
    // 16, since half is (0+15)/16*16 = 0.
    std::string text(View());
    std::free(Data);
    Data = nullptr;
    Capacity = 0;
    Length = 0;
    return text;
}

void TStringAccumulator::TrimEnd() {
    while (Length > 0 && IsBlank(Data[Length - 1]))
        --Length;
}

int64_t TStringAccumulator::CurrentLineIndent() const {
    if (Length == 0)
        return 0;
    int64_t pos = Length - 1;
    // Walks back to just after the last CR or LF, or to the start: "ab\n   x" gives 3. When the
    // buffer ends in a line break, the walk starts on that break, so the line before it is
    // measured.
    while (pos > 0 && !IsLineBreak(Data[pos - 1]))
        --pos;
    int64_t spaces = 0;
    while (pos < Length && Data[pos] == ' ') {
        ++spaces;
        ++pos;
    }
    return spaces;
}

namespace {

// Larger buffers are freed: one long text must not keep its memory for the thread's lifetime.
constexpr size_t kLargestPooledString = size_t{16} << 20;
// thread_local, so the pool needs no locking and each buffer stays on the thread that used it.
thread_local std::vector<std::string> tSpareStrings;

} // namespace

TPooledString::TPooledString(std::string& text) : text_(text) {
    if (tSpareStrings.empty())
        return;
    // Swapping hands the caller a spare buffer; the caller's former contents land in the pool's
    // last slot and are destroyed by pop_back.
    text_.swap(tSpareStrings.back());
    tSpareStrings.pop_back();
}

TPooledString::~TPooledString() {
    // A buffer over 16 MiB is not pooled and stays with the caller's string, contents included.
    if (text_.capacity() > kLargestPooledString)
        return;
    text_.clear();
    tSpareStrings.push_back(std::move(text_));
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    // Addition overflows only when both operands share a sign, so b's sign picks the limit:
    // INT64_MAX + 1 gives INT64_MAX.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

int64_t SaturatingMultiply(int64_t a, int64_t b) {
    int64_t product = 0;
    // The limit takes the sign the exact product would have: operands of opposite signs give
    // INT64_MIN.
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
    return product;
}

bool IsNumberChar(char c, bool first) {
    if (c >= '0' && c <= '9')
        return true;
    return first && (c == '+' || c == '-');
}

bool IsIdentChar(char c, bool first) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes from 0xC0 upward count as letters, which in Windows-1251 covers the Cyrillic alphabet.
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b >= 0xC0)
        return true;
    return !first && b >= '0' && b <= '9';
}

void SkipBlanks(const char*& cursor) {
    while (IsBlank(*cursor))
        ++cursor;
}

void SkipLineBreaks(const char*& cursor) {
    while (IsLineBreak(*cursor))
        ++cursor;
}

bool ReadInteger(const char*& cursor, int32_t& value) {
    SkipBlanks(cursor);
    if (*cursor == '\0')
        return false;
    value = 0;
    const char* run = cursor;
    // Only the first character may be a sign, so "-12" runs three characters and "12-3" stops at
    // the dash.
    while (IsNumberChar(*run, run == cursor))
        ++run;
    if (run == cursor)
        return false;
    const bool signed_ = *cursor == '+' || *cursor == '-';
    // A lone sign is no number; the cursor has still moved past the blanks before it.
    if (signed_ && run == cursor + 1)
        return false;
    int64_t magnitude = 0;
    for (const char* p = cursor + (signed_ ? 1 : 0); p < run; ++p)
        magnitude = (magnitude * 10 + (*p - '0')) & 0xFFFFFFFFLL; // wraps like a 32-bit value
    // Negating and then keeping the low 32 bits gives two's complement: "-1" has magnitude 1, bits
    // 0xFFFFFFFF, value -1.
    const auto bits = static_cast<uint32_t>(*cursor == '-' ? -magnitude : magnitude);
    value = static_cast<int32_t>(bits);
    cursor = run;
    return true;
}

std::string ReadIdentifier(const char*& cursor) {
    SkipBlanks(cursor);
    const char* start = cursor;
    // An empty result means no identifier starts here; the cursor is then left just after the
    // skipped blanks.
    while (IsIdentChar(*cursor, cursor == start))
        ++cursor;
    return std::string(start, cursor);
}

bool ReadQuotedString(const char*& cursor, std::string& value) {
    SkipBlanks(cursor);
    if (*cursor != '"')
        return false;
    std::string text;
    for (const char* p = cursor + 1; *p; ++p) {
        // Only a backslash before a quote is an escape; a backslash before any other character,
        // even another backslash, is kept as written.
        if (*p == '\\' && p[1] == '"') {
            text += '"';
            ++p;
        } else if (*p == '"') {
            value = std::move(text);
            cursor = p + 1;
            return true;
        } else {
            text += *p;
        }
    }
    // Without a closing quote, value is unchanged and the cursor has moved only past the blanks.
    return false;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, pos - start));
            // CR LF counts as one break, while LF CR counts as two and leaves an empty line
            // between them.
            pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
            start = pos;
        } else {
            ++pos;
        }
    }
    // After a final break start equals the size, so no empty last line is added; empty text gives
    // no lines at all.
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

namespace {
int64_t HeldIndent(int64_t n) {
    return std::clamp<int64_t>(n, 0, kMaxTextIndent);
}
} // namespace

std::string IndentText(std::string_view text, int64_t n, bool skipFirst) {
    // HeldIndent caps n, so an indent of 1000000 read from content still gives 4096 spaces a line,
    // and a negative one gives none.
    const std::string prefix(static_cast<size_t>(HeldIndent(n)), ' ');
    std::string out;
    const std::vector<std::string> lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        if (!(skipFirst && i == 0))
            out += prefix;
        out += lines[i];
    }
    // Removes control characters as well as blanks, and also removes the indent of a last line
    // that is empty.
    while (!out.empty() && static_cast<unsigned char>(out.back()) <= 32)
        out.pop_back();
    return out;
}

int64_t IndentTextLengthLimit(std::string_view text, int64_t n) {
    // Each line gains its indent and at most one character for its CR LF.
    const auto breaks = std::count_if(text.begin(), text.end(), IsLineBreak);
    // Every one of the breaks+1 lines may gain the indent plus one byte, because CR LF replaces a
    // one-byte break. For "a\nb" with n 2 the limit is 3 + 2 × 3 = 9; the real "  a\r\n  b" is 8.
    return static_cast<int64_t>(text.size()) + (breaks + 1) * (HeldIndent(n) + 1);
}

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The caller provides room for two characters per byte; no terminator is written.
void WriteHex(std::string_view bytes, char* out) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = kHexDigits[b >> 4];
        *out++ = kHexDigits[b & 15];
    }
}
} // namespace

std::string HexEncode(std::string_view bytes) {
    std::string out(bytes.size() * 2, '\0');
    WriteHex(bytes, out.data());
    return out;
}

void AppendHexEncoded(TStringAccumulator& out, std::string_view bytes) {
    if (!bytes.empty())
        WriteHex(bytes, out.AppendSpace(static_cast<int64_t>(bytes.size()) * 2));
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

namespace {
// A character that is no hex digit counts as 0.
int HexValue(char c) {
    return std::max(0, HexDigitValue(c));
}

bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
} // namespace

std::string HexDecode(std::string_view text) {
    std::string out;
    // An odd final character is dropped and invalid digits count as 0: "4G1" decodes to the single
    // byte 0x40.
    out.reserve(text.size() / 2);
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(HexValue(text[i]) * 16 + HexValue(text[i + 1]));
    return out;
}

std::string_view TrimmedView(std::string_view text) {
    size_t start = 0;
    size_t end = text.size();
    while (start < end && IsTrimmed(text[start]))
        ++start;
    while (end > start && IsTrimmed(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

std::string Trim(std::string_view text) {
    return std::string(TrimmedView(text));
}

std::string TrimLeft(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && IsTrimmed(text[start]))
        ++start;
    return std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsTrimmed(text[end - 1]))
        --end;
    return std::string(text.substr(0, end));
}

std::vector<std::string> SplitPieces(std::string_view text, std::string_view separators,
                                     bool skipLeadingBlanks) {
    std::vector<std::string> pieces;
    size_t pos = 0;
    // The <= gives one more pass so the piece after the last separator is taken; pos becomes
    // size+1 after it and ends the loop.
    while (pos <= text.size()) {
        if (skipLeadingBlanks)
            while (pos < text.size() && IsBlank(text[pos]))
                ++pos;
        size_t end = text.find_first_of(separators, pos);
        if (end == std::string_view::npos)
            end = text.size();
        // Empty pieces are dropped, from two separators in a row or, with skipLeadingBlanks, a
        // piece of only blanks: "a,,b" gives two pieces.
        if (end > pos)
            pieces.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return pieces;
}

} // namespace ovr
