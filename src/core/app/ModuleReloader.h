#pragma once
// Module files read again while the program runs: descriptions, rooms and sectors, items and maps.
// A file is read on the reloader's worker apart from the module it belongs to (a room is read
// against a stand-in module that gathers its reports), and put in place on the library's thread.
#include "core/app/ContentReloader.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace ovr {

// Worker: reads the module file of the change into `file` (Record, and Owner for a room).
void ReadModuleFamilyFile(TReloadedFile& file);

// Library's thread: puts what was read in place, a batch of files at a time. A room replaces the
// room of the same identifier in each loaded module of its folder (the replaced one goes to the
// library's Retired list), a removed room leaves it; a module still loading keeps the change in
// `waiting`, to be read again once it has loaded; a module not loaded yet reads its rooms when it
// loads. A description file updates its module's description (its rooms stay), a new one adds a
// module, a removed one takes its module out. A new item file is registered; items are read when
// they are next shown. Maps are read when the module's pages are built.
class TModuleFileApplier {
public:
    TModuleFileApplier(TContentLibrary& library, std::vector<TContentChange>& waiting);
    // The modules whose rooms changed are indexed again, once for the whole batch.
    ~TModuleFileApplier();
    TModuleFileApplier(const TModuleFileApplier&) = delete;
    TModuleFileApplier& operator=(const TModuleFileApplier&) = delete;

    void Apply(TReloadedFile& file, TReloadSummary& summary);

private:
    // Where a module's rooms are, by identifier and kind: a batch of a thousand rooms finds each at
    // once. A room taken out leaves its place empty until the batch is done.
    struct TRoomPlaces {
        std::unordered_map<std::string, size_t> Places;
        bool Emptied = false;
    };
    TRoomPlaces& PlacesOf(TModuleInfo* module);
    void ApplyRoom(TReloadedFile& file, TReloadSummary& summary);
    void ApplyModule(TReloadedFile& file, TReloadSummary& summary);

    TContentLibrary& library_;
    std::vector<TContentChange>& waiting_;
    std::unordered_map<TModuleInfo*, TRoomPlaces> rooms_; // modules whose rooms were looked up
};

} // namespace ovr
