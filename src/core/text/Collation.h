#pragma once
// Alphabetical order of 1251 text for lists the user reads, as the desktop's Russian locale sorts:
// letter case ignored, Latin before Cyrillic, Ё/ё right after Е/е.
#include <string>
#include <string_view>

namespace ovr {

// Negative, zero or positive as `a` sorts before, together with or after `b`.
int CollateCompare1251(std::string_view a, std::string_view b);

inline bool CollateLess1251(std::string_view a, std::string_view b) {
    return CollateCompare1251(a, b) < 0;
}

// A key that sorts as the text collates: plain comparison of two keys (std::string's) gives the
// order of CollateCompare1251 of their texts. Worked out once per name, it makes sorting a long
// list a matter of comparing bytes.
std::string CollationKey1251(std::string_view text);

} // namespace ovr
