/*
 * Keeps the map's nodes unique by id and its edges unique by ordered pair, using two hash indexes
 * beside the public vectors. AddWay merges each further way between a pair into that pair's edge
 * as a new caption.
 */
#include "core/scheme/SchemeGraph.h"

#include <algorithm>

namespace ovr {

int TSchemeGraph::AddNode(const std::string& id, const std::string& label) {
    // An existing node keeps its first label, and the given one is ignored.
    if (const int found = FindNode(id); found >= 0)
        return found;
    const int index = static_cast<int>(Nodes.size());
    TSchemeNode node;
    node.Id = id;
    node.Label = label;
    Nodes.push_back(std::move(node));
    nodeIndex_.emplace(id, index);
    return index;
}

int TSchemeGraph::FindNode(const std::string& id) const {
    const auto found = nodeIndex_.find(id);
    return found == nodeIndex_.end() ? -1 : found->second;
}

void TSchemeGraph::AddWay(int from, int to, const std::string& caption) {
    // The key packs `from` into the high 32 bits and `to` into the low ones, so (1,2) gives
    // 4294967298 and (2,1) is a different edge.
    const long long key = static_cast<long long>(from) << 32 | static_cast<unsigned>(to);
    auto [place, added] = edgeIndex_.emplace(key, static_cast<int>(Edges.size()));
    if (added)
        Edges.push_back({from, to, {}});
    std::vector<std::string>& captions = Edges[static_cast<size_t>(place->second)].Captions;
    if (!caption.empty() && std::find(captions.begin(), captions.end(), caption) == captions.end())
        captions.push_back(caption);
}

std::string TSchemeGraph::EdgeTooltip(int edge) const {
    std::string text;
    for (const std::string& caption : Edges[static_cast<size_t>(edge)].Captions) {
        if (!text.empty())
            text += '\n';
        text += caption;
    }
    return text;
}

} // namespace ovr
