#include "Bestiary.h"

namespace ovr {

TCreatureCategories CategoryFilterFromChecks(const std::vector<bool>& ticked) {
    TCreatureCategories filter = 0;
    const size_t count = std::min<size_t>(ticked.size(), kCreatureCategoryCount);
    for (size_t category = 0; category < count; ++category)
        if (ticked[category])
            filter |= CategoryBit(static_cast<int>(category));
    return filter;
}

} // namespace ovr
