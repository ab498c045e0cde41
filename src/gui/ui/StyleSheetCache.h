#pragma once
// Style sheets as the viewers hand them to their pages: read and prepared for display once, and
// read again only when the file changed on disk. Every page of a kind links the same sheet.
#include "core/text/FileStamps.h"

#include <QString>
#include <optional>
#include <string>
#include <unordered_map>

namespace ovr {

class TStyleSheetCache {
public:
    // The display text kept for the file at `path1251`, when `stamp` (taken now) says the file is
    // unchanged since it was kept.
    std::optional<QString> Find(const std::string& path1251, const TFileStamp& stamp) const;
    // Keeps the display text of the file as it was when `stamp` was taken (before reading it).
    // A stamp that is not settled keeps nothing.
    void Keep(const std::string& path1251, const TFileStamp& stamp, const QString& css);

private:
    struct TEntry {
        TFileStamp Stamp;
        QString Css;
    };
    std::unordered_map<std::string, TEntry> Entries_;
};

// The one cache of the viewers (main thread).
TStyleSheetCache& DisplayStyleSheets();

} // namespace ovr
