#pragma once
// Lays the module map out with Graphviz: `dot` (ranks, curved arrows) for small maps, `sfdp`
// (force-directed, straight arrows) for large ones. Graphviz keeps global state, so one layout runs
// at a time; any thread may call. Coordinates are in points, y growing downwards, the drawing's
// top-left corner at (0, 0).
#include "core/scheme/SchemeGraph.h"

#include <functional>
#include <string>
#include <vector>

namespace ovr {

struct TSchemePoint {
    double X = 0;
    double Y = 0;
};

struct TSchemeBox {
    double X = 0; // top-left corner
    double Y = 0;
    double W = 0;
    double H = 0;
};

struct TSchemePath {
    int Edge = 0;                     // index into the graph's edges
    std::vector<TSchemePoint> Points; // cubic Bézier: start, then three points per segment
    bool HasArrow = false;
    TSchemePoint ArrowTip; // the arrow runs from the path's last point to here
};

struct TSchemeLayout {
    // False when the map was not laid out: Note says why.
    bool Laid = false;
    // Given up unlaid: a newer map was asked for meanwhile.
    bool Abandoned = false;
    std::string Note;   // Windows-1251
    std::string Engine; // "dot" or "sfdp"
    double Width = 0;
    double Height = 0;
    std::vector<TSchemeBox> Boxes; // one per node, in node order
    std::vector<TSchemePath> Paths;
};

// Up to this many rooms (and kDotMaxEdges ways) `dot` lays the map out; above, `sfdp`: dot's
// crossing reduction grows much faster than linearly and takes seconds near a thousand rooms,
// while sfdp stays near-linear.
constexpr int kDotMaxNodes = 300;
constexpr int kDotMaxEdges = 1200;
// Above these the map is not laid out at all (a note says so): a layout must stay within seconds
// and a drawing of more boxes could not be read anyway. sfdp's full removal of overlapping boxes
// takes over 20 s of CPU at 2,000 rooms, so above kSchemeFullOverlapNodes it makes 30 attempts
// instead (about 3 s at 5,000 rooms) and a few boxes may still touch.
constexpr int kSchemeMaxNodes = 5000;
constexpr int kSchemeMaxEdges = 20000;
constexpr int kSchemeFullOverlapNodes = 1000;

// The sizes the layout gives a node's box for its label (the label is drawn on one line, cut to
// kSchemeLabelChars characters).
constexpr int kSchemeLabelChars = 24;
constexpr double kSchemeCharWidth = 7.0;
constexpr double kSchemeBoxHeight = 26.0;
constexpr double kSchemeForeignBoxHeight = 18.0;
double SchemeBoxWidth(const TSchemeNode& node);

// `stale` (when given) is asked once this layout's turn has come, after any other layout of the
// program: when it says the map is no longer wanted the layout is abandoned, and the next one
// waiting goes on. A layout under way runs to its end.
TSchemeLayout LayOutScheme(const TSchemeGraph& graph, const std::function<bool()>& stale = nullptr);

} // namespace ovr
