#include "core/app/ModuleReloader.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/MapInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/modules/ModuleTools.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/FilePaths.h"
#include "core/text/FolderEntries.h"
#include "core/text/Log.h"

#include <algorithm>

namespace ovr {
namespace {

using TOutcome = TReloadedFile::TOutcome;

// The file name without its extension; for example, /m/Hall.room gives Hall.
std::string FileIdent(const std::string& path) {
    const std::string name = ExtractFileName(path);
    return name.substr(0, name.size() - ExtractFileExt(name).size());
}

bool IsRoomFile(const std::string& path) {
    // Upper-casing makes the check case-insensitive; any other extension gives false, which
    // becomes the room record's kind flag.
    return UpperCase1251(ExtractFileExt(path)) == ".ROOM";
}

// Lists each module once, in the order first noted.
void Note(TReloadSummary& summary, TModuleInfo* module) {
    if (std::find(summary.Modules.begin(), summary.Modules.end(), module) == summary.Modules.end())
        summary.Modules.push_back(module);
}

// The trailing byte keeps the two kinds apart under the same identifier: Hall gives Hall\1 for a
// .room file and Hall\2 for any other.
std::string RoomKey(const std::string& ident, bool isRoom) {
    return ident + (isRoom ? '\1' : '\2');
}

// Registers a freshly read item file only when it is not registered yet and its folder is some
// module's folder; a removed or failed file stays registered. Items is raised in every case.
void ApplyItem(TContentLibrary& library, TReloadedFile& file, TReloadSummary& summary) {
    const std::string& path = file.Change.Path;
    const std::string dir = ExtractFileDir(path);
    if (file.Outcome == TOutcome::Read && IndexOfItemFile(path) < 0 &&
        std::any_of(library.Modules.begin(), library.Modules.end(),
                    [&](const auto& module) { return module->Dir == dir; }))
        RegisterItemFile(path);
    summary.Items = true;
}

// Only notes the modules of the map's folder; nothing read from the map is kept.
void ApplyMap(TContentLibrary& library, TReloadedFile& file, TReloadSummary& summary) {
    const std::string dir = ExtractFileDir(file.Change.Path);
    for (const auto& module : library.Modules)
        if (module->Dir == dir)
            Note(summary, module.get());
}

} // namespace

TModuleFileApplier::TModuleFileApplier(TContentLibrary& library, std::vector<TContentChange>& waiting)
    : library_(library), waiting_(waiting) {}

// Rooms taken out leave null slots until here. Erasing them only now keeps every index stored in
// Places valid for the whole batch, and ReindexRooms runs after the compaction has shifted
// positions.
TModuleFileApplier::~TModuleFileApplier() {
    for (auto& [module, places] : rooms_) {
        if (places.Emptied)
            std::erase_if(module->Rooms, [](const std::unique_ptr<TRoomInfo>& room) { return !room; });
        try {
            module->ReindexRooms();
        } catch (...) { // out of memory: the module finds its rooms by going through them
        }
    }
}

TModuleFileApplier::TRoomPlaces& TModuleFileApplier::PlacesOf(TModuleInfo* module) {
    const auto found = rooms_.find(module);
    if (found != rooms_.end())
        return found->second;
    // Built on first use and cached for the batch; the 64 extra buckets leave room for new rooms
    // before a rehash.
    TRoomPlaces& places = rooms_[module];
    places.Places.reserve(module->Rooms.size() + 64);
    for (size_t i = 0; i < module->Rooms.size(); ++i)
        places.Places.emplace(RoomKey(module->Rooms[i]->Ident, module->Rooms[i]->IsRoom),
                              i); // the first stays
    return places;
}

void TModuleFileApplier::ApplyRoom(TReloadedFile& file, TReloadSummary& summary) {
    const std::string dir = ExtractFileDir(file.Change.Path);
    const bool isRoom = IsRoomFile(file.Change.Path);
    const std::string key = RoomKey(FileIdent(file.Change.Path), isRoom);
    auto* read = static_cast<TRoomInfo*>(file.Record.get());
    // Only a successful reading with a title is kept; otherwise the change acts as a removal of
    // the room with this key.
    const bool keep = file.Outcome == TOutcome::Read && read != nullptr && !read->Title.empty();
    bool used = false;
    // A folder may back several modules. The first loaded one takes the worker's record, and each
    // further one reads the file again on this thread; a failure there is logged and skips only
    // that module.
    for (const auto& owned : library_.Modules) {
        TModuleInfo* module = owned.get();
        if (module->Dir != dir)
            continue;
        if (!module->Loaded) {
            if (module->LoadingThread) // read again once the loading has handed its rooms over
                waiting_.push_back(file.Change);
            continue; // a module not loaded reads the file when it loads
        }
        std::unique_ptr<TRoomInfo> room;
        if (keep) {
            if (!used) {
                room.reset(static_cast<TRoomInfo*>(file.Record.release()));
                used = true;
            } else { // a second module of the folder gets a reading of its own
                room = std::make_unique<TRoomInfo>(module, isRoom);
                try {
                    room->LoadFromFile(file.Change.Path);
                } catch (const std::exception& error) {
                    Log(std::string("Exception: ") + error.what());
                    continue;
                }
            }
            room->Module = module;
        }
        TRoomPlaces& places = PlacesOf(module);
        auto& rooms = module->Rooms;
        const auto found = places.Places.find(key);
        // The old room goes to the library's Retired list, not destroyed here. For a removal the
        // slot is left null and its key erased, and Emptied tells the destructor to compact.
        if (found != places.Places.end()) {
            std::unique_ptr<TRoomInfo>& place = rooms[found->second];
            library_.Retired.push_back(std::move(place));
            if (room) {
                place = std::move(room);
            } else {
                places.Places.erase(found);
                places.Emptied = true;
            }
        } else if (room) {
            // Appending leaves the indices of earlier slots unchanged, so the new index can be
            // recorded straight away.
            rooms.push_back(std::move(room));
            places.Places.emplace(key, rooms.size() - 1);
        } else {
            // Removing a room the module never had changes nothing and notes nothing.
            continue;
        }
        Note(summary, module);
        summary.Play = true;
    }
}

void TModuleFileApplier::ApplyModule(TReloadedFile& file, TReloadSummary& summary) {
    const std::string dir = ExtractFileDir(file.Change.Path);
    const std::string ident = FileIdent(file.Change.Path);
    auto& modules = library_.Modules;
    const auto found = std::find_if(modules.begin(), modules.end(), [&](const auto& module) {
        return module->Dir == dir && module->Ident == ident;
    });
    auto* read = static_cast<TModuleInfo*>(file.Record.get());
    const bool keep = file.Outcome == TOutcome::Read && read != nullptr && !read->Title.empty();
    // A good reading of a known module copies only its description fields; its rooms and loading
    // state stay as they are.
    if (found != modules.end() && keep) {
        TModuleInfo& module = **found;
        module.Title = read->Title;
        module.Name = read->Name;
        module.Start = read->Start;
        module.Hint = read->Hint;
        module.Image = read->Image;
        module.Description = read->Description;
        module.MapFiles = read->MapFiles;
        module.MapCaptions = read->MapCaptions;
        module.EntranceRooms = read->EntranceRooms;
        module.EntranceCaptions = read->EntranceCaptions;
        Note(summary, &module);
        summary.ModuleList = true;
        return;
    }
    // Dropping the cached places keeps the destructor from reindexing a module that has left the
    // list; loading is stopped before it is retired.
    if (found != modules.end()) { // removed, or no title any more: the module goes
        (*found)->StopLoading();
        rooms_.erase(found->get());
        library_.Retired.push_back(std::move(*found));
        modules.erase(found);
        summary.ModuleList = true;
        summary.Play = true;
        return;
    }
    // Neither a known module nor a good reading: nothing changes.
    if (!keep)
        return;
    // A new module takes the worker's record and the library's loaded handler, and the item files
    // of its folder are registered before it joins the list.
    std::unique_ptr<TModuleInfo> module(static_cast<TModuleInfo*>(file.Record.release()));
    module->OnLoaded = library_.ModuleLoadedHandler();
    for (const DirEntry& itemFile : ListFilesWithExtension(dir, ".ITEM"))
        if (IndexOfItemFile(dir + itemFile.pathName) < 0)
            RegisterItemFile(dir + itemFile.pathName);
    modules.push_back(std::move(module));
    summary.ModuleList = true;
    summary.Play = true; // a session may name it
}

// Runs on the worker; exceptions thrown while loading leave this function to its caller.
void ReadModuleFamilyFile(TReloadedFile& file) {
    const std::string& path = file.Change.Path;
    switch (file.Change.Kind) {
    case TContentFileKind::Room: {
        // The stand-in gathers the reports; the room joins its module on the library's thread.
        file.Owner = std::make_unique<TModuleInfo>();
        file.Owner->Dir = ExtractFileDir(path);
        auto room = std::make_unique<TRoomInfo>(file.Owner.get(), IsRoomFile(path));
        room->LoadFromFile(path);
        file.Record = std::move(room);
        break;
    }
    case TContentFileKind::Module: {
        auto module = std::make_unique<TModuleInfo>();
        // The description alone: its item files are registered on the library's thread.
        module->TGameInfo::LoadFromFile(path);
        // Ident comes from the file name in the same way ApplyModule derives it to find the
        // module.
        module->Name = StripTags(module->Title);
        module->Ident = FileIdent(path);
        file.Record = std::move(module);
        break;
    }
    case TContentFileKind::Item: {
        // Item and map files are read into locals that end with the case; the change keeps no
        // record of them.
        TItemInfo item(FileIdent(path));
        item.LoadFromFile(path);
        break;
    }
    case TContentFileKind::Map: {
        TMapInfo map;
        map.LoadFromFile(path);
        break;
    }
    default:
        break;
    }
}

// The reports are logged before dispatching, because ApplyModule may release the Record that holds
// them.
void TModuleFileApplier::Apply(TReloadedFile& file, TReloadSummary& summary) {
    // What reading the room or the description reported, as a loading module does.
    if (file.Owner)
        LogLines(file.Owner->Messages);
    else if (file.Change.Kind == TContentFileKind::Module && file.Record)
        LogLines(static_cast<TModuleInfo*>(file.Record.get())->Messages);
    switch (file.Change.Kind) {
    case TContentFileKind::Room:
        ApplyRoom(file, summary);
        break;
    case TContentFileKind::Module:
        ApplyModule(file, summary);
        break;
    case TContentFileKind::Item:
        ApplyItem(library_, file, summary);
        break;
    case TContentFileKind::Map:
        ApplyMap(library_, file, summary);
        break;
    default:
        break;
    }
}

} // namespace ovr
