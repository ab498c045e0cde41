#include "core/analysis/ModuleScheme.h"

#include "core/content/GameInfo.h"
#include "core/modules/ModulePages.h"
#include "core/text/TextTools.h"

namespace ovr {

namespace {

constexpr size_t kPreviewChars = 300;

// The first lines of a location's text, plain, for the box's hint.
std::string Preview(const TRoomInfo& room) {
    if (room.TextBlocks.empty())
        return {};
    std::string text = Trim(StripTags(room.TextBlocks.front()->Text));
    if (text.size() > kPreviewChars)
        text = text.substr(0, kPreviewChars) + "...";
    return text;
}

void CopyRecord(const TGameInfo& from, TGameInfo& to) {
    to.Dir = from.Dir;
    to.Name = from.Name;
    to.Title = from.Title;
    to.Id = from.Id;
}

std::unique_ptr<TRoomInfo> CopyRoom(const TRoomInfo& room, TModuleInfo* module) {
    auto copy = std::make_unique<TRoomInfo>(module, room.IsRoom);
    CopyRecord(room, *copy);
    copy->Ident = room.Ident;
    copy->Hidden = room.Hidden;
    copy->RejectedTargets = room.RejectedTargets;
    copy->TextBlocks.reserve(room.TextBlocks.size());
    for (const auto& block : room.TextBlocks) {
        auto part = std::make_unique<TRoomTextBlock>(copy.get(), block->Text, block->Name);
        part->Flags = block->Flags;
        part->Variants.reserve(block->Variants.size());
        for (const auto& variant : block->Variants) {
            auto choice = std::make_unique<TRoomVariantBlock>(variant->Text, variant->Link);
            choice->Markup = variant->Markup;
            choice->ItemIds = variant->ItemIds;
            part->Variants.push_back(std::move(choice));
        }
        copy->TextBlocks.push_back(std::move(part));
    }
    return copy;
}

} // namespace

TSchemeGraph ModuleScheme(const TModuleAnalysis& analysis, const TModuleInfo& module) {
    TSchemeGraph graph;
    if (!module.Loaded)
        return graph;
    const std::vector<TRoomInfo*> rooms = SortedLocations(module);
    // The node of each analysed room of this module.
    std::vector<int> nodeOf(analysis.Rooms.size(), -1);
    for (const TRoomInfo* room : rooms) {
        const size_t index = analysis.IndexOf(room);
        if (index == kNoRoom)
            continue;
        const TAnalysedRoom& analysed = analysis.Rooms[index];
        const int node = graph.AddNode(room->Ident, room->Name);
        nodeOf[index] = node;
        TSchemeNode& box = graph.Nodes[static_cast<size_t>(node)];
        box.Preview = Preview(*room);
        box.Hidden = room->Hidden;
        box.Entrance = analysed.Entrance;
        box.Problem = analysed.HasProblems;
    }
    for (const TAnalysedWay& way : analysis.Ways) {
        // Only the ways out of this module's rooms: a way of another module is in its own map.
        if (way.From == way.To || nodeOf[way.From] < 0 || analysis.Rooms[way.From].Module != &module)
            continue;
        int to = nodeOf[way.To];
        if (to < 0) {
            const TAnalysedRoom& other = analysis.Rooms[way.To];
            if (other.Module == &module)
                continue; // a location left out of the room list
            to = graph.AddNode(other.Module->Ident + "." + other.Room->Ident,
                               other.Module->Name + ": " + other.Room->Name);
            graph.Nodes[static_cast<size_t>(to)].Foreign = true;
            nodeOf[way.To] = to;
        }
        if (way.Captions.empty())
            graph.AddWay(nodeOf[way.From], to, {});
        for (const std::string& caption : way.Captions)
            graph.AddWay(nodeOf[way.From], to, caption);
    }
    return graph;
}

TModuleList CopyModulesForAnalysis(const TModuleList& modules) {
    TModuleList copies;
    copies.reserve(modules.size());
    for (const auto& module : modules) {
        auto copy = std::make_unique<TModuleInfo>();
        CopyRecord(*module, *copy);
        copy->Ident = module->Ident;
        copy->Image = module->Image;
        copy->MapFiles = module->MapFiles;
        copy->MapCaptions = module->MapCaptions;
        copy->EntranceRooms = module->EntranceRooms;
        copy->EntranceCaptions = module->EntranceCaptions;
        copy->Start = module->Start;
        if (module->Loaded) {
            copy->Rooms.reserve(module->Rooms.size());
            for (const auto& room : module->Rooms)
                copy->Rooms.push_back(CopyRoom(*room, copy.get()));
            copy->LoadingDone();
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

} // namespace ovr
