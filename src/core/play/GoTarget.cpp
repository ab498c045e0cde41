/*
 * Resolves the text of a go target against the module list. Special "#" codes are checked first.
 * Dot-separated names are then tried as a place (module, room, text part) in a fixed order, with
 * "#end" forms meaning leaving a room or a module, and a single name may also be a module.
 * Anything else is classed as missing or bad. The optional load callback is called on a module
 * before its rooms are searched. ResolveGoPlace starts from the caller's current module and room
 * and writes them back only on success.
 */
#include "core/play/GoTarget.h"

#include "core/play/PlayEngine.h"

#include "core/modules/ModuleTools.h"
#include "core/text/TextTools.h"

namespace ovr {
namespace {

// Matched exactly, case and spaces included, by SpecialTargetCode.
const struct {
    const char* target;
    int code;
} kSpecialTargets[] = {
    {"#end", kTargetEnd},
    {"#gameover", kTargetGameOver},
    {"#gameoversuccess", kTargetGameOverSuccess},
    {"#gameoverfail", kTargetGameOverFail},
    {"#exit", kTargetExit},
};

TModuleInfo* LoadedModule(const TModuleList& modules, const std::string& ident, const TModuleLoad& load) {
    TModuleInfo* module = FindModuleByIdent(modules, ident);
    if (module && load)
        load(module);
    return module;
}

// A target that resolves to nothing: of a valid form, or not a target at all.
TGoTargetKind Unresolved(const std::string& target, const std::vector<std::string>& parts) {
    // Bad when NormalizeGoTarget rejects the text, when there are more than three parts, or when
    // any trimmed part begins with '#'. Otherwise the target is Missing: well formed, but naming
    // nothing that exists.
    std::string normalised = target;
    if (!NormalizeGoTarget(normalised) || parts.size() > 3)
        return TGoTargetKind::Bad;
    for (const std::string& part : parts)
        if (Trim(part).starts_with('#'))
            return TGoTargetKind::Bad;
    return TGoTargetKind::Missing;
}

// "A.#end" and "A.B.#end".
TGoTargetResolution ResolveEndTarget(const TModuleList& modules, TModuleInfo* current,
                                     const std::string& target, const std::vector<std::string>& parts,
                                     const TModuleLoad& load) {
    TGoTargetResolution result;
    // Fills in the result only when the room is found.
    const auto roomOf = [&](const std::string& moduleIdent, const std::string& roomIdent) {
        TModuleInfo* module = LoadedModule(modules, moduleIdent, load);
        TRoomInfo* room = module ? module->FindRoom(roomIdent) : nullptr;
        if (room) {
            result.Kind = TGoTargetKind::LeaveRoom;
            result.Module = module;
            result.Room = room;
        }
        return room != nullptr;
    };
    // For "A.#end", A is tried first as a room of the current module (LeaveRoom) and then as a
    // module (LeaveModule). That module is only looked up; load is not called on it.
    if (parts.size() == 2) {
        if (roomOf(current ? current->Ident : std::string(), parts[0]))
            return result;
        if (TModuleInfo* module = FindModuleByIdent(modules, parts[0])) {
            result.Kind = TGoTargetKind::LeaveModule;
            result.Module = module;
            return result;
        }
    } else if (parts.size() == 3 && roomOf(parts[0], parts[1])) {
        return result;
    }
    result.Kind = Unresolved(target, parts);
    return result;
}

} // namespace

bool SpecialTargetCode(const std::string& target, int& code) {
    // A linear exact match. When nothing matches, code is left untouched.
    for (const auto& special : kSpecialTargets) {
        if (target == special.target) {
            code = special.code;
            return true;
        }
    }
    return false;
}

bool ResolveGoPlace(const TModuleList& modules, const std::string& moduleIdent, const std::string& roomIdent,
                    const std::string& blockName, TModuleInfo*& module, TRoomInfo*& room,
                    TRoomTextBlock*& block, const TModuleLoad& load) {
    // An empty identifier keeps the caller's current module or room, and an empty block name means
    // the first text part. For example, ("", "hall", "") gives the current module, its room "hall"
    // and that room's part 0.
    TModuleInfo* m = moduleIdent.empty() ? module : FindModuleByIdent(modules, moduleIdent);
    if (!m)
        return false;
    if (load)
        load(m);
    TRoomInfo* r = roomIdent.empty() ? room : m->FindRoom(roomIdent);
    if (!r)
        return false;
    TRoomTextBlock* b = blockName.empty() ? r->GetTextBlock(0) : r->FindTextBlock(blockName);
    if (!b)
        return false;
    // The outputs are written only after all three resolve, so a failed attempt leaves them
    // unchanged for the next one.
    module = m;
    room = r;
    block = b;
    return true;
}

TGoTargetResolution ResolveGoTargetText(const TModuleList& modules, TModuleInfo* module, TRoomInfo* room,
                                        TRoomTextBlock* block, const std::string& target,
                                        const TModuleLoad& load) {
    TGoTargetResolution result;
    // Checked first, so that "#end" on its own is Special and is never split.
    if (SpecialTargetCode(target, result.Code)) {
        result.Kind = TGoTargetKind::Special;
        return result;
    }
    const std::vector<std::string> parts = SplitList(target, '.');
    // An empty list returns the result as it was default-constructed.
    if (parts.empty())
        return result; // nothing to follow
    if (parts.size() >= 2 && Trim(parts.back()) == "#end")
        return ResolveEndTarget(modules, module, target, parts, load);
    const auto place = [&](const std::string& m, const std::string& r, const std::string& b) {
        return ResolveGoPlace(modules, m, r, b, module, room, block, load);
    };
    bool found = false;
    // One name is tried first as a text part of the current room and then as a room of the current
    // module. For example, "cellar" finds the current room's part "cellar" before a room named
    // "cellar". Two names are tried as room.part before module.room.
    switch (parts.size()) {
    case 1:
        found = place("", "", parts[0]) || place("", parts[0], "");
        break;
    case 2:
        found = place("", parts[0], parts[1]) || place(parts[0], parts[1], "");
        break;
    case 3:
        found = place(parts[0], parts[1], parts[2]);
        break;
    default:
        break;
    }
    if (found) {
        result.Kind = TGoTargetKind::Place;
        result.Module = module;
        result.Room = room;
        result.Block = block;
        return result;
    }
    if (parts.size() == 1) {
        // A single name that is neither a part nor a room may name a module, which is not loaded
        // here.
        if (TModuleInfo* named = FindModuleByIdent(modules, parts[0])) {
            result.Kind = TGoTargetKind::Module;
            result.Module = named;
            return result;
        }
    }
    result.Kind = Unresolved(target, parts);
    return result;
}

} // namespace ovr
