/*
 * Saves the play state by writing its items, revealed notes, steps and master notes as identifiers
 * through the session file writer. It restores the state by parsing a whole file first, loading
 * every module it names, and then looking each identifier up again in the module records.
 * LoadSessionFromBytes and RebindPlayState share the same restore helpers. A step that no longer
 * resolves is marked Broken, and RepairHistory cuts the history around it. Autosaves move through
 * numbered generations before each new one is written, and DescribeAutoSave reads the newest one
 * back for its date and module name.
 */
#include "core/play/GameSession.h"

#include "core/play/PlayEngine.h"
#include "core/play/PlayWindow.h"
#include "core/play/SessionFile.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/RoomInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace ovr {
namespace {

const std::string& IdentOf(const TModuleInfo* module) {
    // A null pointer is written as an empty identifier. The static empty string is returned by
    // reference, so the result stays valid after the call.
    static const std::string none;
    return module ? module->Ident : none;
}

const std::string& IdentOf(const TRoomInfo* room) {
    static const std::string none;
    return room ? room->Ident : none;
}

// A game counts as in progress when it has any step, revealed note or master note. AutoSaveSession
// writes nothing otherwise.
bool HasGame(const TPlayEngine& engine) {
    return !engine.GameParts.empty() || !engine.GameNotes.empty() || !engine.MasterNotes.empty();
}

// Every module a record names, loaded before the game is replaced (the loading window shows
// meanwhile), so that the records resolve against complete modules.
void LoadNamedModules(TPlayEngine& engine, const TSessionData& data) {
    // An empty identifier, such as that of an idle step, loads nothing.
    const auto load = [&](const std::string& ident) {
        if (!ident.empty())
            engine.EnsureModuleLoaded(engine.FindModuleByIdent(ident));
    };
    for (const TSessionItem& item : data.Items)
        for (const TSessionMention& mention : item.Mentions)
            load(mention.Module);
    for (const TSessionNote& note : data.Notes)
        load(note.Module);
    for (const TSessionStep& step : data.Steps)
        load(step.Module);
}

TRoomInfo* FindRoomIn(TModuleInfo* module, const std::string& ident) {
    // Rooms are looked up only in a loaded module. An unknown or unloaded module gives null, which
    // the callers treat as a room that is gone.
    return module && module->Loaded ? module->FindRoom(ident) : nullptr;
}

void RestoreItems(TPlayEngine& engine, const std::vector<TSessionItem>& items) {
    // An item whose identifier is no longer known is skipped. A mention keeps its module even when
    // its room cannot be found; the room is then passed as null.
    for (const TSessionItem& record : items) {
        TItemInfo* item = FindItem(record.Id);
        if (!item)
            continue;
        for (const TSessionMention& mention : record.Mentions) {
            TModuleInfo* module = engine.FindModuleByIdent(mention.Module);
            item->AddMention(module, FindRoomIn(module, mention.Room));
        }
    }
}

void RestoreNotes(TPlayEngine& engine, const std::vector<TSessionNote>& notes) {
    // A note comes back only when its room resolves, and only once: the FindGameNote check keeps
    // the module, room and name unique even if the file holds the same note twice.
    for (const TSessionNote& note : notes) {
        TModuleInfo* module = engine.FindModuleByIdent(note.Module);
        TRoomInfo* room = FindRoomIn(module, note.Room);
        if (room && engine.FindGameNote(module, room, note.Name) < 0)
            engine.AddGameNote(module, room, note.Text, note.Name);
    }
}

// Resolves as far as the names go; the first name not found marks the step Broken.
std::unique_ptr<TGamePart> RestoreStep(TPlayEngine& engine, const TSessionStep& record) {
    auto step = std::make_unique<TGamePart>();
    // An idle step comes back as a fresh TGamePart with null pointers and NewVisit false, so it is
    // never Broken.
    if (record.Idle)
        return step;
    step->NewVisit = record.NewVisit;
    step->Module = engine.FindModuleByIdent(record.Module);
    if (step->Module)
        step->Room = FindRoomIn(step->Module, record.Room);
    if (step->Room)
        step->Block = step->Room->FindTextBlock(record.Block);
    // Broken when any stage fails. For example, if the module exists but its room was removed,
    // Room and Block stay null and the step is Broken.
    step->Broken = !step->Block;
    return step;
}

void ReportLoadFailure(TPlayWindow& window) {
    window.ShowMessage("Невозможно загрузить игровую сессию"_cp, "Ошибка"_cp, TPlayIcon::Error);
}

} // namespace

