/*
 * Reads a module's description file and registers the item files in its folder. It starts and
 * stops the module's loading thread, answers room lookups once loaded, and searches a folder tree
 * for modules. StartLoading needs a queue from SetMainThreadQueue. LoadingDone indexes the rooms
 * and sets Loaded, and room lookups return nothing before that. ScanModules walks the folder by
 * real paths and reads each .module file inside it into a module, which it keeps only when it has
 * a title.
 */
#include "core/modules/ModuleInfo.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/MainThreadQueue.h"
#include "core/modules/ModuleLoader.h"
#include "core/modules/ModuleTools.h"

#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Log.h"

#include <filesystem>
#include <set>
#include <stdexcept>

namespace ovr {
namespace {

std::string EntryAt(const std::vector<std::string>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size()))
        return {};
    return list[static_cast<size_t>(index)];
}

std::string FileNameWithoutExt(const std::string& path) {
    const std::string name = ExtractFileName(path);
    return name.substr(0, name.size() - ExtractFileExt(name).size());
}

} // namespace

TModuleInfo::TModuleInfo() = default;

TModuleInfo::~TModuleInfo() {
    // Ends the loading before the module it loads is destroyed.
    StopLoading();
}

bool TModuleInfo::ParseSection(const std::string& name, const std::string& value, const std::string& body) {
    // Base sections come first; their names never reach the checks below.
    if (TGameInfo::ParseSection(name, value, body))
        return true;
    if (name == "ОПИСАНИЕ"_cp)
        Description = ConvertText(body);
    else if (name == "СТАРТ"_cp)
        Start = ParseBool(body);
    else if (name == "ПОДСКАЗКА"_cp)
        Hint = Trim(body);
    else if (name == "РИСУНОК"_cp)
        Image = Trim(body);
    else if (name == "КАРТЫ"_cp)
        ParseMapList(body);
    else if (name == "ВХОД"_cp)
        ParseEntranceList(body);
    else
        return false;
    return true;
}

// A further КАРТЫ or ВХОД section appends its entries after those already read.
void TModuleInfo::ParseMapList(const std::string& body) {
    for (const std::string& entry : SplitList(body, ',')) {
        const size_t equals = entry.find('=');
        const std::string file = Trim(std::string_view(entry).substr(0, equals));
        // "map1.png=Upper level, map2.png" gives files map1.png and map2.png with captions "Upper
        // level" and "map2.png".
        const std::string caption = equals == std::string::npos ? file : Trim(entry.substr(equals + 1));
        if (file.empty() || caption.empty()) {
            // While reading, Name is still the description file's name without extension.
            AddError("Error image syntax in module: '" + Name + "'");
            continue;
        }
        // Both lists grow together or not at all, so an index names a matching file and caption.
        MapFiles.push_back(file);
        MapCaptions.push_back(caption);
    }
}

void TModuleInfo::ParseEntranceList(const std::string& body) {
    for (const std::string& entry : SplitList(body, ',')) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            // Without '=' the entry is the room and the caption stays empty; the two lists keep
            // equal length.
            EntranceRooms.push_back(entry);
            EntranceCaptions.emplace_back();
        } else {
            EntranceRooms.push_back(Trim(std::string_view(entry).substr(0, equals)));
            EntranceCaptions.push_back(Trim(entry.substr(equals + 1)));
        }
    }
}

std::string TModuleInfo::StyleSheet() {
    return "/styles/modules.css";
}

void TModuleInfo::AddError(const std::string& message) {
    // Messages also receive progress notes such as "initialized" and "files loaded", not only
    // errors.
    Messages.push_back(message);
}

std::string TModuleInfo::MakeBody(const std::string& baseFolder) {
    std::string html;
    if (!Title.empty())
        html += "<div class=\"hdr1\">" + Title + "</div>";
    if (!Description.empty()) {
        html += "<div class=\"main\">";
        if (!Image.empty())
            html += "<img align=\"left\" src=\"" + ResolvePath(baseFolder, Image) +
                    "\" style=\"margin-right: 4px; float: left;\">";
        html += Description + "</div>";
    } else if (!Image.empty()) {
        html +=
            "<div class=\"main\"><img align=\"center\" src=\"" + ResolvePath(baseFolder, Image) + "\"></div>";
    }
    return html;
}

