// The module map: its graph and its Graphviz layout.
#include "core/scheme/SchemeGraph.h"
#include "core/scheme/SchemeLayout.h"
#include "core/text/Cp1251.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ovr {
namespace {

// Builds rooms r0 to r(n-1). A complete map joins every room to every room, itself included, with
// no caption; otherwise room i gets waysPerNode ways, the k-th to (i*7 + k*13) % nodes, so with 12
// rooms room 1's second way leads to 33 % 12 = 9.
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

// Each room must get a positive box inside the drawing, within half a unit, and each edge a path
// of at least two points; dot is expected for the small maps and sfdp for 400 rooms.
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
            // The edge index is checked before it marks drawn.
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

// Maps too large are refused with a note and no boxes, and quickly: the five-second bound shows no
// layout was tried.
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

// The callback is asked exactly once; when it answers true the layout is abandoned, not laid, and
// has no boxes.
TEST(SchemeLayoutTest, AMapNoLongerWantedIsNotLaidOut) {
    const struct {
        const char* name;
        bool stale;
    } cases[] = {{"still wanted", false}, {"a newer map asked for", true}};
    const TSchemeGraph graph = Generated(12, 2, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const TSchemeLayout layout = LayOutScheme(graph, [&] {
            ++asked;
            return c.stale;
        });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(layout.Abandoned, c.stale);
        EXPECT_EQ(layout.Laid, !c.stale);
        EXPECT_EQ(layout.Boxes.size(), c.stale ? 0u : graph.Nodes.size());
    }
}

// Adding an id already present returns its index; ways with the same start and end share one edge,
// whose tooltip lists each caption once in order of adding, joined by newlines, while b to a is an
// edge of its own.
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

} // namespace
} // namespace ovr
