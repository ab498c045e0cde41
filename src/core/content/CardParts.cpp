/*
 * Writes the description and picture section of a record card into an HTML accumulator, resolving
 * the picture's file name against the base folder.
 */
#include "core/content/CardParts.h"

#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"

namespace ovr {

void AppendDescriptionAndPicture(TStringAccumulator& html, const std::string& description,
                                 const std::string& image, const std::string& baseFolder) {
    if (!description.empty()) {
        html.AppendString("<div class=\"hdr2\">Описание</div><div class=\"main\">"_cp);
        // With a description present, the picture floats left inside the description's block.
        if (!image.empty()) {
            html.AppendString("<img align=\"left\" src=\"");
            html.AppendString(ResolvePath(baseFolder, image));
            html.AppendString("\" style=\"margin-right: 4px; float: left;\">");
        }
        html.AppendString(description);
        html.AppendString("</div>");
    } else if (!image.empty()) {
        html.AppendString("<div class=\"hdr2\">Изображение</div><div class=\"main\">"_cp);
        html.AppendString("<img align=\"center\" src=\"");
        html.AppendString(ResolvePath(baseFolder, image));
        html.AppendString("\"></div>");
    }
}

} // namespace ovr
