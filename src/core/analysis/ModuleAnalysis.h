#pragma once
// The shape of the loaded modules: every room with its text parts, every way out of a room (its
// variants and go links, resolved as play resolves them), the includes and note references, the
// rooms and text parts reached from the entrances, and the faults an author should fix. Reads the
// modules only: nothing is shown, no item comes up, nothing is logged.
#include "core/modules/ModuleInfo.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovr {

// One fault: of a room, or of the module itself when Room is null.
struct TAnalysisProblem {
    TModuleInfo* Module = nullptr;
    TRoomInfo* Room = nullptr;
    std::string Kind;   // "missing target", "unreachable room", ...
    std::string Detail; // the name at fault; empty for "unreachable room"
};

// "MODULE/ROOM: KIND: DETAIL" ("MODULE: ..." for the module itself; no ": DETAIL" without one),
// the identifiers being those the play mode's moves use.
std::string ProblemLine(const TAnalysisProblem& problem);

struct TAnalysedRoom {
    TModuleInfo* Module = nullptr;
    TRoomInfo* Room = nullptr; // Ident, Name and Hidden are the room's
    bool Entrance = false;     // an entrance of its module names it
    bool Reached = false;      // an entrance or a way from a reached text part leads to it
    bool HasProblems = false;
    // Per text part, in the room's order: reached, included by or revealed from a reached part.
    std::vector<bool> PartsUsed;
};

inline constexpr size_t kNoRoom = static_cast<size_t>(-1);

// The ways from one room to another (the same room too), one per pair, in the order first met.
struct TAnalysedWay {
    size_t From = kNoRoom; // index in TModuleAnalysis::Rooms
    size_t To = kNoRoom;   // index in TModuleAnalysis::Rooms
    // The variants' captions and the go links' texts (plain text), each once, in order.
    std::vector<std::string> Captions;
};

struct TModuleAnalysis {
    std::vector<TAnalysedRoom> Rooms;       // module by module, each in its Rooms order
    std::vector<TAnalysedWay> Ways;         // by the room they leave
    std::vector<TAnalysisProblem> Problems; // module by module, the module's own first, then room by room
    std::unordered_map<const TRoomInfo*, size_t> RoomIndex; // a room's index in Rooms

    // The index in Rooms of the room, kNoRoom when it was not analysed.
    size_t IndexOf(const TRoomInfo* room) const;
};

// Analyses every loaded module of the list (a module not loaded counts as having no rooms; the
// ways into it are missing targets). Links between modules count: a room only another module
// leads to is reached.
TModuleAnalysis AnalyseModules(const TModuleList& modules);

} // namespace ovr
