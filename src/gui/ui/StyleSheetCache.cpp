/*
 * Keeps prepared style sheet text per path, handed out only while the file's stamp still matches.
 */
#include "gui/ui/StyleSheetCache.h"

namespace ovr {

std::optional<QString> TStyleSheetCache::Find(const std::string& path1251, const TFileStamp& stamp) const {
    if (!stamp.Valid())
        return std::nullopt;
    const auto found = Entries_.find(path1251);
    // A path never kept, or a stamp that differs in any way, misses, and the caller reads the file
    // again.
    if (found == Entries_.end() || !(found->second.Stamp == stamp))
        return std::nullopt;
    return found->second.Css;
}

void TStyleSheetCache::Keep(const std::string& path1251, const TFileStamp& stamp, const QString& css) {
    // Unsettled or invalid stamps are not stored.
    if (!stamp.Valid() || !stamp.Settled)
        return;
    Entries_[path1251] = {stamp, css};
}

TStyleSheetCache& DisplayStyleSheets() {
    static TStyleSheetCache cache;
    return cache;
}

} // namespace ovr
