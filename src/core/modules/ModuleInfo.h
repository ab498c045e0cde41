#pragma once
// TModuleInfo: an adventure module, read from its .module description file at start-up. Its
// rooms and sectors are read later, on a loading thread of their own (see ModuleLoader.h).
#include "core/modules/RoomInfo.h"

#include "core/content/GameInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovr {

class TModuleLoadingThread;
class TModuleLoadingWnd;

class TModuleInfo : public TGameInfo {
public:
    using TLoadedHandler = std::function<void(TModuleInfo*)>;

    TModuleInfo();
    // Abandons a loading in progress first (StopLoading), then frees everything.
    ~TModuleInfo() override;

    // Set once, on the main thread, when the loading thread's work has been handed over.
    bool Loaded = false;
    // Sectors first, then rooms. Filled by the loading thread; read by anybody else only once
    // Loaded is true.
    std::vector<std::unique_ptr<TRoomInfo>> Rooms;
    std::unique_ptr<TModuleLoadingThread> LoadingThread; // while loading
    std::shared_ptr<TModuleLoadingWnd> LoadingWnd;       // while loading: receives the completion
    // Reports of the module and its locations, written to the log after loading completes.
    std::vector<std::string> Messages;
    bool Start = true; // СТАРТ
    std::vector<std::string> MapFiles, MapCaptions;
    std::vector<std::string> EntranceRooms, EntranceCaptions;
    TLoadedHandler OnLoaded; // run on the main thread when loading completes
    std::string Hint;        // ПОДСКАЗКА, plain text
    std::string Image;       // РИСУНОК, as written
    std::string Description; // ОПИСАНИЕ, HTML
    std::string Ident;       // the description file's name without extension

    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override;
    std::string MakeBody(const std::string& baseFolder) override;
    std::string StyleSheet() override;
    void AddError(const std::string& message) override;
    void LoadFromFile(const std::string& path) override;

    // Background loading of the rooms and sectors (main thread only).
    void StartLoading();
    void StopLoading();
    void LoadingDone();

    TRoomInfo* FindRoom(const std::string& ident) const;
    // Rooms was changed after loading (a location file read again): FindRoom follows it.
    void ReindexRooms();
    int RoomCount() const;
    TRoomInfo* GetRoom(int index) const;
    int MapCount() const { return static_cast<int>(MapFiles.size()); }
    std::string MapFile(int index) const;
    std::string MapCaption(int index) const;
    int EntranceCount() const { return static_cast<int>(EntranceRooms.size()); }
    std::string EntranceRoom(int index) const;
    std::string EntranceCaption(int index) const;

private:
    void ParseMapList(const std::string& body);
    void ParseEntranceList(const std::string& body);

    // A thread that has posted its completion may not have returned yet: the hand-over does not
    // wait for it (that could take a scheduler time slice); it is joined when the module goes.
    std::unique_ptr<TModuleLoadingThread> finishedThread_;
    // The first room of each identifier, made when loading completes, so that a module of many
    // rooms finds a room at once; it stands for Rooms while it has indexed all of them.
    std::unordered_map<std::string, TRoomInfo*> roomIndex_;
    size_t indexedRooms_ = 0;
};

using TModuleList = std::vector<std::unique_ptr<TModuleInfo>>;

// Finds every description file (extension ".module", exactly) in the folder and its sub-folders,
// depth first in file-system order, reads it and appends the module (unless its Title is empty)
// with `onLoaded` installed. A description file that cannot be read throws EFileOpenError.
// The scan ends early, before the next file, once `stopRequested` returns true. Nothing outside
// the installation is searched, not even when the folder itself is a link that leads out of it.
void ScanModules(const std::string& folder, TModuleList& modules, const TModuleInfo::TLoadedHandler& onLoaded,
                 const std::function<bool()>& stopRequested = {});

// The first module whose Ident equals the text exactly, or null.
TModuleInfo* FindModuleByIdent(const TModuleList& modules, const std::string& ident);

} // namespace ovr
