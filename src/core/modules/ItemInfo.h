#pragma once
// TItemInfo: a notable object of a module (a thing, a document...) described in its own .ITEM
// file, and the process-wide item registry of all item files of all modules.
//
// Thread safety: item records are shared by the main thread and the module loading threads (room
// text looks items up while it is read). One process-wide recursive lock guards the registry and
// every item record: all operations declared here take it. Code that reads item fields directly
// (Title, Described, Mentions...) holds LockItems() while it does so.
#include "core/modules/GameTextInfo.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovr {

class TModuleInfo;
class TRoomInfo;
class TStream;

struct TItemMention {
    TModuleInfo* Module = nullptr;
    TRoomInfo* Room = nullptr;
};

class TItemInfo : public TGameTextInfo {
public:
    explicit TItemInfo(const std::string& id);

    std::vector<TItemMention> Mentions; // recording order, no pair twice
    bool Described = false;             // the file has been read since construction or ResetItem
    std::string Image;                  // РИСУНОК
    std::string Description;            // ОПИСАНИЕ, HTML
    std::string Purpose;                // НАЗНАЧЕНИЕ, HTML
    std::string Origin;                 // ПРОИСХОЖДЕНИЕ, HTML

    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override;
    std::string MakeBody(const std::string& baseFolder) override;
    std::string StyleSheet() override;
    // Reads the file; fields the file does not have keep their values. When the file cannot be
    // read (EFileOpenError) the item is left exactly as it was.
    void LoadFromFile(const std::string& path) override;
    std::string MakeHtml(const std::string& baseFolder) override;

    void AddMention(TModuleInfo* module, TRoomInfo* room);
    void ResetItem();
    std::string MentionsHtml();
    // The item's record of a session file: Id, the number of mentions, then the module and room
    // identifiers of each. Throws EStreamError when the stream takes less than all of it.
    void WriteSessionState(TStream* stream);

private:
    void TakeFieldsFrom(TItemInfo& other);
};

// Holds the item lock while it lives.
std::unique_lock<std::recursive_mutex> LockItems();

// Registers an item file of a module (identifier: the file name without extension); a name that
// is not an identifier is logged and skipped.
void RegisterItemFile(const std::string& path);
int ItemCount();
TItemInfo* ItemByIndex(int index);
// The file of the registered item at the index ("" when there is none).
std::string ItemFilePath(int index);
// The index of the item registered with this file, or -1.
int IndexOfItemFile(const std::string& path);
// A record of its own for the registered item at the index, read afresh from its file and with
// the item's mentions: the registry's item, and with it what play has met, stays as it is. Null
// when there is no such item or its file cannot be read.
std::unique_ptr<TItemInfo> ReadItemApart(int index);
int IndexOfItem(const std::string& id);
// The first item with this Id, its file read again; null when none is registered. A file that
// can no longer be read leaves the item as it was (undescribed if it never was read).
TItemInfo* FindItem(const std::string& id);
int DescribedItemCount();
// Every registered item back to undescribed and without mentions (the game reset).
void ResetAllItems();
// Destroys every registered item. Only for the end of the program and for tests: item pointers
// held anywhere become invalid.
void ClearItemRegistry();

} // namespace ovr
