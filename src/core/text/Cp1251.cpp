/*
 * Converts text between Windows-1251 bytes and UTF-8, and changes the letter case of 1251 text.
 * Both directions rest on one 64-entry table of code points for the bytes 0x80-0xBF, plus plain
 * arithmetic for ASCII and for 0xC0-0xFF. Decoding uses a per-byte table of UTF-8 forms built at
 * compile time; encoding searches the code-point table in reverse. DecodeUtf8 checks sequences for
 * both Utf8ToCp1251 and LooksLikeUtf8, and ContentBytesTo1251 uses the latter to decide whether
 * file content needs converting. Case mapping works on 1251 bytes directly, without going through
 * Unicode.
 */
#include "core/text/Cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ovr {
namespace {

// Unicode code points of the bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order. The unused
// byte 0x98 is the control U+0098, so it comes back from Qt's strings as the same byte (paths in
// their foreign-name form pass through the viewer that way).
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Only the bytes 0x80-0xBF need the table; for example 0xC5 maps by offset to 0x0410 + 5 = U+0415.
constexpr char32_t CodePointOf(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kHighHalf[byte - 0x80];
}

// The 1251 byte for a code point, or '?' when 1251 has none.
char ByteOf(char32_t cp) {
    if (cp < 0x80)
        return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<char>(0xC0 + (cp - 0x0410));
    // A linear search over the 64 entries, reached only by code points outside ASCII and
    // U+0410-U+044F.
    for (size_t i = 0; i < kHighHalf.size(); ++i)
        if (kHighHalf[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// The UTF-8 form of every 1251 byte: file names and paths are converted for every file read.
struct TUtf8Form {
    uint8_t length = 0;
    char bytes[3] = {};
};
// Every table entry is a char16_t, so no code point here exceeds U+FFFF and three bytes always
// suffice. For example, 0xC0 becomes U+0410, which is 0xD0 0x90.
constexpr std::array<TUtf8Form, 256> kUtf8Forms = [] {
    std::array<TUtf8Form, 256> forms{};
    for (size_t byte = 0; byte < forms.size(); ++byte) {
        const char32_t cp = CodePointOf(static_cast<unsigned char>(byte));
        TUtf8Form& form = forms[byte];
        if (cp < 0x80) {
            form = {1, {static_cast<char>(cp)}};
        } else if (cp < 0x800) {
            form = {2, {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))}};
        } else {
            form = {3,
                    {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (cp & 0x3F))}};
        }
    }
    return forms;
}();

// Decodes one UTF-8 sequence at `pos`; returns its length, or 0 when it is not valid UTF-8.
size_t DecodeUtf8(std::string_view s, size_t pos, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    size_t length;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected instead of being read past the end.
    if (pos + length > s.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(s[pos + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, which fall below `min` (C0 80 decodes to 0), as well as surrogates
    // and values beyond U+10FFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    // Never longer than the UTF-8 text: written in place, then cut to its length.
    std::string out(utf8.size(), '\0');
    size_t used = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            out[used++] = utf8[pos++];
            continue;
        }
        char32_t cp;
        const size_t length = DecodeUtf8(utf8, pos, cp);
        // An invalid byte becomes one '?' and the scan moves on by a single byte. Each output byte
        // consumes at least one input byte, so `out` never overflows.
        out[used++] = length == 0 ? '?' : ByteOf(cp);
        pos += std::max<size_t>(length, 1);
    }
    out.resize(used);
    return out;
}

// Two passes: the first sums the UTF-8 lengths so the string is allocated once, and the second
// copies the bytes into it.
std::string Cp1251ToUtf8(std::string_view cp1251) {
    size_t length = 0;
    for (const char c : cp1251)
        length += kUtf8Forms[static_cast<unsigned char>(c)].length;
    std::string out(length, '\0');
    char* to = out.data();
    for (const char c : cp1251) {
        const TUtf8Form& form = kUtf8Forms[static_cast<unsigned char>(c)];
        for (size_t i = 0; i < form.length; ++i)
            *to++ = form.bytes[i];
    }
    return out;
}

bool LooksLikeUtf8(std::string_view bytes) {
    bool multiByte = false;
    for (size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t cp;
        const size_t length = DecodeUtf8(bytes, pos, cp);
        if (length == 0)
            return false;
        multiByte = true;
        pos += length;
    }
    // Pure ASCII returns false, so ContentBytesTo1251 keeps such text as it is; both encodings
    // give the same bytes for it.
    return multiByte;
}

std::string ContentBytesTo1251(std::string bytes) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (bytes.starts_with(kBom))
        return Utf8ToCp1251(std::string_view(bytes).substr(kBom.size()));
    if (LooksLikeUtf8(bytes))
        return Utf8ToCp1251(bytes);
    return bytes;
}

char UpperChar1251(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 32);
    // Bytes 0xE0-0xFF (а-я) map to 0xC0-0xDF (А-Я); every other byte at 0x80 or above, apart from
    // ё, is returned unchanged.
    if (b >= 0xE0)
        return static_cast<char>(b - 32);
    if (b == 0xB8) // ё
        return static_cast<char>(0xA8);
    return c;
}

char LowerChar1251(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z')
        return static_cast<char>(b + 32);
    if (b >= 0xC0 && b <= 0xDF)
        return static_cast<char>(b + 32);
    if (b == 0xA8) // Ё
        return static_cast<char>(0xB8);
    return c;
}

std::string UpperCase1251(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = UpperChar1251(c);
    return out;
}

std::string LowerCase1251(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = LowerChar1251(c);
    return out;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    // Texts of different lengths can never match, because case mapping never changes the length.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperChar1251(a[i]) != UpperChar1251(b[i]))
            return false;
    return true;
}

} // namespace ovr
