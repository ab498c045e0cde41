/*
 * Builds an HTML table from the sections of a table record. ParseSection appends cells to Cells in
 * section order: kind 0 for a ЯЧЕЙКА cell with its body, kind 1 for a КОНЕЦСТРОКИ row-end mark. It
 * also reads the столбцов and заголовок settings of the ТАБЛИЦА section. MakeHtml then walks Cells
 * through NextRow, which ends a row at a row-end mark or once Columns cells are taken, and gives
 * only the first row the header class when HasHeader is set.
 */
#include "core/content/TableInfo.h"

#include "core/text/Cp1251.h"

#include <cstdlib>

namespace ovr {
namespace {

// Settings are separated by commas or line breaks; a quoted part may hold commas.
std::vector<std::string> SplitSettings(const std::string& body) {
    // Quote characters stay in the setting, and a comma or line break inside quotes does not
    // split; an unclosed quote runs to the end of the body.
    std::vector<std::string> settings;
    size_t pos = 0;
    while (pos < body.size()) {
        while (pos < body.size() && IsBlank(body[pos]))
            ++pos;
        std::string setting;
        char quote = 0;
        for (; pos < body.size(); ++pos) {
            const char c = body[pos];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == ',' || IsLineBreak(c)) {
                break;
            }
            setting += c;
        }
        // Steps over the separator that ended the setting; empty settings, as from ",,", are
        // dropped.
        ++pos;
        if (!setting.empty())
            settings.push_back(std::move(setting));
    }
    return settings;
}

// Leading digits with an optional sign; no digits read as 0.
int32_t LeadingInteger(const std::string& text) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = std::min<int64_t>(value * 10 + (text[pos] - '0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
}

} // namespace

bool TTableInfo::ParseSection(const std::string& name, const std::string&, const std::string& body) {
    if (name == "ТАБЛИЦА"_cp) {
        ParseSettings(body);
        return true;
    }
    if (name == "ЯЧЕЙКА"_cp) {
        Cells.push_back(std::make_unique<TTableInfoCell>(TTableInfoCell{0, body}));
        return true;
    }
    if (name == "КОНЕЦСТРОКИ"_cp) {
        Cells.push_back(std::make_unique<TTableInfoCell>(TTableInfoCell{1, {}}));
        return true;
    }
    return false;
}

void TTableInfo::ParseSettings(const std::string& body) {
    for (const std::string& setting : SplitSettings(body)) {
        const size_t equals = setting.find('=');
        // A setting without '=' is skipped, and reported only when Owner is set.
        if (equals == std::string::npos) {
            if (Owner)
                ReportError(*Owner, "Error image syntaxis in module: '" + Name + "'");
            continue;
        }
        // Trimming and lower-casing the key lets "Столбцов = 3" match; unknown keys are ignored.
        const std::string key = LowerCase1251(Trim(std::string_view(setting).substr(0, equals)));
        const std::string value = Trim(std::string_view(setting).substr(equals + 1));
        if (key == "столбцов"_cp)
            Columns = std::max(LeadingInteger(value), 1);
        else if (key == "заголовок"_cp)
            HasHeader = ParseBool(value);
    }
}

bool TTableInfo::NextRow(size_t& index, std::string& row) {
    // Returns false only once every cell is consumed; a row-end mark at the start or right after
    // another yields an empty row.
    if (index >= Cells.size())
        return false;
    row.clear();
    int32_t count = 0;
    while (index < Cells.size()) {
        const TTableInfoCell& cell = *Cells[index];
        // The row-end mark is consumed with its row, so the next row starts after it.
        if (cell.Kind == 1) {
            ++index;
            break;
        }
        // Columns of 0 or less lets a row run to a row-end mark or the end; otherwise the cell
        // that would exceed Columns starts the next row, so 5 cells with 2 columns give rows of 2,
        // 2 and 1.
        if (Columns > 0 && count >= Columns)
            break;
        row += "<td>" + ConvertText(cell.Text) + "</td>";
        ++index;
        ++count;
    }
    return true;
}

std::string TTableInfo::MakeHtml(const std::string&) {
    std::string html = "<table cellpadding=\"0\" cellspacing=\"1\">";
    size_t index = 0;
    std::string row;
    for (;;) {
        // Taken before NextRow moves `index`, so only the row starting at cell 0 can be the
        // header.
        const bool firstRow = index == 0;
        if (!NextRow(index, row))
            break;
        html += HasHeader && firstRow ? "<tr class=\"tbl_hdr\">" : "<tr>";
        html += row;
        html += "</tr>";
    }
    html += "</table>";
    return html;
}

} // namespace ovr