void TModuleInfo::LoadFromFile(const std::string& path) {
    TGameInfo::LoadFromFile(path);
    // Name becomes the title without tags, replacing the name used while the file was parsed.
    Name = StripTags(Title);
    Ident = FileNameWithoutExt(path);
    if (IsValidIdent(Ident))
        AddError("Module '" + Name + "' initialized");
    else
        AddError("Invalid module ident (file name): '" + DisplayPath(path) + "'");
    // Every .ITEM file of the module's folder is registered. Reading the file again registers them
    // again, and the registry keeps finding the first entries.
    for (const DirEntry& itemFile : ListFilesWithExtension(Dir, ".ITEM"))
        RegisterItemFile(Dir + itemFile.pathName);
}

void TModuleInfo::StartLoading() {
    // A module already loading or loaded is left as it is.
    if (LoadingThread || Loaded)
        return;
    std::shared_ptr<TMainThreadQueue> queue = MainThreadQueue();
    if (!queue)
        throw std::logic_error("module loading needs a main-thread queue (SetMainThreadQueue)");
    LoadingWnd = std::make_shared<TModuleLoadingWnd>(this);
    // The queue moves into the thread object, which keeps it alive.
    LoadingThread = std::make_unique<TModuleLoadingThread>(this, LoadingWnd, std::move(queue));
}

void TModuleInfo::StopLoading() {
    // Moving out empties LoadingWnd, so a second call, e.g. from the destructor, finds nothing to
    // release.
    if (std::shared_ptr<TModuleLoadingWnd> receiver = std::move(LoadingWnd))
        receiver->Release();
    // Destroying the thread object asks the thread to stop and waits for the file it is reading.
    LoadingThread.reset();
}

void TModuleInfo::LoadingDone() {
    // The thread object is kept, not destroyed here. LoadingThread becomes empty, and with Loaded
    // set below, StartLoading does nothing afterwards.
    finishedThread_ = std::move(LoadingThread);
    if (std::shared_ptr<TModuleLoadingWnd> receiver = std::move(LoadingWnd))
        receiver->Release();
    ReindexRooms();
    Loaded = true;
    AddError("Module '" + Name + "' files loaded");
    // Called last, so the handler sees indexed rooms and Loaded set.
    if (OnLoaded)
        OnLoaded(this);
}

void TModuleInfo::ReindexRooms() {
    indexedRooms_ = 0; // until it is whole, rooms are found by going through them
    roomIndex_.clear();
    roomIndex_.reserve(Rooms.size());
    for (const auto& room : Rooms)
        roomIndex_.emplace(room->Ident, room.get());
    indexedRooms_ = Rooms.size();
}

TRoomInfo* TModuleInfo::FindRoom(const std::string& ident) const {
    if (!Loaded)
        return nullptr;
    // The map is used only when it covers exactly the current rooms. A room added after indexing
    // changes the count and sends lookups back to the linear search.
    if (indexedRooms_ == Rooms.size() && indexedRooms_ > 0) {
        const auto found = roomIndex_.find(ident);
        return found == roomIndex_.end() ? nullptr : found->second;
    }
    for (const auto& room : Rooms)
        if (room->Ident == ident)
            return room.get();
    return nullptr;
}

int TModuleInfo::RoomCount() const {
    // -1 before loading tells "not loaded" apart from a module with no rooms.
    return Loaded ? static_cast<int>(Rooms.size()) : -1;
}

TRoomInfo* TModuleInfo::GetRoom(int index) const {
    if (!Loaded || index < 0 || index >= static_cast<int>(Rooms.size()))
        return nullptr;
    return Rooms[static_cast<size_t>(index)].get();
}

