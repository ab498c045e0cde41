/*
 * Keeps item records and the process-wide item registry behind one recursive lock. Item files are
 * registered by path, with an Id taken from the file name. FindItem finds the first item of an Id
 * and reads its file again only when its stamp may have changed. The file is read into a fresh
 * record outside the lock, and the fields are moved into the item under it. Mentions are recorded
 * per item and written to session files. ResetAllItems clears the play state, and
 * ClearItemRegistry destroys every record.
 */
#include "core/modules/ItemInfo.h"

#include "core/modules/ModuleInfo.h"
#include "core/modules/ModuleTools.h"
#include "core/modules/RoomInfo.h"

#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/FileStamps.h"
#include "core/text/Log.h"
#include "core/text/StreamHelper.h"

#include <memory>
#include <unordered_map>

namespace ovr {
namespace {

struct TRegisteredItem {
    std::string Path;
    std::unique_ptr<TItemInfo> Item;
    TFileStamp ReadStamp; // the file as it was when last read; empty while a change could be missed
};

// The registry in registration order, with the first index of each item Id and of each file.
struct TItemRegistry {
    std::vector<TRegisteredItem> Items;
    // Both maps are filled with emplace, which leaves an existing key alone, so they keep the
    // earliest index of a repeated Id or path.
    std::unordered_map<std::string, size_t> ById;
    std::unordered_map<std::string, size_t> ByPath;
};

// Recursive because operations holding it call others that take it again, e.g. MakeBody calling
// MentionsHtml.
std::recursive_mutex gItemLock;

TItemRegistry& Registry() {
    static TItemRegistry registry;
    return registry;
}

int FindIndex(const std::unordered_map<std::string, size_t>& map, const std::string& key) {
    const auto found = map.find(key);
    // -1 for an absent key; EntryAt turns that into null.
    return found == map.end() ? -1 : static_cast<int>(found->second);
}

TRegisteredItem* EntryAt(int index) {
    std::vector<TRegisteredItem>& items = Registry().Items;
    // Null for a negative or too-large index, including the -1 from FindIndex.
    return index >= 0 && index < static_cast<int>(items.size()) ? &items[static_cast<size_t>(index)]
                                                                : nullptr;
}

} // namespace

std::unique_lock<std::recursive_mutex> LockItems() {
    return std::unique_lock(gItemLock);
}

TItemInfo::TItemInfo(const std::string& id) {
    Id = id;
}

bool TItemInfo::ParseSection(const std::string& name, const std::string& value, const std::string& body) {
    // Checked before the base sections, so this name is handled here and never reaches
    // TGameTextInfo::ParseSection.
    if (name == "НАЗВАНИЕ"_cp) {
        Title = Trim(body);
        return true;
    }
    if (TGameTextInfo::ParseSection(name, value, body))
        return true;
    // Only names the base did not take arrive here; any other name returns false.
    if (name == "ОПИСАНИЕ"_cp)
        Description = ConvertText(body);
    else if (name == "РИСУНОК"_cp)
        Image = Trim(body);
    else if (name == "ПРОИСХОЖДЕНИЕ"_cp)
        Origin = ConvertText(body);
    else if (name == "НАЗНАЧЕНИЕ"_cp)
        Purpose = ConvertText(body);
    else
        return false;
    return true;
}

std::string TItemInfo::StyleSheet() {
    return "/styles/items.css";
}

std::string TItemInfo::MakeHtml(const std::string& baseFolder) {
    const auto lock = LockItems();
    return TGameTextInfo::MakeHtml(baseFolder);
}

std::string TItemInfo::MakeBody(const std::string& baseFolder) {
    const auto lock = LockItems();
    std::string html;
    if (!Title.empty())
        html += "<div class=\"hdr1\">" + Title + "</div>";
    if (!Description.empty()) {
        html += "<div class=\"hdr2\">Описание</div><div class=\"main\">"_cp;
        // With a description, the picture floats left inside the description block.
        if (!Image.empty())
            html += "<img align=\"left\" src=\"" + ResolvePath(baseFolder, Image) +
                    "\" style=\"margin-right: 4px; float: left;\">";
        html += Description + "</div>";
    } else if (!Image.empty()) {
        // A picture alone stands in the middle of the page.
        html += "<div class=\"hdr2\">Изображение</div><div class=\"main\" align=\"center\">"_cp;
        html += "<img src=\"" + ResolvePath(baseFolder, Image) + "\"></div>";
    }
    if (!Origin.empty())
        html +=
            "<div class=\"hdr2\">Откуда может быть получен</div><div class=\"main\">"_cp + Origin + "</div>";
    if (!Purpose.empty())
        html += "<div class=\"hdr2\">Где используется</div><div class=\"main\">"_cp + Purpose + "</div>";
    // MentionsHtml takes the lock again while MakeBody holds it, which the recursive lock allows.
    const std::string mentions = MentionsHtml();
    if (!mentions.empty())
        html += "<div class=\"hdr2\">Упоминался в следующих местах</div><div class=\"main\">"_cp + mentions +
                "</div>";
    return html;
}

// The file is read into a fresh record that starts with this item's values, and only a complete
// reading replaces them: a failed reading leaves nothing half-changed. The lock is held only to copy
// the values in and out, never while the file is read.
void TItemInfo::LoadFromFile(const std::string& path) {
    // Built with an empty Id; the Id is copied in just below.
    TItemInfo fresh(std::string{});
    {
        const auto lock = LockItems();
        fresh.Id = Id;
        fresh.Dir = Dir;
        fresh.Name = Name;
        fresh.Title = Title;
        fresh.Image = Image;
        fresh.Description = Description;
        fresh.Purpose = Purpose;
        fresh.Origin = Origin;
    }
    // An EFileOpenError thrown here leaves this item untouched, because nothing has been copied
    // back yet.
    fresh.TGameTextInfo::LoadFromFile(path);
    const auto lock = LockItems();
    // The Id moves too, so an Id set by the file replaces this item's. FindItem then moves the
    // registry's Id index.
    TakeFieldsFrom(fresh);
    // Set only after a complete reading.
    Described = true;
}

void TItemInfo::TakeFieldsFrom(TItemInfo& other) {
    Dir = std::move(other.Dir);
    Name = std::move(other.Name);
    Title = std::move(other.Title);
    Id = std::move(other.Id);
    Image = std::move(other.Image);
    Description = std::move(other.Description);
    Purpose = std::move(other.Purpose);
    Origin = std::move(other.Origin);
}

void TItemInfo::AddMention(TModuleInfo* module, TRoomInfo* room) {
    // A missing module or room records nothing.
    if (!module || !room)
        return;
    const auto lock = LockItems();
    // A linear search keeps each module-room pair once: recording (m, r) twice leaves one entry.
    for (const TItemMention& mention : Mentions)
        if (mention.Module == module && mention.Room == room)
            return;
    Mentions.push_back({module, room});
}

void TItemInfo::ResetItem() {
    const auto lock = LockItems();
    Described = false;
    Mentions.clear();
}

std::string TItemInfo::MentionsHtml() {
    const auto lock = LockItems();
    std::string html;
    int number = 0;
    // Numbered from 1: two mentions give a "1)" line and a "2)" line, each ending in <br>.
    for (const TItemMention& mention : Mentions) {
        html += "<b>" + std::to_string(++number) + ") Локация:</b> "_cp + mention.Module->Name +
                ", <b>комната (сектор):</b> "_cp + mention.Room->Name + "<br>";
    }
    return html;
}

void TItemInfo::WriteSessionState(TStream* stream) {
    const auto lock = LockItems();
    TStreamHelper helper(stream);
    // The count comes before the pairs, so a reader knows how many identifier pairs follow.
    helper << Id << static_cast<int>(Mentions.size());
    for (const TItemMention& mention : Mentions)
        helper << mention.Module->Ident << mention.Room->Ident;
}

void RegisterItemFile(const std::string& path) {
    const std::string fileName = ExtractFileName(path);
    // The extension is cut from the file name: "sword.ITEM" gives the Id "sword".
    const std::string id = fileName.substr(0, fileName.size() - ExtractFileExt(fileName).size());
    if (!IsValidIdent(id)) {
        Log("Error item id '" + DisplayPath(path) + "'");
        return;
    }
    const auto lock = LockItems();
    TItemRegistry& registry = Registry();
    const size_t index = registry.Items.size();
    // Appended even when the Id or path is already registered; the maps keep naming the first
    // entry.
    registry.Items.push_back({path, std::make_unique<TItemInfo>(id), {}});
    registry.ById.emplace(id, index); // the first item of an Id is the one found
    // As with the Id map, a path registered twice keeps its earliest index.
    registry.ByPath.emplace(path, index);
}

int ItemCount() {
    const auto lock = LockItems();
    return static_cast<int>(Registry().Items.size());
}

TItemInfo* ItemByIndex(int index) {
    const auto lock = LockItems();
    const TRegisteredItem* entry = EntryAt(index);
    return entry ? entry->Item.get() : nullptr;
}

std::string ItemFilePath(int index) {
    const auto lock = LockItems();
    const TRegisteredItem* entry = EntryAt(index);
    return entry ? entry->Path : std::string();
}

int IndexOfItemFile(const std::string& path) {
    const auto lock = LockItems();
    return FindIndex(Registry().ByPath, path);
}

std::unique_ptr<TItemInfo> ReadItemApart(int index) {
    std::string path;
    std::unique_ptr<TItemInfo> item;
    {
        const auto lock = LockItems();
        const TRegisteredItem* entry = EntryAt(index);
        if (!entry)
            return nullptr;
        path = entry->Path;
        item = std::make_unique<TItemInfo>(entry->Item->Id);
        // Only the Id and mentions are copied under the lock. The file is then read outside it,
        // into a record no other thread sees.
        item->Mentions = entry->Item->Mentions;
    }
    try {
        item->LoadFromFile(path);
    } catch (const EFileOpenError&) {
        // The registry's item is not touched on either path.
        return nullptr;
    }
    return item;
}

int IndexOfItem(const std::string& id) {
    const auto lock = LockItems();
    return FindIndex(Registry().ById, id);
}

namespace {

// An [ID] section renames an item when its file is read: the Id index follows, still naming the
// first item of each Id.
void Reindex(size_t index, const std::string& oldId, const std::string& newId) {
    TItemRegistry& registry = Registry();
    // The old Id's entry moves only when it names this item. It goes to the next later item still
    // carrying the old Id, or out of the map when there is none. No earlier item can carry it,
    // since the map would then name that item.
    if (const auto old = registry.ById.find(oldId); old != registry.ById.end() && old->second == index) {
        registry.ById.erase(old);
        for (size_t i = index + 1; i < registry.Items.size(); ++i)
            if (registry.Items[i].Item->Id == oldId) {
                registry.ById.emplace(oldId, i);
                break;
            }
    }
    // The new Id points here unless an earlier item already has it: an entry at index 7 moves to 3
    // for this item at 3, while an entry at 1 stays.
    auto [entry, added] = registry.ById.emplace(newId, index);
    if (!added && entry->second > index)
        entry->second = index;
}

} // namespace

// The file is read again only when it may have changed since the last reading; the lock is not
// held while it is looked at or read, so a loading thread reading item files never holds up
// the window.
TItemInfo* FindItem(const std::string& id) {
    TItemInfo* item = nullptr;
    std::string path;
    TFileStamp lastRead;
    // IndexOfItem takes and releases the lock. The entry is looked up again under the lock below,
    // and EntryAt turns an index that no longer exists into null.
    const int index = IndexOfItem(id);
    {
        const auto lock = LockItems();
        const TRegisteredItem* entry = EntryAt(index);
        if (!entry)
            return nullptr;
        item = entry->Item.get();
        path = entry->Path;
        // An item never read keeps lastRead empty, so its file is read whatever its stamp says.
        if (item->Described)
            lastRead = entry->ReadStamp;
    }
    TFileStamp stamp = StampFile(path);
    // Only a valid stamp equal to the last one skips the reading.
    if (lastRead.Valid() && stamp == lastRead)
        return item;
    try {
        item->LoadFromFile(path);
    } catch (const EFileOpenError&) {
        return item; // the item keeps what it had; the text that names it is converted on
    }
    const auto lock = LockItems();
    // The registry may have changed while the lock was released. The stamp and the Id index are
    // updated only if this index still holds the same item.
    if (TRegisteredItem* entry = EntryAt(index); entry && entry->Item.get() == item) {
        // An unsettled stamp is stored empty, so the next FindItem reads the file again.
        entry->ReadStamp = stamp.Settled ? std::move(stamp) : TFileStamp{};
        // The file gave the item a different Id from the one looked up, so the Id index follows
        // it.
        if (item->Id != id)
            Reindex(static_cast<size_t>(index), id, item->Id);
    }
    return item;
}

int DescribedItemCount() {
    const auto lock = LockItems();
    int count = 0;
    for (const TRegisteredItem& entry : Registry().Items)
        count += entry.Item->Described ? 1 : 0;
    return count;
}

void ResetAllItems() {
    const auto lock = LockItems();
    for (TRegisteredItem& entry : Registry().Items)
        entry.Item->ResetItem();
}

void ClearItemRegistry() {
    const auto lock = LockItems();
    // Replacing the registry destroys every record and both maps at once.
    Registry() = {};
}

} // namespace ovr
