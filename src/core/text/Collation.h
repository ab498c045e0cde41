#pragma once
// Alphabetical order of 1251 text for lists the user reads, as the desktop's Russian locale sorts:
// letter case ignored, Latin before Cyrillic, Ё/ё right after Е/е.
#include <string_view>

namespace ovr {

// Negative, zero or positive as `a` sorts before, together with or after `b`.
int CollateCompare1251(std::string_view a, std::string_view b);

inline bool CollateLess1251(std::string_view a, std::string_view b) {
    return CollateCompare1251(a, b) < 0;
}

} // namespace ovr
