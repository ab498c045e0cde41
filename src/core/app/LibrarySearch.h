#pragma once
// TLibrarySearch: the search index over the content of the library. The content families are
// indexed in the background once start-up has read them, the rooms of each module once the
// module has loaded. Main thread only, except the index's Find.
#include "core/app/ContentLibrary.h"

#include "core/search/SearchIndex.h"

#include <functional>
#include <map>
#include <vector>

namespace ovr {

class TLibrarySearch {
public:
    // `onChanged` runs on the index's worker thread whenever more content has become searchable.
    TLibrarySearch(const TContentLibrary& library, std::function<void()> onChanged);

    // Queues the creatures, spells, character classes, book pages and items, and the rooms of
    // the modules loaded so far. Once; later calls do nothing.
    void IndexLibrary();
    // Queues the families again whose records were read again (after IndexLibrary); each takes the
    // place of what was indexed of it before.
    void Reindex(bool creatures, bool spells, bool characters, bool book);
    // Queues the rooms of a module that has loaded; a module is indexed once.
    void IndexModuleRooms(const TModuleInfo& module);
    // After module files were read again: the rooms of the `changed` modules indexed before are
    // queued again, the rooms of modules no longer in the library leave the index, and with
    // `items` the item files are queued again.
    void ReindexModules(const std::vector<TModuleInfo*>& changed, bool items);

    const TSearchIndex& Index() const { return index_; }
    TSearchIndex& Index() { return index_; }

private:
    const TContentLibrary& library_;
    bool libraryQueued_ = false;
    // The index group of the rooms of each module indexed so far.
    std::map<const TModuleInfo*, int> moduleGroups_;
    int nextModuleGroup_;
    void QueueRooms(const TModuleInfo& module, int group);
    void QueueItems();
    // Last: its worker stops before anything it reads goes.
    TSearchIndex index_;
};

} // namespace ovr
