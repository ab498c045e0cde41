/*
 * Converts session files between raw bytes and TSessionData. ParseSession reads in a fixed order:
 * the magic, the five header ints, then the item, note, step and master note records. Before any
 * space is reserved, each count is checked against the bytes left, so a huge count in a short file
 * fails at once. Any EStreamError raised along the way is caught, and the output is left empty.
 * SessionToBytes writes the same order through the record writers that the game's own saving also
 * uses, and ReadSessionFile loads a whole file for ParseSession.
 */
#include "core/play/SessionFile.h"

#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace ovr {
namespace {

// The smallest size of one record of each kind: a count of records beyond what the remaining
// bytes could hold is refused before any room is reserved for it.
constexpr int64_t kMinItemRecord = 8;       // empty Id, no mentions
constexpr int64_t kMinMentionRecord = 8;    // two empty strings
constexpr int64_t kMinNoteRecord = 16;      // four empty strings
constexpr int64_t kMinStepRecord = 1;       // the idle flag alone
constexpr int64_t kMinMasterNoteRecord = 8; // two empty strings

// A count of records is refused when the remaining bytes could not hold that many.
void CheckCount(const TStreamHelper& in, int count, int64_t minRecordSize) {
    // Example: with 100 bytes left and a minimum record of 8, at most 12 records fit, so a count
    // of 13 is refused. A negative count fails here too.
    if (count < 0 || count > in.Remaining() / minRecordSize)
        throw EStreamError("Invalid record count in session");
}

// An item is its Id followed by a counted list of module and room mentions. The mention count is
// checked only after it has been read, against the bytes that follow it.
TSessionItem ReadItem(TStreamHelper& in) {
    TSessionItem item;
    item.Id = in.ReadString();
    const int mentions = in.ReadInt();
    CheckCount(in, mentions, kMinMentionRecord);
    item.Mentions.reserve(static_cast<size_t>(mentions));
    for (int i = 0; i < mentions; ++i) {
        TSessionMention& mention = item.Mentions.emplace_back();
        mention.Module = in.ReadString();
        mention.Room = in.ReadString();
    }
    return item;
}

TSessionNote ReadNote(TStreamHelper& in) {
    TSessionNote note;
    note.Module = in.ReadString();
    note.Room = in.ReadString();
    note.Name = in.ReadString();
    note.Text = in.ReadString();
    return note;
}

// Mirrors WriteSessionStep. An idle step stops after its flag, so its NewVisit and names keep
// their defaults.
TSessionStep ReadStep(TStreamHelper& in) {
    TSessionStep step;
    step.Idle = in.ReadBool();
    if (!step.Idle) {
        step.NewVisit = in.ReadBool();
        step.Module = in.ReadString();
        step.Room = in.ReadString();
        step.Block = in.ReadString();
    }
    return step;
}

TSessionMasterNote ReadMasterNote(TStreamHelper& in) {
    TSessionMasterNote note;
    note.Title = in.ReadString();
    note.Text = in.ReadString();
    return note;
}

// Shared by the four record kinds. The count is checked before reserve, so a forged count cannot
// reserve a huge vector.
template <typename T, typename ReadRecord>
void ReadRecords(TStreamHelper& in, int count, int64_t minRecordSize, std::vector<T>& records,
                 ReadRecord readRecord) {
    CheckCount(in, count, minRecordSize);
    records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        records.push_back(readRecord(in));
}

// Throws EStreamError on any failure. ParseSession turns that into false.
void ParseOrThrow(std::string_view bytes, TSessionData& data) {
    if (bytes.size() < kSessionHeaderSize || bytes.substr(0, 9) != kSessionMagic.substr(0, 9))
        throw EStreamError("Not a session file");
    // Reading starts after all ten magic bytes, so the zero byte is skipped without being
    // compared.
    TViewStream stream(bytes.substr(kSessionMagic.size()));
    TStreamHelper in(&stream);
    const int items = in.ReadInt();
    const int notes = in.ReadInt();
    const int steps = in.ReadInt();
    const int currentPart = in.ReadInt();
    const int masterNotes = in.ReadInt();
    // Negative counts are refused here, before any record is read. This gives them their own
    // message ahead of the per-kind check in ReadRecords.
    if (items < 0 || notes < 0 || steps < 0 || masterNotes < 0)
        throw EStreamError("Negative record count in session");
    // The current step must be -1 (none shown) or a real step index. With zero steps, only -1
    // passes; with 3 steps, 0 to 2 pass.
    if (currentPart < -1 || currentPart >= steps)
        throw EStreamError("Current step out of range in session");
    // This order must match SessionToBytes and the saving of a game, because the records carry no
    // kind marker.
    ReadRecords(in, items, kMinItemRecord, data.Items, ReadItem);
    ReadRecords(in, notes, kMinNoteRecord, data.Notes, ReadNote);
    ReadRecords(in, steps, kMinStepRecord, data.Steps, ReadStep);
    ReadRecords(in, masterNotes, kMinMasterNoteRecord, data.MasterNotes, ReadMasterNote);
    data.CurrentPart = currentPart;
}

} // namespace

