/*
 * Turns the content into search documents: library records, rules book pages, module rooms and
 * item files. The Sources functions copy what the worker needs (ids, captions, paths, room
 * pointers, module names) into plain structs. The Documents functions read those structs and build
 * one TSearchDocument per record, room, page or file, checking `stop` before each one. Library
 * records keep no body of their own and get a TextOf callback instead. SearchResultLink later
 * turns a document's Kind and Key back into a link that opens it.
 */
#include "core/search/SearchSources.h"

#include "core/search/SearchText.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/RoomInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/TextTools.h"

#include <functional>
#include <initializer_list>
#include <set>

namespace ovr {
namespace {

// The plain text of several HTML fields, one after another.
std::string PlainFields(std::initializer_list<const std::string*> fields) {
    // Fields that convert to nothing are skipped, so no double spaces appear. For example, "",
    // "<b>Bite</b>" and "Fire" give "Bite Fire".
    std::string text;
    for (const std::string* field : fields) {
        const std::string plain = PlainText(*field);
        if (plain.empty())
            continue;
        if (!text.empty())
            text += ' ';
        text += plain;
    }
    return text;
}

// The converted heading when it says more than the name the lists show.
std::string OtherTitle(const TGameInfo& record) {
    std::string title = PlainText(record.Title);
    // The heading is only kept when it differs from Name by more than letter case, so a result is
    // not indexed twice under the same words.
    return SameTextIgnoringCase(title, record.Name) ? std::string() : title;
}

// Key starts as the record's name, which SearchResultLink encodes for creatures, spells and
// classes. Callers such as RoomDocuments overwrite it when another key opens the document.
TSearchDocument RecordDocument(TSearchKind kind, const TGameInfo& record, std::string text) {
    TSearchDocument document;
    document.Kind = kind;
    document.Title = record.Name;
    document.OtherTitle = OtherTitle(record);
    document.Text = std::move(text);
    document.Key = record.Name;
    return document;
}

// A record of the library, which lives until the program ends: its body is worked out from its
// fields, read again from its file, whenever the index needs it.
TSearchDocument LibraryRecordDocument(TSearchKind kind, const TGameInfo& record,
                                      std::function<std::string()> text) {
    // The empty `text` leaves Text unset, so DocumentText falls back to TextOf. The callbacks
    // built below hold a raw record pointer, so the record must outlive the index.
    TSearchDocument document = RecordDocument(kind, record, {});
    document.TextOf = std::move(text);
    return document;
}

// The page file named by a book entry, without the place inside it ("page.htm#part").
std::string PageFile(const std::string& fileName) {
    // When there is no '#', find gives npos and substr keeps the whole name. For example,
    // "rules.htm#combat" gives "rules.htm", and "rules.htm" stays as it is.
    return fileName.substr(0, fileName.find('#'));
}

} // namespace

std::vector<TSearchDocument> CreatureDocuments(const std::vector<const TCreatureInfo*>& creatures,
                                               std::stop_token stop) {
    std::vector<TSearchDocument> documents;
    documents.reserve(creatures.size());
    for (const TCreatureInfo* creature : creatures) {
        // A stop request ends the loop early, and the documents built so far are still returned.
        if (stop.stop_requested())
            break;
        documents.push_back(LibraryRecordDocument(TSearchKind::Creature, *creature, [creature] {
            std::unique_ptr<TGameInfo> copy;
            // The static_cast assumes WithText gives back an object of the record's own type. The
            // fields are read into the returned string while `copy` is still in scope.
            const auto& full = static_cast<const TCreatureInfo&>(creature->WithText(copy));
            return PlainFields({&full.Description, &full.Attacks, &full.Vulnerability, &full.Escape});
        }));
    }
    return documents;
}

std::vector<TSearchDocument> SpellDocuments(const std::vector<const TSpellInfo*>& spells,
                                            std::stop_token stop) {
    std::vector<TSearchDocument> documents;
    documents.reserve(spells.size());
    for (const TSpellInfo* spell : spells) {
        if (stop.stop_requested())
            break;
        documents.push_back(LibraryRecordDocument(TSearchKind::Spell, *spell, [spell] {
            std::unique_ptr<TGameInfo> copy;
            const auto& full = static_cast<const TSpellInfo&>(spell->WithText(copy));
            return PlainFields({&full.Description, &full.Restrictions});
        }));
    }
    return documents;
}

std::vector<TSearchDocument> CharacterDocuments(const std::vector<const TCharacterInfo*>& characters,
                                                std::stop_token stop) {
    std::vector<TSearchDocument> documents;
    documents.reserve(characters.size());
    for (const TCharacterInfo* character : characters) {
        if (stop.stop_requested())
            break;
        documents.push_back(LibraryRecordDocument(TSearchKind::Character, *character, [character] {
            std::unique_ptr<TGameInfo> copy;
            const auto& full = static_cast<const TCharacterInfo&>(character->WithText(copy));
            return PlainFields(
                {&full.Description, &full.Restrictions, &full.Abilities, &full.OrText, &full.Magic});
        }));
    }
    return documents;
}

std::vector<TBookPageSource> BookPageSources(const TRuleBook& book, const std::string& bookDir) {
    std::vector<TBookPageSource> pages;
    std::set<std::string> files;
    // Only ITEM and MENU entries are taken. For each page file the first entry wins.
    for (const auto& item : book.Items) {
        if (item->Kind != TRuleBookItemKind::ikItem && item->Kind != TRuleBookItemKind::ikMenu)
            continue;
        const std::string file = PageFile(item->FileName);
        // Page files are compared upper-cased, so "Page.htm" and "PAGE.HTM#x" count once. Entries
        // with no file are never treated as repeats, and each keeps an empty Path.
        if (!file.empty() && !files.insert(UpperCase1251(file)).second)
            continue; // one page, one result
        pages.push_back({item->Id, item->Caption, file.empty() ? std::string() : bookDir + file});
    }
    return pages;
}

std::vector<TSearchDocument> BookDocuments(const std::vector<TBookPageSource>& pages, std::stop_token stop) {
    std::vector<TSearchDocument> documents;
    for (const TBookPageSource& page : pages) {
        if (stop.stop_requested())
            break;
        TSearchDocument document;
        document.Kind = TSearchKind::BookPage;
        // The caption is markup too, so it is converted like the page.
        document.Title = PlainText(page.Caption);
        document.Key = page.Id;
        if (!page.Path.empty()) {
            try {
                // Only a failure to open the file is caught. The document is still added with an
                // empty Text. Any other exception leaves the function.
                document.Text = PlainText(ReadContentFile(page.Path));
            } catch (const EFileOpenError&) {
                // found by its caption only
            }
        }
        documents.push_back(std::move(document));
    }
    return documents;
}

TModuleRoomsSource ModuleRoomsSource(const TModuleInfo& module) {
    TModuleRoomsSource source{module.Ident, module.Name, {}};
    // This copies pointers only. The header relies on the rooms themselves living on while the
    // worker reads them.
    source.Rooms.reserve(static_cast<size_t>(module.RoomCount()));
    for (int index = 0; index < module.RoomCount(); ++index)
        source.Rooms.push_back(module.GetRoom(index));
    return source;
}

std::vector<TSearchDocument> RoomDocuments(const TModuleInfo& module, std::stop_token stop) {
    return RoomDocuments(ModuleRoomsSource(module), stop);
}

std::vector<TSearchDocument> RoomDocuments(const TModuleRoomsSource& module, std::stop_token stop) {
    std::vector<TSearchDocument> documents;
    for (const TRoomInfo* each : module.Rooms) {
        if (stop.stop_requested())
            break;
        const TRoomInfo& room = *each;
        std::string text;
        for (const auto& block : room.TextBlocks) {
            // Each block's text and then its variants are joined with spaces. The outer PlainText
            // collapses the extra spaces and trims the trailing one.
            text += PlainText(block->Text) + ' ';
            for (const auto& variant : block->Variants)
                text += PlainText(variant->Text) + ' ';
        }
        TSearchDocument document = RecordDocument(TSearchKind::Room, room, PlainText(text));
        // A room is opened by its ident within its module, not by its name, so the key from
        // RecordDocument is replaced.
        document.Key = room.Ident;
        document.Module = module.Ident;
        document.Context = module.Name;
        documents.push_back(std::move(document));
    }
    return documents;
}

std::vector<TItemSource> RegisteredItemSources(const TModuleList& modules) {
    std::vector<TItemSource> items;
    // The registry lock is held across the whole loop, so ItemCount, ItemByIndex and ItemFilePath
    // all see one registry.
    const auto lock = LockItems();
    for (int index = 0; index < ItemCount(); ++index) {
        TItemSource item{ItemByIndex(index)->Id, ItemFilePath(index), {}};
        const std::string dir = ExtractFileDir(item.Path);
        for (const auto& module : modules) {
            // This is an exact string comparison of folders. The first module whose folder holds
            // the file names it, and an item in no module's folder keeps an empty ModuleName.
            if (module->Dir == dir) {
                item.ModuleName = module->Name;
                break;
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<TSearchDocument> ItemDocuments(const std::vector<TItemSource>& items, std::stop_token stop) {
    std::vector<TSearchDocument> documents;
    for (const TItemSource& source : items) {
        if (stop.stop_requested())
            break;
        // Each file is loaded into a new local record, so the registry's own item objects are not
        // touched.
        TItemInfo item(source.Id);
        try {
            item.LoadFromFile(source.Path);
        } catch (const EFileOpenError&) {
            continue;
        }
        TSearchDocument document;
        document.Kind = TSearchKind::Item;
        // The raw id serves as the title when the file gives none.
        document.Title = item.Title.empty() ? source.Id : PlainText(item.Title);
        document.Text = PlainFields({&item.Description, &item.Origin, &item.Purpose});
        document.Key = source.Path; // the file: an ID section may give the item another identifier
        document.Context = source.ModuleName;
        documents.push_back(std::move(document));
    }
    return documents;
}

std::string SearchResultLink(TSearchKind kind, const std::string& key) {
    switch (kind) {
    case TSearchKind::Creature:
        return "creature:" + HexEncode(key);
    case TSearchKind::Spell:
        return "spell:" + HexEncode(key);
    case TSearchKind::Character:
        return "char:" + HexEncode(key);
    case TSearchKind::BookPage:
        return "page:" + HexEncode(key);
    // Rooms and items fall here and get an empty link.
    default:
        return {};
    }
}

} // namespace ovr