std::string TModuleInfo::MapFile(int index) const {
    return EntryAt(MapFiles, index);
}
std::string TModuleInfo::MapCaption(int index) const {
    return EntryAt(MapCaptions, index);
}
std::string TModuleInfo::EntranceRoom(int index) const {
    return EntryAt(EntranceRooms, index);
}
std::string TModuleInfo::EntranceCaption(int index) const {
    return EntryAt(EntranceCaptions, index);
}

namespace {

struct TScanState {
    std::string root; // the real path of the searched folder, with a trailing separator
    std::set<std::string> visited;
    const TModuleInfo::TLoadedHandler& onLoaded;
    const std::function<bool()>& stopRequested;
};

// The real path of a folder or file when it lies inside the searched folder, else "".
std::string RealPathInside(const std::string& native, const TScanState& state) {
    std::error_code error;
    const std::string real = std::filesystem::weakly_canonical(native, error).string();
    // Appending "/" lets the folder itself match: for the root "/games/modules/", "/games/modules"
    // is inside while "/games/modules2" is not.
    if (error || !(real + "/").starts_with(state.root))
        return {};
    return real;
}

void ReadModuleFile(const std::string& dir, const DirEntry& entry, TModuleList& modules,
                    const TScanState& state) {
    auto module = std::make_unique<TModuleInfo>();
    try {
        module->LoadListedFile(dir, entry);
    } catch (const std::exception& error) {
        Log(std::string("Exception: ") + error.what()); // that module is skipped, the scan goes on
        return;
    }
    // A module without a title is dropped and destroyed here.
    if (module->Title.empty())
        return;
    // Each kept module gets its own copy of the handler.
    module->OnLoaded = state.onLoaded;
    modules.push_back(std::move(module));
}

// A folder reached twice (through a symbolic link) is searched only once, so a link back to a
// parent folder cannot make the search run forever; a link that leads out of the searched folder
// is not followed.
void ScanFolder(const std::string& folder, const std::string& native, TModuleList& modules,
                TScanState& state) {
    const std::string dir = IncludeTrailingSeparator(folder);
    const std::string real = RealPathInside(native, state);
    // A folder outside the root, or one already searched, is skipped.
    if (real.empty() || !state.visited.insert(real).second)
        return;
    for (const DirEntry& entry : ListDirectory(dir)) {
        // Checked before each entry; after a stop, the modules already read stay in the list.
        if (state.stopRequested && state.stopRequested())
            return;
        if (entry.isDirectory) {
            // Subfolders are searched as they are met, depth first.
            ScanFolder(dir + entry.pathName, entry.nativePath, modules, state);
            continue;
        }
        // A .module file is read only when its real path is inside too, so a link to a file
        // outside is skipped.
        if (ExtractFileExt(entry.name) == ".module" && !RealPathInside(entry.nativePath, state).empty())
            ReadModuleFile(dir, entry, modules, state);
    }
}

} // namespace

void ScanModules(const std::string& folder, TModuleList& modules, const TModuleInfo::TLoadedHandler& onLoaded,
                 const std::function<bool()>& stopRequested) {
    TScanState state{{}, {}, onLoaded, stopRequested};
    // The scan stays inside the installation as every read does: a modules folder that is a link
    // to a folder outside it is not searched.
    if (!IsInsideInstallation(folder))
        return;
    const std::string native = NativePath(IncludeTrailingSeparator(folder));
    std::error_code error;
    state.root = std::filesystem::canonical(native, error).string();
    // A folder whose real path cannot be found leaves the list unchanged.
    if (error)
        return;
    state.root = IncludeTrailingSeparator(state.root);
    // Modules are appended; what the list held before stays.
    ScanFolder(folder, native, modules, state);
}

TModuleInfo* FindModuleByIdent(const TModuleList& modules, const std::string& ident) {
    // The first module with the Ident wins.
    for (const auto& module : modules)
        if (module->Ident == ident)
            return module.get();
    return nullptr;
}

} // namespace ovr
