#pragma once
// What a go target names: the play engine follows a target by this resolution, and the module
// analysis finds the ways out of a room with it. Resolution looks modules, rooms and text parts up
// only; it changes nothing but the loading of a module it names (through `load`).
#include "core/modules/ModuleInfo.h"

#include <functional>
#include <string>
#include <vector>

namespace ovr {

enum class TGoTargetKind {
    None,        // no parts at all: following it does nothing
    Special,     // one of the special targets: Code
    Place,       // a text part: Module, Room, Block
    Module,      // a single name that is a module: its location page (Module)
    LeaveRoom,   // "ROOM.#end" or "MODULE.ROOM.#end": the room selected, the visit ended (Module, Room)
    LeaveModule, // "MODULE.#end": the module's location page, the visit ended (Module)
    Missing,     // a target of a valid form that names nothing
    Bad,         // not a target at all: a wrong identifier, too many parts, an unknown "#" word
};

struct TGoTargetResolution {
    TGoTargetKind Kind = TGoTargetKind::None;
    int Code = 0; // the special target's code (see TSpecialTarget)
    TModuleInfo* Module = nullptr;
    TRoomInfo* Room = nullptr;
    TRoomTextBlock* Block = nullptr;
};

// Called before the rooms of a module are looked up; may be empty (modules as they are).
using TModuleLoad = std::function<void(TModuleInfo*)>;

// The code of a special target written exactly ("#end", "#gameover", ...), or false.
bool SpecialTargetCode(const std::string& target, int& code);

// Module, room and text part by name, as a go target gives them: an empty module identifier keeps
// `module`, an empty room identifier keeps `room`, an empty part name means the room's first text
// part. True and the three set when all are found; otherwise false and the three unchanged.
bool ResolveGoPlace(const TModuleList& modules, const std::string& moduleIdent, const std::string& roomIdent,
                    const std::string& blockName, TModuleInfo*& module, TRoomInfo*& room,
                    TRoomTextBlock*& block, const TModuleLoad& load);

// What the target means when followed from the text part `block` of `room` in `module` (all null
// when nothing is shown). One name: a text part of this room, else a room of this module, else a
// module. Two: room and text part of this module, else module and room. Three: module, room, text
// part.
TGoTargetResolution ResolveGoTargetText(const TModuleList& modules, TModuleInfo* module, TRoomInfo* room,
                                        TRoomTextBlock* block, const std::string& target,
                                        const TModuleLoad& load);

} // namespace ovr
