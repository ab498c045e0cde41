// What the modules page shows of a module without the window: room order, the page strip and its
// scrolling, the entrances, the map hints under the mouse and the picture's place.
#include "ModuleFixtures.h"

#include "core/modules/ModulePages.h"
#include "core/modules/RoomInfo.h"
#include "core/text/Cp1251.h"

namespace ovr {
namespace {

using test::TModuleTest;

std::vector<std::string> Names(const std::vector<TRoomInfo*>& rooms) {
    std::vector<std::string> names;
    for (const TRoomInfo* room : rooms)
        names.push_back(room->Name);
    return names;
}

TEST_F(TModuleTest, RoomListOrderSectorsFirstNumbersByValue) {
    dir.Write("Modules/m/m.module", "[НАЗВАНИЕ]\nМ\n"_cp);
    dir.Write("Modules/m/s3.sector", "[НАЗВАНИЕ]\nСектор 3\n"_cp);
    dir.Write("Modules/m/r10.room", "[НАЗВАНИЕ]\nКомната 10\n"_cp);
    dir.Write("Modules/m/r2.room", "[НАЗВАНИЕ]\nКомната 2\n"_cp);
    dir.Write("Modules/m/hall.room", "[НАЗВАНИЕ]\nзал\n"_cp);
    dir.Write("Modules/m/attic.room", "[НАЗВАНИЕ]\nAttic\n"_cp);
    auto module = ReadModule("Modules/m/m.module");
    EXPECT_TRUE(SortedLocations(*module).empty()) << "nothing before the rooms have loaded";
    ASSERT_TRUE(LoadRooms(*module));
    // Cyrillic letters compare by their code, after ASCII ones.
    EXPECT_EQ(Names(SortedLocations(*module)),
              (std::vector<std::string>{"Сектор 3"_cp, "Attic", "Комната 2"_cp, "Комната 10"_cp, "зал"_cp}));
}

TEST_F(TModuleTest, PageListThreeFixedPagesAndOnePerPictureOrMap) {
    dir.Write("Modules/m/m.module",
              "[НАЗВАНИЕ]\nМ\n[КАРТЫ]\nplan.MAP = Подпись плана, lake.png = Озеро, bare.map = Без названия, "
              "gone.map = Пропавшая карта\n"_cp);
    dir.Write("Modules/m/plan.MAP", "[НАЗВАНИЕ]\nПлан башни\n[ИЗОБРАЖЕНИЕ]\nplan.png\n"_cp);
    dir.Write("Modules/m/bare.map", "[ИЗОБРАЖЕНИЕ]\nbare.png\n"_cp);
    auto module = ReadModule("Modules/m/m.module");
    const std::vector<TModulePage> pages = BuildPageList(*module);
    ASSERT_EQ(pages.size(), 7u);
    struct Expected {
        std::string caption;
        int image;
        bool map;
    } expected[] = {
        {"Описание и начало"_cp, 0, false},
        {"Текст модуля"_cp, 1, false},
        {"Схема"_cp, 2, false},
        {"План башни"_cp, 3, true},
        {"Озеро"_cp, 4, false},
        {"bare", 5, true}, // a map without a title is named after its file
        {"Пропавшая карта"_cp, 6, true},
    };
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].Caption, expected[i].caption) << i;
        EXPECT_EQ(pages[i].ImageIndex, expected[i].image) << i;
        EXPECT_EQ(pages[i].Map != nullptr, expected[i].map) << i;
    }
    EXPECT_EQ(pages[3].Map->Image, "plan.png");
    EXPECT_TRUE(pages[6].Map->Image.empty());
    const std::vector<std::string> log = test::CapturedLog::Lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("Exception: ", 0) == 0;
    })) << "the missing map file is logged";
}

TEST_F(TModuleTest, EntrancesOfExistingRoomsKeepTheirIndex) {
    dir.Write("Modules/m/m.module", "[НАЗВАНИЕ]\nМ\n[ВХОД]\ngate = У ворот, nowhere = В никуда\nhall\n"_cp);
    dir.Write("Modules/m/gate.room", "[НАЗВАНИЕ]\nВорота\n"_cp);
    dir.Write("Modules/m/hall.room", "[НАЗВАНИЕ]\n<b>Большой</b> зал\n"_cp);
    auto module = ReadModule("Modules/m/m.module");
    EXPECT_TRUE(ModuleEntrances(*module).empty()) << "no entrances before the rooms have loaded";
    ASSERT_TRUE(LoadRooms(*module));
    const std::vector<TEntrance> entrances = ModuleEntrances(*module);
    ASSERT_EQ(entrances.size(), 2u);
    EXPECT_EQ(entrances[0].Index, 0);
    EXPECT_EQ(entrances[0].Html,
              "<html><body><div style=\"font: 12px Verdana;\">У ворот</div></body></html>"_cp);
    EXPECT_EQ(entrances[1].Index, 2);
    EXPECT_EQ(entrances[1].Html, EntranceHtml("Большой зал"_cp)) << "no caption: the room's name";
}

