// Map files and their hint entries.
#include "ModuleFixtures.h"

#include "core/modules/MapInfo.h"
#include "core/text/Cp1251.h"

namespace ovr {
namespace {

using test::TModuleTest;
using MapTest = TModuleTest;

// Each entry is converted to 1251 before parsing, and its rectangle and text are checked only if
// the entry is taken. The third and fourth numbers are a width and height added to the left and
// top: "10,20,100,50" gives {10, 20, 110, 70}. Empty fields are skipped. A field that does not
// start with a number reads as 0 ("x1" and a leading quote), and trailing letters are dropped
// ("2y" gives 2). The text ends at a line break. Sums and values past int32 stop at INT32_MAX.
TEST(MapHints, EntryParsing) {
    struct Case {
        const char* entry;
        bool taken;
        TMapRect rect;
        const char* text;
    } cases[] = {
        {"10,20,100,50, Зал", true, {10, 20, 110, 70}, "Зал"},
        {"10,20,100,50", true, {10, 20, 110, 70}, ""},
        {"10,20,100,50,", true, {10, 20, 110, 70}, ""},
        {",,10,,20 ,, 30,40 ,  Лестница вниз  ", true, {10, 20, 40, 60}, "Лестница вниз"},
        {"-5, +7, 10, 10, угол", true, {-5, 7, 5, 17}, "угол"},
        {"x1, 2y, 3, 4, буквы", true, {0, 2, 3, 6}, "буквы"},
        {"1, 2, 3, 4, a, b", true, {1, 2, 4, 6}, "a, b"},
        {"1, 2, 3, 4 five, text", true, {1, 2, 4, 6}, "text"},
        {"\"1, 2, 3, 4, в кавычках. да\"", true, {0, 2, 3, 6}, "в кавычках. да\""},
        {"1,2,3,4,'a\nb'", true, {1, 2, 4, 6}, "'a"},
        {"2147483647, 0, 1, 99999999999, big", true, {2147483647, 0, INT32_MAX, 2147483647}, "big"},
        {"10, 20, 100", false, {}, ""},
        {"10", false, {}, ""},
        {",,,", false, {}, ""},
    };
    for (const Case& c : cases) {
        TMapRect rect;
        std::string text;
        EXPECT_EQ(ParseHintEntry(Utf8ToCp1251(c.entry), rect, text), c.taken) << c.entry;
        // A rejected entry's rectangle and text are not compared.
        if (!c.taken)
            continue;
        EXPECT_EQ(rect, c.rect) << c.entry;
        EXPECT_EQ(text, Utf8ToCp1251(c.text)) << c.entry;
    }
}

// The title and image lose their surrounding blanks but keep their tags. The text becomes DIV
// markup with a creature link. In the hints section a ". " splits a line into separate entries
// unless the line is quoted, as the last hint's kept period shows.
TEST_F(MapTest, MapFile) {
    const std::string path = dir.Write("Modules/t/level1.map", R"([НАЗВАНИЕ]
 Первый <b>этаж</b> 
[ИЗОБРАЖЕНИЕ]
 level1.jpg 
[ТЕКСТ]
План <creature=Дракон>этажа</creature>.
[ПОДСКАЗКИ]
10,20,100,50, Зал с колоннами
120,20,60,60, Лестница. Вниз
5, 5, 5
"1,1,2,2, точка. внутри"
[ID]
L1
)"_cp);
    TMapInfo map;
    map.LoadFromFile(path);
    EXPECT_EQ(map.Title, "Первый <b>этаж</b>"_cp);
    EXPECT_EQ(map.Image, "level1.jpg");
    EXPECT_EQ(map.Text, "<DIV>План <a href=\"creature:C4F0E0EAEEED\">этажа</a>.</DIV>"_cp);
    EXPECT_EQ(map.Id, "L1");
    // "5, 5, 5" has only three numbers and is dropped, so three hints remain.
    ASSERT_EQ(map.HintCount(), 3);
    EXPECT_EQ(map.GetHint(0)->Rect, (TMapRect{10, 20, 110, 70}));
    EXPECT_EQ(map.GetHint(0)->Text, "Зал с колоннами"_cp);
    EXPECT_EQ(map.GetHint(1)->Text, "Лестница"_cp); // " Вниз" became an entry of its own and was ignored
    EXPECT_EQ(map.GetHint(2)->Text, "точка. внутри\""_cp);
    // Indices past either end give nullptr rather than failing.
    EXPECT_EQ(map.GetHint(3), nullptr);
    EXPECT_EQ(map.GetHint(-1), nullptr);

    // The body is the title in an hdr1 div followed by the converted text in a main div.
    EXPECT_EQ(map.MakeBody(""),
              "<div class=\"hdr1\">Первый <b>этаж</b></div><div class=\"main\">"_cp + map.Text + "</div>");
    EXPECT_EQ(map.StyleSheet(), "/styles/modules.css");
    map.ClearHints();
    EXPECT_EQ(map.HintCount(), 0);
    // After ClearHints, an added hint takes index 0.
    map.AddHint("h", {1, 2, 3, 4});
    EXPECT_EQ(map.GetHint(0)->Text, "h");
}

// Without a [ТЕКСТ] section the body is empty even when there is a title. Without a title, the
// file name without its extension is used: "untitled.map" gives "untitled".
TEST_F(MapTest, MapWithoutTextHasAnEmptyPage) {
    TMapInfo map;
    map.LoadFromFile(dir.Write("plain.MAP", "[НАЗВАНИЕ]\nПлан\n[ИЗОБРАЖЕНИЕ]\np.png\n"_cp));
    EXPECT_EQ(map.MakeBody(""), "");
    TMapInfo untitled;
    untitled.LoadFromFile(dir.Write("untitled.map", "[ТЕКСТ]\nT\n"_cp));
    EXPECT_EQ(untitled.Title, "untitled");
    EXPECT_EQ(untitled.MakeBody(""),
              "<div class=\"hdr1\">untitled</div><div class=\"main\"><DIV>T</DIV></div>");
}

} // namespace
} // namespace ovr
