/*
 * Computes the module map's geometry with Graphviz. Empty or oversized graphs return only a note.
 * Small ones use the dot engine and larger ones sfdp. Under one process-wide mutex, it builds a
 * cgraph graph whose boxes are sized here, runs the layout, and converts the result to points with
 * a top-left origin: one box per node in node order and one path per bezier of each edge.
 * TGraphHolder frees the Graphviz graph on every return path.
 */
#include "core/scheme/SchemeLayout.h"

#include "core/text/Cp1251.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <mutex>

namespace ovr {

namespace {

constexpr double kPointsPerInch = 72.0;

// A single lock serializes every layout, because they all share the one static context.
std::mutex& LayoutMutex() {
    static std::mutex mutex;
    return mutex;
}

// One context for the run: creating it reads the plugin configuration. Used under LayoutMutex.
// Warnings go nowhere: what the window needs to know comes back in the layout's note.
GVC_t* Context() {
    static GVC_t* context = [] {
        agseterr(AGERR);
        return gvContext();
    }();
    return context;
}

// agsafeset declares the attribute with the default "" when the object lacks it, then sets the
// value.
void Set(void* object, const char* name, const std::string& value) {
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

// Graphviz sizes are in inches. Example: 144 points give "2.000000".
std::string Inches(double points) {
    return std::to_string(points / kPointsPerInch);
}

// Frees the graph (and its layout) however the layout ends.
struct TGraphHolder {
    Agraph_t* Graph = nullptr;
    bool Laid = false;
    ~TGraphHolder() {
        if (Graph == nullptr)
            return;
        // gvFreeLayout runs only once gvLayout has succeeded. agclose runs in every case.
        if (Laid)
            gvFreeLayout(Context(), Graph);
        agclose(Graph);
    }
};

std::string TooLarge(const TSchemeGraph& graph) {
    return "Схема слишком велика: "_cp + std::to_string(graph.Nodes.size()) + " комнат(ы), "_cp +
           std::to_string(graph.Edges.size()) + " переход(ов). Карта строится не больше чем для "_cp +
           std::to_string(kSchemeMaxNodes) + " комнат и "_cp + std::to_string(kSchemeMaxEdges) +
           " переходов."_cp;
}

} // namespace

double SchemeBoxWidth(const TSchemeNode& node) {
    const size_t chars = std::min(node.Label.size(), static_cast<size_t>(kSchemeLabelChars));
    // The label length is clamped between 3 and kSchemeLabelChars, so a two-letter name is as wide
    // as a three-letter one. Foreign boxes are 85% of that width.
    const double width = static_cast<double>(std::max<size_t>(chars, 3)) * kSchemeCharWidth + 16.0;
    return node.Foreign ? width * 0.85 : width;
}

TSchemeLayout LayOutScheme(const TSchemeGraph& graph, const std::function<bool()>& stale) {
    TSchemeLayout result;
    const int nodes = static_cast<int>(graph.Nodes.size());
    const int edges = static_cast<int>(graph.Edges.size());
    if (nodes == 0) {
        result.Note = "В модуле нет комнат"_cp;
        return result;
    }
    if (nodes > kSchemeMaxNodes || edges > kSchemeMaxEdges) {
        result.Note = TooLarge(graph);
        return result;
    }
    // Both node and edge counts must be within the dot limits, otherwise sfdp is used.
    const bool dot = nodes <= kDotMaxNodes && edges <= kDotMaxEdges;
    result.Engine = dot ? "dot" : "sfdp";

    const std::lock_guard lock(LayoutMutex());
    // Checked after the lock is taken, so a request that went out of date while waiting is dropped
    // before any work.
    if (stale && stale()) {
        result.Abandoned = true;
        return result;
    }
    TGraphHolder holder;
    holder.Graph = agopen(const_cast<char*>("scheme"), Agdirected, nullptr);
    Agraph_t* g = holder.Graph;
    Set(g, "rankdir", "TB");
    Set(g, "nodesep", "0.3");
    Set(g, "ranksep", "0.45");
    if (dot) {
        // Bounds the crossing reduction: dense maps would otherwise take long.
        Set(g, "mclimit", "0.5");
        Set(g, "nslimit", "2");
        Set(g, "nslimit1", "2");
    } else {
        Set(g, "overlap", nodes <= kSchemeFullOverlapNodes ? "prism" : "prism30");
        Set(g, "splines", "false");
        Set(g, "sep", "+6");
    }
    std::vector<Agnode_t*> made(static_cast<size_t>(nodes));
    for (int i = 0; i < nodes; ++i) {
        const TSchemeNode& node = graph.Nodes[static_cast<size_t>(i)];
        // The generated names "n0", "n1"... keep nodes distinct even when labels repeat. The same
        // holds for the "e<i>" edge names.
        Agnode_t* n = agnode(g, const_cast<char*>(("n" + std::to_string(i)).c_str()), 1);
        Set(n, "shape", "box");
        Set(n, "fixedsize", "shape"); // the box's size is ours; the label is drawn by the window
        // Graphviz expects UTF-8 labels, while the graph holds Windows-1251.
        Set(n, "label", Cp1251ToUtf8(node.Label));
        Set(n, "width", Inches(SchemeBoxWidth(node)));
        Set(n, "height", Inches(node.Foreign ? kSchemeForeignBoxHeight : kSchemeBoxHeight));
        made[static_cast<size_t>(i)] = n;
    }
    std::vector<Agedge_t*> links(static_cast<size_t>(edges), nullptr);
    for (int i = 0; i < edges; ++i) {
        const TSchemeEdge& edge = graph.Edges[static_cast<size_t>(i)];
        // An edge with an endpoint outside the node list is left null in `links`, so the path loop
        // skips it too.
        if (edge.From < 0 || edge.From >= nodes || edge.To < 0 || edge.To >= nodes)
            continue;
        links[static_cast<size_t>(i)] =
            agedge(g, made[static_cast<size_t>(edge.From)], made[static_cast<size_t>(edge.To)],
                   const_cast<char*>(("e" + std::to_string(i)).c_str()), 1);
    }
    // Returns with only the note, and the holder then closes the graph without freeing a layout.
    if (gvLayout(Context(), g, result.Engine.c_str()) != 0) {
        result.Note =
            "Не удалось построить схему: раскладка Graphviz \""_cp + result.Engine + "\" недоступна"_cp;
        return result;
    }
    holder.Laid = true;

    const boxf bb = GD_bb(g);
    const double left = bb.LL.x;
    const double top = bb.UR.y;
    // Graphviz's y axis points up. The bounding box's left and top become zero. Example: with bb
    // from (10,20) to (210,120), point (110,120) maps to (100,0), giving a map 200 by 100.
    const auto point = [&](pointf p) { return TSchemePoint{p.x - left, top - p.y}; };
    result.Width = bb.UR.x - bb.LL.x;
    result.Height = bb.UR.y - bb.LL.y;
    result.Boxes.reserve(static_cast<size_t>(nodes));
    for (Agnode_t* n : made) {
        // ND_width and ND_height are in inches. Each box is stored by its top-left corner.
        const double w = ND_width(n) * kPointsPerInch;
        const double h = ND_height(n) * kPointsPerInch;
        const TSchemePoint centre = point(ND_coord(n));
        result.Boxes.push_back({centre.X - w / 2, centre.Y - h / 2, w, h});
    }
    for (int i = 0; i < edges; ++i) {
        Agedge_t* e = links[static_cast<size_t>(i)];
        if (e == nullptr || ED_spl(e) == nullptr)
            continue;
        const splines* spl = ED_spl(e);
        for (int b = 0; b < spl->size; ++b) {
            const bezier& bz = spl->list[b];
            TSchemePath path;
            path.Edge = i;
            for (int k = 0; k < bz.size; ++k)
                path.Points.push_back(point(bz.list[k]));
            // The points are reversed so the arrow always ends the path. An edge without a route
            // (ED_spl null) is skipped above.
            if (bz.sflag) { // an arrow at the start: draw the path the other way round
                std::reverse(path.Points.begin(), path.Points.end());
                path.HasArrow = true;
                path.ArrowTip = point(bz.sp);
            }
            // When both flags are set, the end arrow's tip replaces the start's.
            if (bz.eflag) {
                path.HasArrow = true;
                path.ArrowTip = point(bz.ep);
            }
            if (!path.Points.empty())
                result.Paths.push_back(std::move(path));
        }
    }
    result.Laid = true;
    return result;
}

} // namespace ovr
