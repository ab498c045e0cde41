#pragma once
// Spell records: level, special mark, element, difficulty, restrictions, description, and the
// card.
#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"

#include <array>
#include <cstdint>
#include <string>

namespace ovr {

// Spell levels are 1..kSpellLevelCount; level 0 is an extended spell.
constexpr int kSpellLevelCount = 18;

constexpr int kElementCount = 5;
// Indexed by the element code.
inline constexpr const char* ElementNames[kElementCount] = {
    "ОГОНЬ"_cp, "ЗЕМЛЯ"_cp, "ВОДА"_cp, "ВОЗДУХ"_cp, "ДУХ"_cp,
};
// The element given to a spell whose element is not one of the names.
constexpr uint8_t kFallbackElement = 4;

class TSpellInfo : public TGameInfo {
public:
    int32_t Level = 0; // 1..18, 0 for an extended spell
    bool Special = false;
    int32_t Difficulty = 0; // at least 1 when the section is present
    uint8_t Element = 0;
    std::string Description;
    std::string Restrictions;

    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override;
    std::string MakeBody(const std::string& baseFolder) override;
    std::string StyleSheet() override;

    // The entry of ElementNames for Element (upper case).
    std::string ElementName() const;

protected:
    std::unique_ptr<TGameInfo> NewRecord() const override;
    bool ClearText() override;

private:
    void ParseLevel(const std::string& body);
};

// A spell as the spell levels list shows it: Name (element in lower case, difficulty).
std::string SpellListText(const TSpellInfo& spell);

// Rows: spell level 0 (extended spells) to 18. Column 0: spells that are not special; columns 1
// to 5: special spells by element (element code + 1).
constexpr int kSpellCountRows = kSpellLevelCount + 1;
constexpr int kSpellCountColumns = kElementCount + 1;
using TSpellLevelCounts = std::array<std::array<int32_t, kSpellCountColumns>, kSpellCountRows>;

} // namespace ovr
