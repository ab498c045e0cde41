// The module map: its graph built from a module's rooms and choices, and its Graphviz layout.
#include "ModuleFixtures.h"

#include "core/scheme/SchemeFromModule.h"
#include "core/scheme/SchemeLayout.h"
#include "core/text/Cp1251.h"

#include <chrono>

namespace ovr {
namespace {

using test::TModuleTest;

TSchemeGraph Generated(int nodes, int waysPerNode, bool complete) {
    TSchemeGraph graph;
    for (int i = 0; i < nodes; ++i)
        graph.AddNode("r" + std::to_string(i), "Комната "_cp + std::to_string(i));
    for (int i = 0; i < nodes; ++i) {
        if (complete) {
            for (int j = 0; j < nodes; ++j)
                graph.AddWay(i, j, "");
        } else {
            for (int k = 1; k <= waysPerNode; ++k)
                graph.AddWay(i, (i * 7 + k * 13) % nodes, "Дальше"_cp);
        }
    }
    return graph;
}

TEST(SchemeLayoutTest, EveryRoomGetsABoxInsideTheDrawingAndEveryWayAPath) {
    const struct {
        const char* name;
        int nodes, ways;
        const char* engine;
    } cases[] = {
        {"one room", 1, 0, "dot"},
        {"rooms with self links", 12, 2, "dot"},
        {"sparse, above the dot limit", 400, 2, "sfdp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSchemeGraph graph = Generated(c.nodes, c.ways, false);
        if (c.nodes > 1)
            graph.AddWay(0, 0, "Остаться"_cp); // a room leading to itself
        const TSchemeLayout layout = LayOutScheme(graph);
        ASSERT_TRUE(layout.Laid) << layout.Note;
        EXPECT_EQ(layout.Engine, c.engine);
        ASSERT_EQ(layout.Boxes.size(), graph.Nodes.size());
        for (const TSchemeBox& box : layout.Boxes) {
            EXPECT_GT(box.W, 0);
            EXPECT_GT(box.H, 0);
            EXPECT_GE(box.X, -0.5);
            EXPECT_GE(box.Y, -0.5);
            EXPECT_LE(box.X + box.W, layout.Width + 0.5);
            EXPECT_LE(box.Y + box.H, layout.Height + 0.5);
        }
        std::vector<bool> drawn(graph.Edges.size(), false);
        for (const TSchemePath& path : layout.Paths) {
            ASSERT_LT(static_cast<size_t>(path.Edge), drawn.size());
            EXPECT_GE(path.Points.size(), 2u);
            drawn[static_cast<size_t>(path.Edge)] = true;
        }
        for (size_t e = 0; e < drawn.size(); ++e) {
            // sfdp leaves out the paths of self links
            if (graph.Edges[e].From != graph.Edges[e].To || std::string(c.engine) == "dot") {
                EXPECT_TRUE(drawn[e]) << e;
            }
        }
    }
}

TEST(SchemeLayoutTest, TooLargeMapsGiveANoteAtOnce) {
    const struct {
        const char* name;
        int nodes;
        bool complete;
    } cases[] = {
        {"20000 rooms", 20000, false},
        {"every room leads to every other", 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TSchemeGraph graph = Generated(c.nodes, 3, c.complete);
        const auto start = std::chrono::steady_clock::now();
        const TSchemeLayout layout = LayOutScheme(graph);
        EXPECT_FALSE(layout.Laid);
        EXPECT_NE(layout.Note.find("Схема слишком велика"_cp), std::string::npos) << layout.Note;
        EXPECT_TRUE(layout.Boxes.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)); // not laid out at all
    }
}

TEST(SchemeLayoutTest, EdgesJoinTheirPairAndKeepEachCaptionOnce) {
    TSchemeGraph graph;
    const int a = graph.AddNode("a", "A");
    const int b = graph.AddNode("b", "B");
    EXPECT_EQ(graph.AddNode("a", "other"), a);
    graph.AddWay(a, b, "x");
    graph.AddWay(a, b, "y");
    graph.AddWay(a, b, "x");
    graph.AddWay(b, a, "z");
    ASSERT_EQ(graph.Edges.size(), 2u);
    EXPECT_EQ(graph.EdgeTooltip(0), "x\ny");
    EXPECT_EQ(graph.EdgeTooltip(1), "z");
}

class SchemeFromModuleTest : public TModuleTest {};

TEST_F(SchemeFromModuleTest, RoomsEntrancesAndWaysOfTheChoices) {
    dir.Write("Modules/m/m.module", "[НАЗВАНИЕ]\nМ\n[ВХОД]\ngate = У ворот\n"_cp);
    dir.Write("Modules/m/gate.room",
              "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nСтена <b>и</b> ворота.\n"
              "[ВАРИАНТ = hall]\nВойти\n[ВАРИАНТ = hall.inner]\nПрокрасться\n"
              "[ВАРИАНТ = talk]\nПоговорить\n[ВАРИАНТ = gate.talk]\nЕщё раз\n[ВАРИАНТ = nowhere]\nВ никуда\n"
              "[ВАРИАНТ = other.road]\nУйти\n[ВАРИАНТ = #end]\nКонец\n"
              "[ТЕКСТ = talk]\nСтраж молчит.\n"_cp);
    dir.Write("Modules/m/hall.room",
              "[НАЗВАНИЕ]\nЗал\n[СКРЫТЬ]\nда\n[ТЕКСТ]\nПусто.\n[ВАРИАНТ = gate]\nНазад\n"
              "[ТЕКСТ = inner]\nТихо.\n"_cp);
    dir.Write("Modules/other/other.module", "[НАЗВАНИЕ]\nДругой\n"_cp);
    TModuleList modules;
    modules.push_back(ReadModule("Modules/m/m.module"));
    modules.push_back(ReadModule("Modules/other/other.module"));
    ASSERT_TRUE(LoadRooms(*modules[0]));
    const TSchemeGraph graph = SchemeFromModule(*modules[0], modules);

    ASSERT_EQ(graph.Nodes.size(), 3u);
    const TSchemeNode& gate = graph.Nodes[static_cast<size_t>(graph.FindNode("gate"))];
    const TSchemeNode& hall = graph.Nodes[static_cast<size_t>(graph.FindNode("hall"))];
    const TSchemeNode& road = graph.Nodes[static_cast<size_t>(graph.FindNode("other.road"))];
    EXPECT_EQ(gate.Label, "Ворота"_cp);
    EXPECT_TRUE(gate.Entrance);
    EXPECT_TRUE(gate.Problem); // "nowhere"
    EXPECT_EQ(gate.Preview, "Стена и ворота."_cp);
    EXPECT_TRUE(hall.Hidden);
    EXPECT_FALSE(hall.Entrance || hall.Problem);
    EXPECT_TRUE(road.Foreign);
    EXPECT_EQ(road.Label, "Другой: road"_cp);

    std::vector<std::string> ways;
    for (size_t e = 0; e < graph.Edges.size(); ++e)
        ways.push_back(graph.Nodes[static_cast<size_t>(graph.Edges[e].From)].Id + ">" +
                       graph.Nodes[static_cast<size_t>(graph.Edges[e].To)].Id + ":" +
                       Cp1251ToUtf8(graph.EdgeTooltip(static_cast<int>(e))));
    std::sort(ways.begin(), ways.end());
    EXPECT_EQ(ways, (std::vector<std::string>{"gate>hall:Войти\nПрокрасться", "gate>other.road:Уйти",
                                              "hall>gate:Назад"}));
}

} // namespace
} // namespace ovr
