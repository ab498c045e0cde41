#pragma once
// Module files read again while the program runs: descriptions, rooms and sectors, items and maps.
// A file is read on the reloader's worker apart from the module it belongs to (a room is read
// against a stand-in module that gathers its reports), and put in place on the library's thread.
#include "core/app/ContentReloader.h"

#include <vector>

namespace ovr {

// Worker: reads the module file of the change into `file` (Record, and Owner for a room).
void ReadModuleFamilyFile(TReloadedFile& file);

// Library's thread: puts what was read in place. A room replaces the room of the same identifier
// in each loaded module of its folder (the replaced one goes to the library's Retired list), a
// removed room leaves it; a module still loading keeps the change in `waiting`, to be read again
// once it has loaded; a module not loaded yet reads its rooms when it loads. A description file
// updates its module's description (its rooms stay), a new one adds a module, a removed one takes
// its module out. A new item file is registered; items are read when they are next shown. Maps are
// read when the module's pages are built.
void ApplyModuleFamilyFile(TContentLibrary& library, TReloadedFile& file, TReloadSummary& summary,
                           std::vector<TContentChange>& waiting);

} // namespace ovr
