#include "core/text/Collation.h"

#include "core/text/Cp1251.h"

#include <algorithm>

namespace ovr {
namespace {

constexpr unsigned char kCyrillicA = 0xC0;  // А
constexpr unsigned char kCyrillicYe = 0xC5; // Е
constexpr unsigned char kCyrillicYo = 0xA8; // Ё
constexpr unsigned kCyrillicBase = 0x100;   // Cyrillic weights sit above every other byte

// The sort weight of one character. Cyrillic letters get two slots each so that Ё fits between
// Е and Ж; everything else keeps its (upper-cased) byte value.
unsigned Weight(char c) {
    const auto upper = static_cast<unsigned char>(UpperChar1251(c));
    if (upper == kCyrillicYo)
        return kCyrillicBase + 2u * (kCyrillicYe - kCyrillicA) + 1u;
    if (upper >= kCyrillicA)
        return kCyrillicBase + 2u * (upper - kCyrillicA);
    return upper;
}

} // namespace

int CollateCompare1251(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const unsigned wa = Weight(a[i]);
        const unsigned wb = Weight(b[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string CollationKey1251(std::string_view text) {
    // Two bytes per character, most significant first: the weights go up to 0x1FF.
    std::string key;
    key.reserve(text.size() * 2);
    for (const char c : text) {
        const unsigned weight = Weight(c);
        key += static_cast<char>(weight >> 8);
        key += static_cast<char>(weight & 0xFF);
    }
    return key;
}

} // namespace ovr
