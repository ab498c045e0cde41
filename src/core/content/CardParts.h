#pragma once
// Pieces shared by the record cards.
#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/TextTools.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ovr {

// A card's section whose text only the record's page shows, and the field it fills.
template <class TRecord> struct TPageTextSection {
    std::string_view name; // compared by length first
    std::string TRecord::*field;
};

// Reads a section the cards read alike, in this order: a section every record has, one of the
// card's page-text sections (its body put through `convert`), the picture (РИСУНОК: a file name,
// trimmed, not converted). False for any other section, which is the card's own.
template <class TRecord, std::size_t N, class TConvert>
bool ReadCardSection(TRecord& record, const TPageTextSection<TRecord> (&sections)[N], const std::string& name,
                     const std::string& value, const std::string& body, TConvert&& convert) {
    if (record.TGameInfo::ParseSection(name, value, body))
        return true;
    for (const TPageTextSection<TRecord>& section : sections) {
        if (name == section.name) {
            record.*section.field = convert(body);
            return true;
        }
    }
    if (name == std::string_view("РИСУНОК"_cp)) {
        record.Image = Trim(body);
        return true;
    }
    return false;
}

// Empties the card's page-text fields and gives their memory back.
template <class TRecord, std::size_t N>
void FreePageText(TRecord& record, const TPageTextSection<TRecord> (&sections)[N]) {
    for (const TPageTextSection<TRecord>& section : sections)
        std::string().swap(record.*section.field);
}

// The description block with the picture floating left inside it; without a description, the
// picture alone, centred under the heading "Изображение". Nothing when both are empty.
void AppendDescriptionAndPicture(TStringAccumulator& html, const std::string& description,
                                 const std::string& image, const std::string& baseFolder);

} // namespace ovr
