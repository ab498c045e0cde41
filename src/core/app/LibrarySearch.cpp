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
    index_.AddInBackground([creatures = RecordsOf(library_.Creatures)](std::stop_token stop) {
        return CreatureDocuments(creatures, stop);
    });
    index_.AddInBackground(
        [spells = RecordsOf(library_.Spells)](std::stop_token stop) { return SpellDocuments(spells, stop); });
    index_.AddInBackground([characters = RecordsOf(library_.Characters)](std::stop_token stop) {
        return CharacterDocuments(characters, stop);
    });
    index_.AddInBackground([pages = BookPageSources(library_.RuleBook, RulesBookDir())](
                               std::stop_token stop) { return BookDocuments(pages, stop); });
    index_.AddInBackground([items = RegisteredItemSources(library_.Modules)](std::stop_token stop) {
        return ItemDocuments(items, stop);
    });
    for (const auto& module : library_.Modules)
        if (module->Loaded)
            IndexModuleRooms(*module);
}

void TLibrarySearch::IndexModuleRooms(const TModuleInfo& module) {
    if (!module.Loaded || !indexedModules_.insert(&module).second)
        return;
    index_.AddInBackground([&module](std::stop_token stop) { return RoomDocuments(module, stop); });
}

} // namespace ovr
