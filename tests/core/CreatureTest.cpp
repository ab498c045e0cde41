// Creature records: sections, categories and the card.
#include "ContentTestSupport.h"

#include "core/content/CreatureInfo.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

namespace ovr {
namespace {

using test::Crlf;
using test::TempDir;

// Builds a category set by OR-ing CategoryBit for each index, so order and repeats do not matter
// and an empty list gives 0; for example Set({1, 7}) is CategoryBit(1) | CategoryBit(7).
constexpr TCreatureCategories Set(std::initializer_list<int> categories) {
    TCreatureCategories set = 0;
    for (const int category : categories)
        set |= CategoryBit(category);
    return set;
}

// ParseCategories splits on commas, trims spaces, tabs, CR and LF around each piece and skips
// empty pieces, so ",,Л,," still gives category 1. A piece must match a code exactly, case
// included: "л", "ЛД" and "Л Д" add nothing, and a repeated code sets its bit once.
TEST(CreatureCategories, ParseCategories) {
    struct Case {
        std::string text;
        TCreatureCategories set;
    } cases[] = {
        {"Л,Д"_cp, Set({1, 7})},
        {"У"_cp, Set({0})},
        {" Вмп ,\n\t Рст "_cp, Set({5, 13})},
        {"В,Вд"_cp, Set({3, 11})},
        {"Л\nЖ\r\nЗ"_cp, Set({1, 14, 12})},
        {",,Л,,"_cp, Set({1})},
        {"л"_cp, 0},
        {"ЛД"_cp, 0},
        {"Л Д"_cp, 0},
        {"Х, Прочие"_cp, 0},
        {"", 0},
        {"Л, Л"_cp, Set({1})},
    };
    // The 1251 text is converted to UTF-8 only for the failure message, so it reads correctly in
    // the test output.
    for (const Case& c : cases)
        EXPECT_EQ(ParseCategories(c.text), c.set) << Cp1251ToUtf8(c.text);

    // Every code names exactly its own category, and the others have no code.
    for (int category = 0; category < kOtherCategory; ++category)
        EXPECT_EQ(ParseCategories(CreatureCategories[category].Code), CategoryBit(category)) << category;
    EXPECT_EQ(CreatureCategories[kOtherCategory].Code, nullptr);
}

// MembershipText lists names in ascending category order whatever order the set was built in, so
// {14, 0, 10} comes out as 0, 10, 14, and in these rows only the first name has a capital.
// Category 15 adds no name: Set({15}) alone gives an empty string and Set({15, 2}) gives only the
// name for 2.
TEST(CreatureCategories, MembershipText) {
    struct Case {
        TCreatureCategories set;
        std::string text;
    } cases[] = {
        {Set({1, 7}), "Летающее, дракон"_cp},
        {Set({0}), "Уникальное"_cp},
        {Set({3}), "Маг или волшебник"_cp},
        {Set({14, 0, 10}), "Уникальное, искусственное или оживленное, животное"_cp},
        {Set({15}), ""},
        {Set({15, 2}), "Оборотень"_cp},
        {0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MembershipText(c.set), c.text) << c.set;
}

// A creature with every section, written in an order different from the card's.
std::string FullCreature() {
    return Crlf({
        "[ОПИСАНИЕ]"_cp,
        "Большой <b>огр</b>."_cp,
        "[ВУ]"_cp,
        "Нет"_cp,
        "[ИО]"_cp,
        "100",
        "[АТАКИ]"_cp,
        "2 удара"_cp,
        "[ЖК]"_cp,
        "5",
        "[КД]"_cp,
        "4",
        "[ПБ]"_cp,
        "12",
        "[МОРАЛЬ]"_cp,
        "9",
        "[ЗАМКИ]"_cp,
        "Да"_cp,
        "[УЯЗВИМОСТЬ]"_cp,
        "Серебро"_cp,
        "[РИСУНОК]"_cp,
        "  ogre.png  ",
        "[НАЗВАНИЕ]"_cp,
        "Огр"_cp,
        "[ID]",
        "ogre",
        "[ФЛАГИ]"_cp,
        "Р, Ч"_cp,
    });
}

// Loading converts each text section once, wrapping its content in <DIV>...</DIV> and keeping
// inner markup such as <b> as written; Name, Id and Image stay bare.
TEST(CreatureRecords, SectionsAreConvertedAtLoadTime) {
    TempDir dir;
    const auto ogre = test::LoadRecord<TCreatureInfo>(dir, "Огр.creature"_cp, FullCreature());
    EXPECT_EQ(ogre->Name, "Огр"_cp);
    // The same НАЗВАНИЕ text is kept raw in Name and wrapped in Title, and the card's header uses
    // Title.
    EXPECT_EQ(ogre->Title, "<DIV>Огр</DIV>"_cp);
    EXPECT_EQ(ogre->Id, "ogre");
    EXPECT_EQ(ogre->Description, "<DIV>Большой <b>огр</b>.</DIV>"_cp);
    EXPECT_EQ(ogre->Escape, "<DIV>Нет</DIV>"_cp);
    EXPECT_EQ(ogre->Cost, "<DIV>100</DIV>");
    EXPECT_EQ(ogre->Attacks, "<DIV>2 удара</DIV>"_cp);
    EXPECT_EQ(ogre->LifeDice, "<DIV>5</DIV>");
    EXPECT_EQ(ogre->ArmourClass, "<DIV>4</DIV>");
    EXPECT_EQ(ogre->ProtectionRoll, "<DIV>12</DIV>");
    EXPECT_EQ(ogre->Morale, "<DIV>9</DIV>");
    EXPECT_EQ(ogre->Castles, "<DIV>Да</DIV>"_cp);
    EXPECT_EQ(ogre->Vulnerability, "<DIV>Серебро</DIV>"_cp);
    // The spaces around the file name are trimmed, and unlike text sections it gets no <DIV>
    // wrapper; the codes "Р, Ч" below give categories 6 and 8.
    EXPECT_EQ(ogre->Image, "ogre.png");
    EXPECT_EQ(ogre->Categories, Set({6, 8}));
    EXPECT_EQ(ogre->StyleSheet(), "/styles/creatures.css");
}

// A missing, empty or wholly unrecognised ФЛАГИ section leaves the record in category 15 rather
// than with no categories, and when the section is given twice only the last one counts.
TEST(CreatureRecords, CategoriesAfterLoading) {
    struct Case {
        const char* what;
        std::string text;
        TCreatureCategories set;
    } cases[] = {
        {"no ФЛАГИ section", Crlf({"[НАЗВАНИЕ]"_cp, "x"}), Set({15})},
        {"codes that match nothing", Crlf({"[ФЛАГИ]"_cp, "л, Q"_cp}), Set({15})},
        {"an empty ФЛАГИ section", Crlf({"[ФЛАГИ]"_cp}), Set({15})},
        {"the last ФЛАГИ section wins", Crlf({"[ФЛАГИ]"_cp, "Л"_cp, "[ФЛАГИ]"_cp, "Д"_cp}), Set({7})},
        {"codes", Crlf({"[ФЛАГИ]"_cp, "Л, Д"_cp}), Set({1, 7})},
    };
    for (const Case& c : cases) {
        TempDir dir;
        EXPECT_EQ(test::LoadRecord<TCreatureInfo>(dir, "c.creature", c.text)->Categories, c.set) << c.what;
    }
}

// The header with Title comes first, then the blocks in a fixed order unrelated to the file's:
// vulnerability, castles, protection roll, armour class, life dice, attacks, cost, morale, escape,
// description and membership. The picture is floated left inside the description block with src
// set to the base folder, a slash and Image; Id does not appear.
TEST(CreatureRecords, TheFullCard) {
    TempDir dir;
    const auto ogre = test::LoadRecord<TCreatureInfo>(dir, "Огр.creature"_cp, FullCreature());
    EXPECT_EQ(
        ogre->MakeBody("/inst/creatures"),
        "<div class=\"hdr1\"><DIV>Огр</DIV></div>"
        "<div class=\"hdr2\">Гибельное оружие</div><div class=\"main\"><DIV>Серебро</DIV></div>"
        "<div class=\"hdr2\">Встречается ли в замках</div><div class=\"main\"><DIV>Да</DIV></div>"
        "<div class=\"hdr2\">Протекционный бросок</div><div class=\"main\"><DIV>12</DIV></div>"
        "<div class=\"hdr2\">Класс доспехов</div><div class=\"main\"><DIV>4</DIV></div>"
        "<div class=\"hdr2\">Жизненные кубики</div><div class=\"main\"><DIV>5</DIV></div>"
        "<div class=\"hdr2\">Атаки</div><div class=\"main\"><DIV>2 удара</DIV></div>"
        "<div class=\"hdr2\">Стоимость (игровые очки)</div><div class=\"main\"><DIV>100</DIV></div>"
        "<div class=\"hdr2\">Мораль</div><div class=\"main\"><DIV>9</DIV></div>"
        "<div class=\"hdr2\">Возможность убегания</div><div class=\"main\"><DIV>Нет</DIV></div>"
        "<div class=\"hdr2\">Описание</div><div class=\"main\">"
        "<img align=\"left\" src=\"/inst/creatures/ogre.png\" style=\"margin-right: 4px; float: left;\">"
        "<DIV>Большой <b>огр</b>.</DIV></div>"
        "<div class=\"hdr2\">Принадлежность</div><div class=\"main\">Разумное, человек</div>"_cp);
}

// Each row starts from a record with only a title and adds a few sections. Blocks for absent or
// blank sections are left out, the default category 15 gives no membership block, and a unique
// creature gets an extra notice before its membership.
TEST(CreatureRecords, CardVariants) {
    const std::string title = "<div class=\"hdr1\"><DIV>Огр</DIV></div>"_cp;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        // Pictures show that the path is appended to the base as written, backslashes and a drive
        // letter included, and that without a description the picture gets its own centred block.
        std::string body;
    } cases[] = {
        {"no categories: no membership block", {}, title},
        {"flying dragon",
         {"[ФЛАГИ]"_cp, "Л,Д"_cp},
         title + "<div class=\"hdr2\">Принадлежность</div><div class=\"main\">Летающее, дракон</div>"_cp},
        {"unique",
         {"[ФЛАГИ]"_cp, "У"_cp},
         title + "<div class=\"unique\">(уникальный обитатель)</div>"
                 "<div class=\"hdr2\">Принадлежность</div><div class=\"main\">Уникальное</div>"_cp},
        {"a picture without a description is centred",
         {"[РИСУНОК]"_cp, "pics\\ogre.png"},
         title + "<div class=\"hdr2\">Изображение</div><div class=\"main\">"
                 "<img align=\"center\" src=\"/inst/creatures/pics\\ogre.png\"></div>"_cp},
        {"a picture with a drive is taken from the folder too",
         {"[РИСУНОК]"_cp, "C:\\pics\\ogre.png"},
         title + "<div class=\"hdr2\">Изображение</div><div class=\"main\">"
                 "<img align=\"center\" src=\"/inst/creatures/C:\\pics\\ogre.png\"></div>"_cp},
        {"a description without a picture",
         {"[ОПИСАНИЕ]"_cp, "Текст"_cp},
         title + "<div class=\"hdr2\">Описание</div><div class=\"main\"><DIV>Текст</DIV></div>"_cp},
        {"one block",
         {"[МОРАЛЬ]"_cp, "7"},
         title + "<div class=\"hdr2\">Мораль</div><div class=\"main\"><DIV>7</DIV></div>"_cp},
        {"an empty section leaves its block out", {"[МОРАЛЬ]"_cp, "  ", "[ЗАМКИ]"_cp}, title},
        {"a section given twice keeps the last",
         {"[ВУ]"_cp, "1", "[ВУ]"_cp, "2"},
         title + "<div class=\"hdr2\">Возможность убегания</div><div class=\"main\"><DIV>2</DIV></div>"_cp},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Every case begins with the same НАЗВАНИЕ section, so the header block is always present
        // and only the case's own lines change the rest.
        std::string text = Crlf({"[НАЗВАНИЕ]"_cp, "Огр"_cp});
        for (const std::string& line : c.lines)
            text += line + "\r\n";
        const auto creature = test::LoadRecord<TCreatureInfo>(dir, "Огр.creature"_cp, text);
        EXPECT_EQ(creature->MakeBody("/inst/creatures"), c.body) << c.what;
    }
}

// The file is empty, so the name comes from the file name without its extension and the header
// shows it without a <DIV> wrapper. The page's title element is empty and the link's HREF is
// AppPath followed by StyleSheet().
TEST(CreatureRecords, ThePageLinksTheCreaturesStyleSheet) {
    test::LogCapture log; // a known program folder
    TempDir dir;
    const auto creature = test::LoadRecord<TCreatureInfo>(dir, "Волк.creature"_cp, "");
    EXPECT_EQ(creature->MakeHtml("/inst/creatures"),
              "<html><head><title></title><link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"" +
                  log.AppPath() +
                  "/styles/creatures.css\"></head><body><div class=\"hdr1\">Волк</div></body></html>"_cp);
}

} // namespace
} // namespace ovr
