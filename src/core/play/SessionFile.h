#pragma once
// The session file (*.ovsession) as bytes: a checked in-memory form of a whole file, the record
// writers, and the save that never leaves a half-written file in place of a good one.
//
// Layout, little-endian, no padding: the magic "OVSESSION" and a zero byte; five ints (item,
// note and step record counts, the current step index, the master note record count); then the
// item, note, step and master note records back to back.
#include "core/text/FileWriting.h"
#include "core/text/StreamHelper.h"

#include <string>
#include <string_view>
#include <vector>

namespace ovr {

struct TSessionMention {
    std::string Module, Room; // identifiers
};

struct TSessionItem {
    std::string Id;
    std::vector<TSessionMention> Mentions;
};

struct TSessionNote {
    std::string Module, Room, Name, Text;
};

struct TSessionStep {
    bool Idle = true; // an idle step has no names
    bool NewVisit = false;
    std::string Module, Room, Block;
};

struct TSessionMasterNote {
    std::string Title, Text;
};

struct TSessionData {
    std::vector<TSessionItem> Items;
    std::vector<TSessionNote> Notes;
    std::vector<TSessionStep> Steps;
    int CurrentPart = -1;
    std::vector<TSessionMasterNote> MasterNotes;
};

// The magic with its zero byte: the first ten bytes of every session file.
inline constexpr std::string_view kSessionMagic{"OVSESSION\0", 10};
inline constexpr int kSessionHeaderSize = 30;

// Reads and checks a whole file's bytes: the magic (its first nine bytes; the zero byte is not
// checked), every count and string length against the bytes that remain before anything is
// allocated for it, every record to its end, and a current index that names a step (or -1).
// False when any of that fails; `data` then holds nothing usable. Bytes after the last record
// are ignored.
bool ParseSession(std::string_view bytes, TSessionData& data);

// The bytes of a session file holding `data`.
std::string SessionToBytes(const TSessionData& data);

// The record writers, shared by SessionToBytes and the saving of a game.
void WriteSessionHeader(TStreamHelper& out, int items, int notes, int steps, int currentPart,
                        int masterNotes);
void WriteSessionNote(TStreamHelper& out, const std::string& module, const std::string& room,
                      const std::string& name, const std::string& text);
// An idle step is the single byte 1; the names are written only for a complete step.
void WriteSessionStep(TStreamHelper& out, bool idle, bool newVisit, const std::string& module,
                      const std::string& room, const std::string& block);
void WriteSessionMasterNote(TStreamHelper& out, const std::string& title, const std::string& text);

// The whole of a regular file; false when it cannot be opened or read.
bool ReadSessionFile(const std::string& path1251, std::string& bytes);

} // namespace ovr