std::string SessionBytes(TPlayEngine& engine) {
    // Stored first, so that text typed in the master notes window becomes part of the bytes.
    engine.StoreMasterNotes();
    TMemoryStream stream;
    TStreamHelper out(&stream);
    // The items stay locked for the whole write, so the described count in the header and the
    // items written below it come from the same state.
    const auto itemLock = LockItems();
    // The header gives the count of each kind of record written below, in the same order: items,
    // notes, steps, master notes.
    WriteSessionHeader(out, DescribedItemCount(), static_cast<int>(engine.GameNotes.size()),
                       static_cast<int>(engine.GameParts.size()), engine.CurrentPart,
                       static_cast<int>(engine.MasterNotes.size()));
    for (int i = 0; i < ItemCount(); ++i)
        if (TItemInfo* item = ItemByIndex(i); item->Described)
            item->WriteSessionState(&stream);
    for (const auto& note : engine.GameNotes)
        WriteSessionNote(out, IdentOf(note->Module), IdentOf(note->Room), note->Name, note->Text);
    // An idle step has a null Block, so it is written with an empty block name.
    for (const auto& step : engine.GameParts)
        WriteSessionStep(out, step->IsIdle(), step->NewVisit, IdentOf(step->Module), IdentOf(step->Room),
                         step->IsIdle() ? std::string() : step->Block->Name);
    for (const auto& note : engine.MasterNotes)
        WriteSessionMasterNote(out, note->Title, note->Text);
    return std::move(stream.Bytes);
}

bool SaveSession(TPlayEngine& engine, TPlayWindow& window, const std::string& fileName) {
    if (WriteFileSafely(fileName, SessionBytes(engine)))
        return true;
    window.ShowMessage("Невозможно сохранить игровую сессию"_cp, "Ошибка"_cp, TPlayIcon::Error);
    return false;
}

bool LoadSession(TPlayEngine& engine, TPlayWindow& window, const std::string& fileName) {
    std::string bytes;
    if (!ReadSessionFile(fileName, bytes)) {
        ReportLoadFailure(window);
        return false;
    }
    return LoadSessionFromBytes(engine, window, bytes);
}

bool LoadSessionFromBytes(TPlayEngine& engine, TPlayWindow& window, std::string_view bytes) {
    TSessionData data;
    // The whole file is parsed before anything changes, so a failed parse leaves the game in
    // progress as it was.
    if (!ParseSession(bytes, data)) {
        ReportLoadFailure(window);
        return false;
    }
    // Modules are loaded before the reset, so that the restore helpers resolve names against
    // complete modules.
    LoadNamedModules(engine, data);
    // The game about to be replaced goes into the autosave rotation before ResetGame discards it.
    AutoSaveSession(engine);
    engine.ResetGame();
    RestoreItems(engine, data.Items);
    RestoreNotes(engine, data.Notes);
    // Every step is restored, Broken ones included; RepairHistory decides which of them stay.
    for (const TSessionStep& step : data.Steps)
        engine.GameParts.push_back(RestoreStep(engine, step));
    for (const TSessionMasterNote& note : data.MasterNotes)
        engine.MasterNotes.push_back(
            std::make_unique<TMasterNoteInfo>(TMasterNoteInfo{note.Title, note.Text}));
    engine.CurrentPart = data.CurrentPart;
    engine.TruncateGameParts();
    RepairHistory(engine.GameParts, engine.CurrentPart);
    // Refreshed only after the history is repaired, so the page shows the step that remains
    // current.
    engine.RefreshGameText();
    return true;
}

void RebindPlayState(TPlayEngine& engine) {
    TSessionData data;
    // A round trip through the engine's own bytes; if they cannot be parsed, the state is left as
    // it is.
    if (!ParseSession(SessionBytes(engine), data))
        return;
    engine.ForgetHistoryPointers();
    // Items are reset and then restored, so that their mentions point at the rooms read again.
    ResetAllItems();
    RestoreItems(engine, data.Items);
    engine.GameNotes.clear();
    RestoreNotes(engine, data.Notes);
    // Unlike loading, there is no ResetGame, no autosave and no refresh, and the master notes are
    // left alone.
    engine.GameParts.clear();
    for (const TSessionStep& step : data.Steps)
        engine.GameParts.push_back(RestoreStep(engine, step));
    engine.CurrentPart = data.CurrentPart;
    RepairHistory(engine.GameParts, engine.CurrentPart);
}

