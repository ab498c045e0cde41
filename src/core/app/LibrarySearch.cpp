#include "core/app/LibrarySearch.h"

#include "core/search/SearchSources.h"
#include "core/text/Folders.h"

namespace ovr {
namespace {

template <class TRecord>
std::vector<const TRecord*> RecordsOf(const std::vector<std::unique_ptr<TRecord>>& list) {
    std::vector<const TRecord*> records;
    records.reserve(list.size());
    for (const auto& record : list)
        records.push_back(record.get());
    return records;
}

} // namespace

TLibrarySearch::TLibrarySearch(const TContentLibrary& library, std::function<void()> onChanged)
    : library_(library), index_(std::move(onChanged)) {}

void TLibrarySearch::IndexLibrary() {
    if (libraryQueued_)
        return;
    libraryQueued_ = true;
    Reindex(true, true, true, true);
    index_.AddInBackground([items = RegisteredItemSources(library_.Modules)](std::stop_token stop) {
        return ItemDocuments(items, stop);
    });
    for (const auto& module : library_.Modules)
        if (module->Loaded)
            IndexModuleRooms(*module);
}

// The families' batches in the index, each replaced by its next.
namespace {
enum TFamilyGroup { kCreatureGroup, kSpellGroup, kCharacterGroup, kBookGroup };
} // namespace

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
    if (!module.Loaded || !indexedModules_.insert(&module).second)
        return;
    index_.AddInBackground([&module](std::stop_token stop) { return RoomDocuments(module, stop); });
}

} // namespace ovr