bool ParseSession(std::string_view bytes, TSessionData& data) {
    // Cleared before and after parsing, so a failure never leaves half-read records behind and
    // CurrentPart is back to -1.
    data = {};
    try {
        ParseOrThrow(bytes, data);
        return true;
    } catch (const EStreamError&) {
        data = {};
        return false;
    }
}

void WriteSessionHeader(TStreamHelper& out, int items, int notes, int steps, int currentPart,
                        int masterNotes) {
    // Writes all ten magic bytes, zero included. The five ints that follow make up the
    // kSessionHeaderSize bytes that ParseOrThrow requires at minimum.
    out.write(kSessionMagic.data(), static_cast<int>(kSessionMagic.size()));
    out << items << notes << steps << currentPart << masterNotes;
}

void WriteSessionNote(TStreamHelper& out, const std::string& module, const std::string& room,
                      const std::string& name, const std::string& text) {
    out << module << room << name << text;
}

void WriteSessionStep(TStreamHelper& out, bool idle, bool newVisit, const std::string& module,
                      const std::string& room, const std::string& block) {
    out << idle;
    if (!idle)
        out << newVisit << module << room << block;
}

void WriteSessionMasterNote(TStreamHelper& out, const std::string& title, const std::string& text) {
    out << title << text;
}

std::string SessionToBytes(const TSessionData& data) {
    TMemoryStream stream;
    TStreamHelper out(&stream);
    WriteSessionHeader(out, static_cast<int>(data.Items.size()), static_cast<int>(data.Notes.size()),
                       static_cast<int>(data.Steps.size()), data.CurrentPart,
                       static_cast<int>(data.MasterNotes.size()));
    for (const TSessionItem& item : data.Items) {
        // Items have no shared writer. The Id and the mention count are written here in the order
        // ReadItem reads them.
        out << item.Id << static_cast<int>(item.Mentions.size());
        for (const TSessionMention& mention : item.Mentions)
            out << mention.Module << mention.Room;
    }
    for (const TSessionNote& note : data.Notes)
        WriteSessionNote(out, note.Module, note.Room, note.Name, note.Text);
    for (const TSessionStep& step : data.Steps)
        WriteSessionStep(out, step.Idle, step.NewVisit, step.Module, step.Room, step.Block);
    for (const TSessionMasterNote& note : data.MasterNotes)
        WriteSessionMasterNote(out, note.Title, note.Text);
    return std::move(stream.Bytes);
}

bool ReadSessionFile(const std::string& path1251, std::string& bytes) {
    TFileStream file(path1251);
    if (!file.IsOpen())
        return false;
    const int64_t size = file.Remaining();
    // The file is read with a single int-sized Read, so a larger file is refused rather than
    // truncated.
    if (size > std::numeric_limits<int>::max())
        return false;
    bytes.assign(static_cast<size_t>(size), '\0');
    // True only when every byte was read.
    return file.Read(bytes.data(), static_cast<int>(size)) == size;
}

} // namespace ovr
