/*
 * Turns the analysis into the scheme graph of one module, and copies modules so they can be
 * analysed elsewhere. ModuleScheme adds a node per analysed location in SortedLocations order,
 * then goes over the ways that leave those locations, adding a foreign node the first time a room
 * of another module is reached. TAnalysisCopier copies each module's record at once and its rooms
 * a budget at a time, starting again whenever the list's modules, their room arrays or their
 * loaded states change between steps.
 */
#include "core/analysis/ModuleScheme.h"

#include "core/content/GameInfo.h"
#include "core/modules/ModulePages.h"
#include "core/text/TextTools.h"

#include <cstdint>

namespace ovr {

namespace {

constexpr size_t kPreviewChars = 300;

// The first lines of a location's text, plain, for the box's hint.
std::string Preview(const TRoomInfo& room) {
    // Only the first part is used, cut after kPreviewChars characters with "..." added; a room
    // with no parts gets an empty hint.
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

// Parts and variants are built anew, each part with the copied room as its owner.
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
        // A room of another module gets its node the first time a way reaches it; nodeOf then
        // gives the same node to later ways.
        if (to < 0) {
            const TAnalysedRoom& other = analysis.Rooms[way.To];
            if (other.Module == &module)
                continue; // a location left out of the room list
            to = graph.AddNode(other.Module->Ident + "." + other.Room->Ident,
                               other.Module->Name + ": " + other.Room->Name);
            graph.Nodes[static_cast<size_t>(to)].Foreign = true;
            nodeOf[way.To] = to;
        }
        // A pair of rooms with no captions still gets one uncaptioned arrow; one with n captions
        // gets n arrows.
        if (way.Captions.empty())
            graph.AddWay(nodeOf[way.From], to, {});
        for (const std::string& caption : way.Captions)
            graph.AddWay(nodeOf[way.From], to, caption);
    }
    return graph;
}

TModuleList CopyModulesForAnalysis(const TModuleList& modules) {
    TAnalysisCopier copier(modules);
    // SIZE_MAX as the budget makes one step copy everything.
    copier.Step(SIZE_MAX);
    return copier.Take();
}

TAnalysisCopier::TAnalysisCopier(const TModuleList& modules) : modules_(modules) {
    Restart();
}

// A module's address, its Rooms array's address and size, and its loaded state: adding or removing
// rooms, moving the array or a change in loading all change it.
std::vector<TAnalysisCopier::TSource> TAnalysisCopier::Sources() const {
    std::vector<TSource> sources;
    sources.reserve(modules_.size());
    for (const auto& module : modules_)
        sources.push_back({module.get(), module->Rooms.data(), module->Rooms.size(), module->Loaded});
    return sources;
}

// Drops the copies made so far and copies each module's record, pictures, maps and entrances
// again; locations are copied only by Step.
void TAnalysisCopier::Restart() {
    sources_ = Sources();
    copies_.clear();
    copies_.reserve(modules_.size());
    for (const auto& module : modules_) {
        auto copy = std::make_unique<TModuleInfo>();
        CopyRecord(*module, *copy);
        copy->Ident = module->Ident;
        copy->Image = module->Image;
        copy->MapFiles = module->MapFiles;
        copy->MapCaptions = module->MapCaptions;
        copy->EntranceRooms = module->EntranceRooms;
        copy->EntranceCaptions = module->EntranceCaptions;
        copy->Start = module->Start;
        copies_.push_back(std::move(copy));
    }
    module_ = 0;
    room_ = 0;
}

bool TAnalysisCopier::Step(size_t locations) {
    // Compared at every step, so rooms copied before a change are not mixed with rooms copied
    // after it.
    if (Sources() != sources_)
        Restart();
    while (module_ < modules_.size()) {
        const TModuleInfo& module = *modules_[module_];
        TModuleInfo& copy = *copies_[module_];
        if (!module.Loaded) { // copied as not loaded
            ++module_;
            continue;
        }
        if (room_ == 0)
            copy.Rooms.reserve(module.Rooms.size());
        // Example: with 3 locations left and a budget of 2, two are copied and Step returns false
        // at room_ 2; the next step copies the third and finishes the module. A module with no
        // locations finishes even with a budget of 0.
        for (; room_ < module.Rooms.size() && locations > 0; ++room_, --locations)
            copy.Rooms.push_back(CopyRoom(*module.Rooms[room_], &copy));
        if (room_ < module.Rooms.size())
            return false;
        copy.LoadingDone();
        ++module_;
        room_ = 0;
    }
    return true;
}

} // namespace ovr
