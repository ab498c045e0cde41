#pragma once
// The module map's input: rooms as nodes and the ways between them as edges, one edge per ordered
// pair of rooms carrying the captions of every way it stands for. Texts are Windows-1251.
#include <string>
#include <unordered_map>
#include <vector>

namespace ovr {

struct TSchemeNode {
    std::string Id;      // unique within the graph: a room's identifier, "module.room" for another module's
    std::string Label;   // the room's name; for another module's room the module's name
    std::string Preview; // the first lines of the room's text, plain
    bool Hidden = false;
    bool Entrance = false;
    bool Foreign = false; // a room of another module: drawn small, named by its module
    bool Problem = false;
};

struct TSchemeEdge {
    int From = 0;
    int To = 0;
    std::vector<std::string> Captions; // each once, in the order met
};

class TSchemeGraph {
public:
    std::vector<TSchemeNode> Nodes;
    std::vector<TSchemeEdge> Edges;

    // The node with this id, added (with the label) when missing; its index.
    int AddNode(const std::string& id, const std::string& label);
    int FindNode(const std::string& id) const;
    // A way from one node to another: joins the pair's edge, adding the caption when it is new.
    void AddWay(int from, int to, const std::string& caption);
    // The captions of an edge, one a line ("" when it has none).
    std::string EdgeTooltip(int edge) const;

private:
    std::unordered_map<std::string, int> nodeIndex_;
    std::unordered_map<long long, int> edgeIndex_;
};

} // namespace ovr
