#pragma once
// The searchable documents of the content: creatures, spells, character classes, rules book
// pages, module rooms and items. The Documents functions run on the search index's worker thread:
// they only read records that no longer change (records live until the program ends) and files,
// and they return early, with what they have, once `stop` is requested.
#include "core/search/SearchSegment.h"

#include "core/book/RuleBook.h"
#include "core/content/CharacterInfo.h"
#include "core/content/CreatureInfo.h"
#include "core/content/SpellInfo.h"
#include "core/modules/ModuleInfo.h"

#include <stop_token>
#include <string>
#include <vector>

namespace ovr {

std::vector<TSearchDocument> CreatureDocuments(const std::vector<const TCreatureInfo*>& creatures,
                                               std::stop_token stop);
std::vector<TSearchDocument> SpellDocuments(const std::vector<const TSpellInfo*>& spells,
                                            std::stop_token stop);
std::vector<TSearchDocument> CharacterDocuments(const std::vector<const TCharacterInfo*>& characters,
                                                std::stop_token stop);

// A page entry of the rules book, taken from the book on the main thread.
struct TBookPageSource {
    std::string Id;
    std::string Caption;
    std::string Path; // the page file; empty for a menu without a page of its own
};
// The entries that show a page (ITEM and MENU entries), each page file once.
std::vector<TBookPageSource> BookPageSources(const TRuleBook& book, const std::string& bookDir);
// A page file that cannot be read is found by its caption only.
std::vector<TSearchDocument> BookDocuments(const std::vector<TBookPageSource>& pages, std::stop_token stop);

// The rooms and sectors of a loaded module, taken on the main thread: rooms read again take the
// place of others there while the worker reads these (the ones it reads live on).
struct TModuleRoomsSource {
    std::string Ident;
    std::string Name;
    std::vector<const TRoomInfo*> Rooms;
};
TModuleRoomsSource ModuleRoomsSource(const TModuleInfo& module);
std::vector<TSearchDocument> RoomDocuments(const TModuleRoomsSource& module, std::stop_token stop);
// The rooms and sectors of a loaded module (none while it is not loaded).
std::vector<TSearchDocument> RoomDocuments(const TModuleInfo& module, std::stop_token stop);

// A registered item file, taken from the item registry on the main thread.
struct TItemSource {
    std::string Id;
    std::string Path;
    std::string ModuleName; // of the module whose folder holds the file ("" when none does)
};
std::vector<TItemSource> RegisteredItemSources(const TModuleList& modules);
// The item files are read into records of their own: the registry's items, and with them the
// descriptions met in play, stay as they are. A file that cannot be read is left out.
std::vector<TSearchDocument> ItemDocuments(const std::vector<TItemSource>& items, std::stop_token stop);

// The link that opens a creature, spell, character class or book page result as a link in a page
// would, its argument hex-encoded; "" for rooms and items, which no link scheme reaches.
std::string SearchResultLink(TSearchKind kind, const std::string& key);

} // namespace ovr
