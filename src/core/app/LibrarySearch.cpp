/*
 * Feeds the search index from the content library. Each content family, and the rooms of each
 * loaded module, is queued as a background job under a group number, and a later job in the same
 * group replaces what that group held. IndexLibrary opens the gate once; before it runs, Reindex
 * and ReindexModules do nothing. Module groups are handed out from kFirstModuleGroup upward and
 * remembered per module pointer, so a module's rooms keep their group across reloads.
 */
#include "core/app/LibrarySearch.h"

#include "core/search/SearchSources.h"
#include "core/text/Folders.h"

#include <algorithm>

namespace ovr {
namespace {

// Collects plain pointers on the calling thread, so the job works on the list as it was when
// queued; the records themselves are shared with the library, not owned by the job.
template <class TRecord>
std::vector<const TRecord*> RecordsOf(const std::vector<std::unique_ptr<TRecord>>& list) {
    std::vector<const TRecord*> records;
    records.reserve(list.size());
    for (const auto& record : list)
        records.push_back(record.get());
    return records;
}

// The families' batches in the index, each replaced by its next; the rooms of each module
// follow as groups of their own.
enum TFamilyGroup { kCreatureGroup, kSpellGroup, kCharacterGroup, kBookGroup, kItemGroup, kFirstModuleGroup };

} // namespace

TLibrarySearch::TLibrarySearch(const TContentLibrary& library, std::function<void()> onChanged)
    : library_(library), nextModuleGroup_(kFirstModuleGroup), index_(std::move(onChanged)) {}

void TLibrarySearch::IndexLibrary() {
    if (libraryQueued_)
        return;
    // The flag is set before Reindex, which returns early without it.
    libraryQueued_ = true;
    // All four families first, then items, then the rooms of modules already loaded; modules that
    // load later come in through IndexModuleRooms.
    Reindex(true, true, true, true);
    QueueItems();
    for (const auto& module : library_.Modules)
        if (module->Loaded)
            IndexModuleRooms(*module);
}

void TLibrarySearch::Reindex(bool creatures, bool spells, bool characters, bool book) {
    if (!libraryQueued_)
        return;
    if (creatures)
        index_.AddInBackground([records = RecordsOf(library_.Creatures)](
                                   std::stop_token stop) { return CreatureDocuments(records, stop); },
                               kCreatureGroup);
    if (spells)
        index_.AddInBackground([records = RecordsOf(library_.Spells)](
                                   std::stop_token stop) { return SpellDocuments(records, stop); },
                               kSpellGroup);
    if (characters)
        index_.AddInBackground([records = RecordsOf(library_.Characters)](
                                   std::stop_token stop) { return CharacterDocuments(records, stop); },
                               kCharacterGroup);
    if (book)
        index_.AddInBackground([pages = BookPageSources(library_.RuleBook, RulesBookDir())](
                                   std::stop_token stop) { return BookDocuments(pages, stop); },
                               kBookGroup);
}

void TLibrarySearch::IndexModuleRooms(const TModuleInfo& module) {
    if (!module.Loaded || moduleGroups_.count(&module) != 0)
        return;
    // Group numbers only grow and are never reused, so a module that leaves and a new one that
    // arrives never share a group.
    const int group = nextModuleGroup_++;
    moduleGroups_.emplace(&module, group);
    QueueRooms(module, group);
}

void TLibrarySearch::ReindexModules(const std::vector<TModuleInfo*>& changed, bool items) {
    if (!libraryQueued_)
        return;
    // For each indexed module no longer in the library, an empty job queued under its group clears
    // its rooms from the index; erase returns the next entry, which keeps the walk going.
    for (auto each = moduleGroups_.begin(); each != moduleGroups_.end();) {
        const bool present = std::any_of(library_.Modules.begin(), library_.Modules.end(),
                                         [&](const auto& module) { return module.get() == each->first; });
        if (present) {
            ++each;
            continue;
        }
        const int group = each->second;
        index_.AddInBackground([](std::stop_token) { return std::vector<TSearchDocument>{}; }, group);
        each = moduleGroups_.erase(each);
    }
    // Only modules indexed before are requeued; a changed module without a group waits for
    // IndexModuleRooms.
    for (const TModuleInfo* module : changed)
        if (const auto found = moduleGroups_.find(module); found != moduleGroups_.end())
            QueueRooms(*module, found->second);
    if (items)
        QueueItems();
}

void TLibrarySearch::QueueRooms(const TModuleInfo& module, int group) {
    // The room sources are gathered here on the calling thread; only the documents are built on
    // the worker.
    index_.AddInBackground(
        [rooms = ModuleRoomsSource(module)](std::stop_token stop) { return RoomDocuments(rooms, stop); },
        group);
}

void TLibrarySearch::QueueItems() {
    index_.AddInBackground([items = RegisteredItemSources(library_.Modules)](
                               std::stop_token stop) { return ItemDocuments(items, stop); },
                           kItemGroup);
}

} // namespace ovr