TEST(PageStrip, ArrowsStopAtTheEnds) {
    // Five buttons in a strip 400 wide: two visible.
    TPageStrip strip;
    EXPECT_EQ(TPageStrip::VisibleCount(400), 2);
    EXPECT_EQ(TPageStrip::VisibleCount(100), 1);
    EXPECT_FALSE(strip.ScrollLeft());
    int moves = 0;
    while (strip.ScrollRight(5, 400))
        ++moves;
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(strip.FirstVisiblePage, 3) << "the last button is the rightmost visible one";
    EXPECT_EQ(strip.ButtonLeft(4), 180);
    EXPECT_TRUE(strip.ScrollLeft());
    EXPECT_EQ(strip.FirstVisiblePage, 2);
}

TEST(PageStrip, WideningPullsTheStripBack) {
    struct Case {
        int first, buttons, width, expected;
    } cases[] = {
        {3, 5, 400, 3},  // as wide as before: unchanged
        {3, 5, 720, 1},  // four visible: no room left empty at the right
        {3, 5, 1000, 0}, // all visible
        {2, 0, 400, 0},  // no buttons
    };
    for (const Case& c : cases) {
        TPageStrip strip;
        strip.FirstVisiblePage = c.first;
        strip.ClampFirstPage(c.buttons, c.width);
        EXPECT_EQ(strip.FirstVisiblePage, c.expected) << c.width;
    }
}

TEST(PageStrip, DownButtonScrolledIntoView) {
    struct Case {
        int first, down, expected;
    } cases[] = {
        {0, 4, 3},  // right of the view: it becomes the rightmost
        {3, 1, 1},  // left of the view: it becomes the leftmost
        {2, 3, 2},  // visible: unchanged
        {2, -1, 2}, // none down: unchanged
    };
    for (const Case& c : cases) {
        TPageStrip strip;
        strip.FirstVisiblePage = c.first;
        strip.ScrollToDownPage(c.down, 400);
        EXPECT_EQ(strip.FirstVisiblePage, c.expected) << c.down;
    }
}

TEST(MapHints, LaterAreaWinsAndOffsetMovesTheAreas) {
    TMapInfo map;
    map.AddHint("first", {10, 20, 110, 70});
    map.AddHint("second", {100, 60, 150, 100});
    map.AddHint("far", {-2000000000, -2000000000, 2000000000, -1999999999}); // outside the picture
    struct Case {
        int x, y, dx, dy, expected;
    } cases[] = {
        {10, 20, 0, 0, 0},    // left and top edges belong to the area
        {110, 50, 0, 0, -1},  // the right edge does not
        {105, 65, 0, 0, 1},   // the overlap: the later one
        {9, 20, 0, 0, -1},    // outside
        {60, 70, 50, 50, 0},  // a centred picture moves the areas
        {10, 20, 50, 50, -1}, // ... away from where they were
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestHints(map, c.x, c.y, c.dx, c.dy), c.expected) << c.x << "," << c.y;
}

TEST(MapView, PicturePlaceAndSplitRatio) {
    EXPECT_EQ(CentredOffset(500, 300), 100);
    EXPECT_EQ(CentredOffset(300, 500), 0);
    EXPECT_FLOAT_EQ(UsableSplitRatio(0), 0.75f);
    EXPECT_FLOAT_EQ(UsableSplitRatio(0.995f), 0.75f);
    EXPECT_FLOAT_EQ(UsableSplitRatio(0.4f), 0.4f);
    EXPECT_FLOAT_EQ(RememberedSplitRatio(300, 600), 0.5f);
    EXPECT_FLOAT_EQ(RememberedSplitRatio(1, 0), 0.5f) << "a view of no width counts as 2 wide";
    EXPECT_FLOAT_EQ(UsableSplitRatio(RememberedSplitRatio(300, 0)), 0.75f);
}

} // namespace
} // namespace ovr
