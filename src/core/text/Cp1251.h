#pragma once
// Windows-1251 is the text of all content, the log, generated pages and session files.
// These functions are the only place where it meets Unicode (file names, widgets, the console).
#include <cstddef>
#include <string>
#include <string_view>

namespace ovr {

namespace detail {
// A UTF-8 string literal, converted at compile time to Windows-1251 (see operator""_cp).
template <size_t N> struct Utf8Literal {
    char chars[N]{};
    constexpr Utf8Literal(const char (&text)[N]) {
        for (size_t i = 0; i < N; ++i)
            chars[i] = text[i];
    }
};

template <size_t N> struct Cp1251Bytes {
    char chars[N]{};
};

// Only what source literals need: ASCII, Cyrillic А-я, Ё/ё, №, «», em and en dashes.
constexpr unsigned char Cp1251OfCodePoint(unsigned cp) {
    if (cp < 0x80)
        return static_cast<unsigned char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<unsigned char>(0xC0 + cp - 0x0410);
    switch (cp) {
    case 0x0401: return 0xA8;
    case 0x0451: return 0xB8;
    case 0x2116: return 0xB9;
    case 0x00AB: return 0xAB;
    case 0x00BB: return 0xBB;
    case 0x2014: return 0x97;
    case 0x2013: return 0x96;
    case 0x00A0: return 0xA0;
    case 0x2026: return 0x85;
    default: throw "character has no Windows-1251 form"; // compile-time error in a literal
    }
}

template <size_t N> constexpr Cp1251Bytes<N> ToCp1251(const Utf8Literal<N>& source) {
    Cp1251Bytes<N> out;
    size_t used = 0;
    for (size_t i = 0; i < N && source.chars[i] != '\0';) {
        const auto lead = static_cast<unsigned char>(source.chars[i]);
        unsigned cp = lead;
        size_t length = 1;
        if ((lead & 0xE0) == 0xC0)
            cp = lead & 0x1Fu, length = 2;
        else if ((lead & 0xF0) == 0xE0)
            cp = lead & 0x0Fu, length = 3;
        for (size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(source.chars[i + k]) & 0x3Fu);
        out.chars[used++] = static_cast<char>(Cp1251OfCodePoint(cp));
        i += length;
    }
    return out;
}

template <Utf8Literal S> struct Cp1251Holder {
    static constexpr Cp1251Bytes<sizeof(S.chars)> value = ToCp1251(S);
};
} // namespace detail

// "НАЗВАНИЕ"_cp is the Windows-1251 form of a source literal (sources are UTF-8), as a
// zero-terminated string. Content, generated pages and the log all hold 1251 bytes.
template <detail::Utf8Literal S> constexpr const char* operator""_cp() {
    return detail::Cp1251Holder<S>::value.chars;
}

// UTF-8 to Windows-1251; a character that 1251 cannot hold becomes '?'.
std::string Utf8ToCp1251(std::string_view utf8);
// Windows-1251 to UTF-8; the unused byte 0x98 becomes U+0098, and back.
std::string Cp1251ToUtf8(std::string_view cp1251);

// True when the bytes are valid UTF-8 and hold at least one multi-byte sequence.
bool LooksLikeUtf8(std::string_view bytes);
// The text of a content file as 1251 bytes: a UTF-8 file (with multi-byte sequences or a
// byte-order mark, which is dropped) is converted, anything else is taken as 1251 already.
std::string ContentBytesTo1251(std::string bytes);

// Upper and lower case of one 1251 byte / a 1251 text: ASCII, Cyrillic А-я and Ё/ё.
char UpperChar1251(char c);
char LowerChar1251(char c);
std::string UpperCase1251(std::string_view text);
std::string LowerCase1251(std::string_view text);
// Equal after upper-casing both.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

} // namespace ovr
