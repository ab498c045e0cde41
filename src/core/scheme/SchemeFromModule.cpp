/*
 * Builds the module map's graph. Each location of a loaded module becomes a node in
 * SortedLocations order, and its entrances are marked. Each choice link is then resolved by
 * Resolve into a same-module room, another module's room, or nothing. A same-module room gives an
 * edge to its node. Another module's room gives a small Foreign node named "module.room" plus an
 * edge. Nothing marks the source room as a Problem and adds no edge. Choices that stay in their
 * room, including special "#" targets, add nothing.
 */
#include "core/scheme/SchemeFromModule.h"

#include "core/content/GameInfo.h"
#include "core/modules/ModulePages.h"
#include "core/modules/ModuleTools.h"
#include "core/text/TextTools.h"

namespace ovr {

namespace {

constexpr size_t kPreviewChars = 300;

// Strips tags from the room's first text block and trims it. Example: 450 characters of plain text
// give the first 300 followed by "...".
std::string Preview(const TRoomInfo& room) {
    if (room.TextBlocks.empty())
        return {};
    std::string text = Trim(StripTags(room.TextBlocks.front()->Text));
    if (text.size() > kPreviewChars)
        text = text.substr(0, kPreviewChars) + "...";
    return text;
}

// Null-safe because callers pass the result of FindRoom directly.
bool HasPart(const TRoomInfo* room, const std::string& name) {
    return room != nullptr && room->FindTextBlock(name) != nullptr;
}

// Where a choice of `room` leads: the module and room, or nulls for a target naming nothing. A
// special target ("#end" and the like, "room.#end") and a part of the same room give `stays`.
struct TWay {
    const TModuleInfo* Module = nullptr;
    const TRoomInfo* Room = nullptr;
    // A module that is not loaded: its room is named but not known yet.
    const TModuleInfo* Unloaded = nullptr;
    std::string UnloadedRoom;
    bool Stays = false;
};

// Reads a go target by its number of dot-separated names: one is a part, a room of this module or
// another module; two is "room.part" here or "module.room" elsewhere; three is "module.room.part".
// Four or more resolve to nothing.
TWay Resolve(const std::string& target, const TModuleInfo& module, const TRoomInfo& room,
             const TModuleList& modules) {
    TWay way;
    // A special target such as "#end" never leaves the room.
    if (!target.empty() && target[0] == '#') {
        way.Stays = true;
        return way;
    }
    std::vector<std::string> parts = SplitList(target, '.');
    for (std::string& part : parts)
        part = Trim(part);
    // Example: "cave.#end" becomes "cave" and resolves like a plain room name. A lone "#end" was
    // already handled above.
    if (parts.size() >= 2 && parts.back() == "#end")
        parts.pop_back(); // the room is entered and left at once: still a way to it
    const auto other = [&](const std::string& ident, const std::string& roomIdent, const std::string& part) {
        const TModuleInfo* m = FindModuleByIdent(modules, ident);
        // This module is never reached through `other`, so a name that means this module but
        // failed above stays unresolved.
        if (m == nullptr || m == &module)
            return false;
        // The rooms of an unloaded module cannot be checked, so the named room, possibly "", is
        // kept as given.
        if (!m->Loaded) {
            way.Unloaded = m;
            way.UnloadedRoom = roomIdent;
            return true;
        }
        // Without a room name, the module's first room is used. A module with no rooms resolves to
        // nothing.
        const TRoomInfo* r =
            roomIdent.empty() ? (m->RoomCount() > 0 ? m->GetRoom(0) : nullptr) : m->FindRoom(roomIdent);
        if (r == nullptr || (!part.empty() && !HasPart(r, part)))
            return false;
        way.Module = m;
        way.Room = r;
        return true;
    };
    switch (parts.size()) {
    case 1:
        // A part of the current room is tried first, so a part and a room with the same name
        // resolve to the part.
        if (HasPart(&room, parts[0])) {
            way.Stays = true;
        } else if (const TRoomInfo* r = module.FindRoom(parts[0])) {
            way.Module = &module;
            way.Room = r;
        } else {
            other(parts[0], "", "");
        }
        break;
    case 2:
        // If the room exists but lacks the part, the pair is retried as "module.room" of another
        // module.
        if (const TRoomInfo* r = module.FindRoom(parts[0]); HasPart(r, parts[1])) {
            way.Module = &module;
            way.Room = r;
        } else {
            other(parts[0], parts[1], "");
        }
        break;
    case 3:
        // This module named in full must hold both the room and its part, otherwise the way stays
        // empty and its room is marked Problem.
        if (const TModuleInfo* m = FindModuleByIdent(modules, parts[0]); m == &module) {
            if (const TRoomInfo* r = module.FindRoom(parts[1]); HasPart(r, parts[2])) {
                way.Module = &module;
                way.Room = r;
            }
        } else {
            other(parts[0], parts[1], parts[2]);
        }
        break;
    default:
        break;
    }
    return way;
}

} // namespace

TSchemeGraph SchemeFromModule(const TModuleInfo& module, const TModuleList& modules) {
    TSchemeGraph graph;
    // An unloaded module has no rooms to draw, so its graph stays empty.
    if (!module.Loaded)
        return graph;
    const std::vector<TRoomInfo*> rooms = SortedLocations(module);
    for (const TRoomInfo* room : rooms) {
        // AddNode keeps the first node for an ident, so two rooms sharing an ident share one node.
        const int index = graph.AddNode(room->Ident, room->Name);
        TSchemeNode& node = graph.Nodes[static_cast<size_t>(index)];
        node.Hidden = room->Hidden;
        node.Preview = Preview(*room);
    }
    for (int i = 0; i < module.EntranceCount(); ++i)
        if (const TRoomInfo* room = module.FindRoom(module.EntranceRoom(i)))
            graph.Nodes[static_cast<size_t>(graph.FindNode(room->Ident))].Entrance = true;
    for (const TRoomInfo* room : rooms) {
        const int from = graph.FindNode(room->Ident);
        for (const auto& block : room->TextBlocks) {
            for (const auto& variant : block->Variants) {
                if (variant->Link.empty())
                    continue;
                const TWay way = Resolve(variant->Link, module, *room, modules);
                // Also skips a target that names the room's own ident.
                if (way.Stays || way.Room == room) // a part of the same room is no way out of it
                    continue;
                int to = -1;
                if (way.Module == &module) {
                    to = graph.FindNode(way.Room->Ident);
                } else if (way.Module != nullptr || way.Unloaded != nullptr) {
                    const TModuleInfo* other = way.Module ? way.Module : way.Unloaded;
                    const std::string roomIdent = way.Room ? way.Room->Ident : way.UnloadedRoom;
                    std::string label = other->Name;
                    if (way.Room != nullptr)
                        label += ": " + way.Room->Name;
                    else if (!roomIdent.empty())
                        label += ": " + roomIdent;
                    // Example: a choice to room "gate" of unloaded module "north" gets the id
                    // "north.gate" and the label "<module name>: gate". Every choice to it joins
                    // this one node.
                    to = graph.AddNode(other->Ident + "." + roomIdent, label);
                    graph.Nodes[static_cast<size_t>(to)].Foreign = true;
                } else {
                    // No edge is drawn for a choice that leads nowhere. Only its room is flagged.
                    graph.Nodes[static_cast<size_t>(from)].Problem = true;
                    continue;
                }
                // The caption is the choice's plain text. Choices between the same two nodes merge
                // into one edge.
                graph.AddWay(from, to, Trim(StripTags(variant->Text)));
            }
        }
    }
    return graph;
}

} // namespace ovr
