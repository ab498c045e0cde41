#pragma once
// Small text tools shared by the parsers, the markup converter and the link router. All work on
// single-byte Windows-1251 text. A cursor is a pointer into a zero-terminated text.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

// The longest text an accumulator holds (far beyond any content): growth never overflows.
constexpr int64_t kMaxAccumulatorLength = int64_t{1} << 40;

// A growable byte buffer for building long texts a character at a time. Sizes are 64-bit.
class TStringAccumulator {
public:
    TStringAccumulator();
    // Starts without a buffer: the first append allocates one, or the owner hands one over.
    struct TNoBuffer {};
    explicit TStringAccumulator(TNoBuffer) {}
    ~TStringAccumulator();
    TStringAccumulator(const TStringAccumulator&) = delete;
    TStringAccumulator& operator=(const TStringAccumulator&) = delete;

    // count -1: up to the zero byte.
    void Append(const char* bytes, int64_t count = -1);
    void AppendChar(char c) {
        if (Length < Capacity)
            Data[Length++] = c;
        else
            Append(&c, 1);
    }
    void AppendString(std::string_view text) {
        const auto count = static_cast<int64_t>(text.size());
        if (count <= Capacity - Length && count > 0) {
            std::memcpy(Data + Length, text.data(), text.size());
            Length += count;
        } else {
            Append(text.data(), count);
        }
    }
    // Room for `count` more characters at the end, for the caller to write in place.
    char* AppendSpace(int64_t count);
    // The contents; the accumulator is left empty without a buffer.
    std::string TakeString();
    // Drops trailing blanks (space, tab, CR, LF).
    void TrimEnd();
    // Spaces at the start of the line the buffer ends in.
    int64_t CurrentLineIndent() const;

    std::string_view View() const { return {Data ? Data : "", static_cast<size_t>(Length)}; }

    int64_t Capacity = 0;
    int64_t Length = 0;
    char* Data = nullptr;
};

// Lends `text` one of the thread's spare buffers while it lives (emptied) and keeps the buffer
// for the next use on the thread when it ends. Texts that are built again and again to about the
// same size (a file's text, a converter's output) then allocate once per thread, not once per use.
// A use nested in another takes another buffer.
class TPooledString {
public:
    explicit TPooledString(std::string& text);
    ~TPooledString();
    TPooledString(const TPooledString&) = delete;
    TPooledString& operator=(const TPooledString&) = delete;

private:
    std::string& text_;
};

// a + b and a * b held at the limits of 64 bits instead of overflowing: counts and pixel values
// read from content can be anything.
int64_t SaturatingAdd(int64_t a, int64_t b);
int64_t SaturatingMultiply(int64_t a, int64_t b);

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
inline bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}
bool IsNumberChar(char c, bool first);
bool IsIdentChar(char c, bool first);

void SkipBlanks(const char*& cursor);
void SkipLineBreaks(const char*& cursor);
bool ReadInteger(const char*& cursor, int32_t& value);
std::string ReadIdentifier(const char*& cursor);
bool ReadQuotedString(const char*& cursor, std::string& value);

// The widest indent IndentText gives, far beyond any page: an indent measured in content costs
// little however large it is.
constexpr int64_t kMaxTextIndent = 4096;

// Every line prefixed with n spaces (n held between 0 and kMaxTextIndent; all but the first line
// with skipFirst), joined with CR LF, trailing characters of code 32 and below removed.
std::string IndentText(std::string_view text, int64_t n, bool skipFirst);
// No IndentText of the text with n is longer than this.
int64_t IndentTextLengthLimit(std::string_view text, int64_t n);

std::string HexEncode(std::string_view bytes);
// HexEncode written straight into the buffer.
void AppendHexEncoded(TStringAccumulator& out, std::string_view bytes);
std::string HexDecode(std::string_view text);
// 0-15 for a hex digit of either case, -1 for any other character.
int HexDigitValue(char c);

// Trimming of blanks and control characters (codes up to 32).
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// Trim without a copy: the part of `text` that Trim would return.
std::string_view TrimmedView(std::string_view text);

// Splits at any of the separator characters; with skipLeadingBlanks, blanks (space, tab, CR, LF)
// at the start of a piece are skipped; empty pieces are dropped.
std::vector<std::string> SplitPieces(std::string_view text, std::string_view separators,
                                     bool skipLeadingBlanks);

// Splits into lines at CR LF, LF or CR; a final line break does not start an empty line.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace ovr
