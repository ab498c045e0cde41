#pragma once
// Creature records of the bestiary: the sections of a .creature file, the creature's categories
// and its card.
#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ovr {

// One row of the creature category table. The row number is the category number and its bit in
// TCreatureInfo::Categories.
struct TCreatureCategory {
    const char* Code;         // the token written in a ФЛАГИ section; null for "others"
    const char* PluralName;   // the entry of the bestiary's category filter
    const char* SingularName; // the word of the card's membership line; null for "others"
};

constexpr int kCreatureCategoryCount = 16;
constexpr int kUniqueCategory = 0;
// Given only to creatures without any category; it has no code and is never listed on a card.
constexpr int kOtherCategory = 15;

inline constexpr TCreatureCategory CreatureCategories[kCreatureCategoryCount] = {
    {"У"_cp, "Уникальные"_cp, "уникальное"_cp},
    {"Л"_cp, "Летающие"_cp, "летающее"_cp},
    {"О"_cp, "Оборотни"_cp, "оборотень"_cp},
    {"В"_cp, "Маги и волшебники"_cp, "маг или волшебник"_cp},
    {"М"_cp, "Мертвецы"_cp, "мертвец"_cp},
    {"Вмп"_cp, "Вампиры"_cp, "вампир"_cp},
    {"Р"_cp, "Разумные"_cp, "разумное"_cp},
    {"Д"_cp, "Драконы"_cp, "дракон"_cp},
    {"Ч"_cp, "Люди"_cp, "человек"_cp},
    {"П"_cp, "Полулюди"_cp, "получеловек"_cp},
    {"И"_cp, "Искусственные и оживленные"_cp, "искусственное или оживленное"_cp},
    {"Вд"_cp, "Водные"_cp, "водное"_cp},
    {"З"_cp, "Подземные"_cp, "подземное"_cp},
    {"Рст"_cp, "Растения"_cp, "растение"_cp},
    {"Ж"_cp, "Животные"_cp, "животное"_cp},
    {nullptr, "Прочие"_cp, nullptr},
};

// A set of categories: bit n = category n.
using TCreatureCategories = uint16_t;

constexpr TCreatureCategories CategoryBit(int category) {
    return static_cast<TCreatureCategories>(1u << category);
}
constexpr bool HasCategory(TCreatureCategories set, int category) {
    return (set & CategoryBit(category)) != 0;
}

// The categories named by the body of a ФЛАГИ section: tokens separated by commas and line
// breaks, compared exactly with the codes; unknown tokens are ignored.
TCreatureCategories ParseCategories(std::string_view text);
// The singular names of categories 0-14 in the set, joined with ", ", first letter upper-cased.
std::string MembershipText(TCreatureCategories categories);

class TCreatureInfo : public TGameInfo {
public:
    std::string Castles;        // ЗАМКИ
    std::string Morale;         // МОРАЛЬ
    std::string ProtectionRoll; // ПБ
    std::string ArmourClass;    // КД
    std::string LifeDice;       // ЖК
    std::string Attacks;        // АТАКИ
    std::string Cost;           // ИО
    std::string Escape;         // ВУ
    std::string Description;    // ОПИСАНИЕ
    std::string Vulnerability;  // УЯЗВИМОСТЬ
    std::string Image;          // РИСУНОК: a file name, not converted
    TCreatureCategories Categories = 0;

    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override;
    std::string MakeBody(const std::string& baseFolder) override;
    std::string StyleSheet() override;
    // A creature without any category belongs to the others.
    void LoadFromFile(const std::string& path) override;

    std::string MembershipText() const { return ovr::MembershipText(Categories); }

protected:
    std::unique_ptr<TGameInfo> NewRecord() const override;
    bool ClearText() override;
};

} // namespace ovr
