#pragma once
// Pieces shared by the record cards.
#include "core/text/TextTools.h"

#include <string>

namespace ovr {

// The description block with the picture floating left inside it; without a description, the
// picture alone, centred under the heading "Изображение". Nothing when both are empty.
void AppendDescriptionAndPicture(TStringAccumulator& html, const std::string& description,
                                 const std::string& image, const std::string& baseFolder);

} // namespace ovr
