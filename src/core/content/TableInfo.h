#pragma once
// A table written in a file of its own and placed into content by a table tag.
#include "core/content/GameInfo.h"

#include <memory>
#include <vector>

namespace ovr {

struct TTableInfoCell {
    uint8_t Kind = 0; // 0 = a cell, 1 = an end-of-row marker
    std::string Text; // raw markup, converted only when the table's HTML is made
};

class TTableInfo : public TGameInfo {
public:
    explicit TTableInfo(TGameInfo* owner) : Owner(owner) { SharedSource = true; }

    TGameInfo* Owner;    // receives the table's error reports; not owned
    int32_t Columns = 0; // cells per row; 0: rows end only at end-of-row markers
    std::vector<std::unique_ptr<TTableInfoCell>> Cells;
    bool HasHeader = false;
    // The identity of the table's file (FileIdentity), so that a table in a cell can be checked
    // against the tables it is nested in.
    std::string SourceIdentity;

    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override;
    std::string MakeHtml(const std::string& baseFolder) override;
    bool NextRow(size_t& index, std::string& row);

private:
    void ParseSettings(const std::string& body);
};

} // namespace ovr