std::string AutoSavePath(int generation) {
    // Generation 1, and anything below it, uses the unnumbered name; generation 2 gives
    // "Автосохранение 2.ovsession".
    if (generation <= 1)
        return SavesDir() + "Автосохранение.ovsession"_cp;
    return SavesDir() + "Автосохранение "_cp + std::to_string(generation) + ".ovsession";
}

void RotateAutoSaves() {
    // Oldest first, so that each generation moves into a name just freed. Only regular files
    // move: a link or a folder standing at a generation's name is left where it is.
    for (int generation = kAutoSaveGenerations - 1; generation >= 1; --generation) {
        // With three generations the loop moves 2 to 3 first, replacing the old 3, and then 1 to
        // 2.
        const std::string from = ExactNativePath(AutoSavePath(generation));
        struct stat info {};
        if (::lstat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const std::string to = ExactNativePath(AutoSavePath(generation + 1));
        // A failed move is only logged, and the loop goes on with the next generation.
        if (::rename(from.c_str(), to.c_str()) != 0)
            Log("Cannot move autosave '" + DisplayPath(AutoSavePath(generation)) + "' to '" +
                DisplayPath(AutoSavePath(generation + 1)) + "'");
    }
}

bool AutoSaveSession(TPlayEngine& engine) {
    // Stored before the check, so that master notes typed but not yet stored count as a game.
    engine.StoreMasterNotes();
    if (!HasGame(engine))
        return true;
    const std::string bytes = SessionBytes(engine);
    if (CreateFolders(SavesDir())) {
        // Rotation comes before the write, so if the write fails, the previous newest autosave is
        // already generation 2.
        RotateAutoSaves();
        if (WriteFileSafely(AutoSavePath(), bytes))
            return true;
    }
    Log("Cannot write autosave '" + DisplayPath(AutoSavePath()) + "'");
    return false;
}

bool DescribeAutoSave(TPlayEngine& engine, std::string& date, std::string& moduleName) {
    const std::string native = ExactNativePath(AutoSavePath());
    struct stat info {};
    // Only a regular file at the exact name counts; a link or a folder there gives false.
    if (::lstat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::string bytes;
    TSessionData data;
    if (!ReadSessionFile(AutoSavePath(), bytes) || !ParseSession(bytes, data))
        return false;
    // The module of the step shown, else of the last step that has one.
    moduleName.clear();
    // For example, with CurrentPart -1 and four steps, the scan starts at step 3 and walks down,
    // skipping idle steps. A module that is no longer known is shown by its identifier. If every
    // step is idle, the name stays empty.
    const int last = data.CurrentPart >= 0 ? data.CurrentPart : static_cast<int>(data.Steps.size()) - 1;
    for (int i = last; i >= 0 && moduleName.empty(); --i) {
        const TSessionStep& step = data.Steps[static_cast<size_t>(i)];
        if (step.Idle)
            continue;
        const TModuleInfo* module = engine.FindModuleByIdent(step.Module);
        moduleName = module ? module->Name : step.Module;
    }
    std::tm local{};
    const time_t written = info.st_mtime;
    char text[32] = {};
    // The date comes from the file's modification time in local time. If the conversion or the
    // formatting fails, the date is left empty.
    if (::localtime_r(&written, &local) && std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local) > 0)
        date = text;
    else
        date.clear();
    return true;
}

void RepairHistory(TGamePartList& parts, int32_t& currentPart) {
    // Example: six steps, current 5, step 2 Broken, step 3 NewVisit and step 4 not. The scan stops
    // at 2 with firstVisit 3, so steps 0 to 2 are erased and the current step becomes 2. If no
    // visit starts above the Broken step, the history is emptied.
    const int last = std::min(currentPart, static_cast<int32_t>(parts.size()) - 1);
    int firstVisit = last >= 0 && parts[static_cast<size_t>(last)]->NewVisit ? last : -1;
    int broken = -1;
    for (int i = last - 1; i >= 0; --i) {
        if (parts[static_cast<size_t>(i)]->Broken) {
            broken = i;
            break;
        }
        if (parts[static_cast<size_t>(i)]->NewVisit)
            firstVisit = i;
    }
    if (broken < 0)
        return;
    // No visit starts between the Broken step and the current one, so no part of the history can
    // be kept.
    if (firstVisit < 0) {
        parts.clear();
        currentPart = -1;
        return;
    }
    parts.erase(parts.begin(), parts.begin() + firstVisit);
    currentPart = std::max(currentPart - firstVisit, -1);
}

} // namespace ovr
