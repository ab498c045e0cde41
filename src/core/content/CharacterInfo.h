#pragma once
// Character class records: description, restrictions and abilities, the requirements on the six
// character parameters, the spell levels, and the card.
#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

constexpr int kParamCount = 6;

// The six character parameters; the index is used by requirements, rolls and the page.
inline constexpr const char* ParamNames[kParamCount] = {
    "Сила"_cp, "Сложение"_cp, "Ловкость"_cp, "Храбрость"_cp, "Мудрость"_cp, "Обаяние"_cp,
};

// One comparison of a requirement: the sign a character file writes, the word the card shows.
struct TCompareSign {
    const char* Sign;
    const char* Word;
};

constexpr int kCompareCount = 5;
// Indexed by the comparison code. "<=" comes before "<" so that the longer sign is tried first.
inline constexpr TCompareSign CompareSigns[kCompareCount] = {
    {"=", "равно"_cp}, {"<=", "не более"_cp}, {">=", "не менее"_cp}, {"<", "меньше"_cp}, {">", "больше"_cp},
};

// One requirement: parameter Param compared by code Compare with the limit Value.
struct TParamLimitsInfo {
    uint8_t Param = 0;
    uint8_t Compare = 0;
    int32_t Value = 0;
};

using TParamLimits = std::vector<std::unique_ptr<TParamLimitsInfo>>;
using TParamValues = std::array<int32_t, kParamCount>;

// The index of the parameter named `name` (letter case ignored), or -1.
int ParamIndex(std::string_view name);
// One requirement written as name, sign and integer ("Сила>=12"), or null when the text is not
// exactly that.
std::unique_ptr<TParamLimitsInfo> ParseParamLimit(std::string_view text);
// Whether `value` meets the requirement; an unknown comparison code never holds.
bool LimitHolds(const TParamLimitsInfo& limit, int32_t value);

class TCharacterInfo : public TGameInfo {
public:
    TParamLimits Limits; // at most one per parameter, in the order first named
    std::string Restrictions;
    std::string Abilities;
    std::string OrText;
    std::string Magic;
    std::string Description;
    std::vector<int32_t> SpellLevels; // element i: spell level i + 1; 0 = available at once
    std::string Image;                // a file name, not converted

    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override;
    std::string MakeBody(const std::string& baseFolder) override;
    std::string StyleSheet() override;

    // The index in Limits of the requirement on the parameter, or -1.
    int FindLimit(int param) const;
    // True when every requirement holds for the value of its parameter.
    bool MatchesParams(const TParamValues& values) const;

protected:
    std::unique_ptr<TGameInfo> NewRecord() const override;
    bool ClearText() override;

private:
    void ParseLimits(const std::string& body);
    void ParseSpellLevels(const std::string& body);
};

} // namespace ovr
