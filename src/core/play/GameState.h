#pragma once
// The play state of a module game: the steps of the play history, the notes revealed by the
// shown text parts and the game master's own notes. The steps and revealed notes point into the
// module records, which live for the whole run.
#include <memory>
#include <string>
#include <vector>

namespace ovr {

class TModuleInfo;
class TRoomInfo;
class TRoomTextBlock;

// One step of play. Complete: Module, Room and Block all set. Idle: all three null and NewVisit
// false (the page asking to choose a room). Other combinations come only from a session file and
// are marked Broken.
class TGamePart {
public:
    TModuleInfo* Module = nullptr;
    TRoomInfo* Room = nullptr;
    TRoomTextBlock* Block = nullptr; // the text part the step shows; null for an idle step
    bool NewVisit = false;           // the step begins a visit of its room
    bool Broken = false;             // a stored name could not be resolved

    bool IsIdle() const { return Block == nullptr; }

    // The block's text rendered once for this step (with and without its links), so that a page
    // of a long visit is not converted again on every click. Empty until first shown.
    std::string RenderedHtml;
    std::string RenderedHtmlWithoutLinks;
    bool Rendered = false;
};

// A note revealed during play: the text part Name of the room holds it. Module, Room and Name
// are unique within the revealed notes.
class TNoteInfo {
public:
    TModuleInfo* Module = nullptr;
    TRoomInfo* Room = nullptr;
    std::string Name;
    std::string Text; // HTML
};

// A note of the game master's own, not tied to a module or room.
class TMasterNoteInfo {
public:
    std::string Title;
    std::string Text; // lines broken with CR LF
};

using TGamePartList = std::vector<std::unique_ptr<TGamePart>>;
using TNoteList = std::vector<std::unique_ptr<TNoteInfo>>;
using TMasterNoteList = std::vector<std::unique_ptr<TMasterNoteInfo>>;

} // namespace ovr
