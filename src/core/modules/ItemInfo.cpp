#include "ItemInfo.h"

#include "ModuleInfo.h"
#include "ModuleTools.h"
#include "RoomInfo.h"

#include "text/Cp1251.h"
#include "text/FileAccess.h"
#include "text/Log.h"
#include "text/StreamHelper.h"

#include <memory>

namespace ovr {
namespace {

struct TRegisteredItem {
    std::string Path;
    std::unique_ptr<TItemInfo> Item;
};

std::recursive_mutex gItemLock;

std::vector<TRegisteredItem>& Registry() {
    static std::vector<TRegisteredItem> registry;
    return registry;
}

} // namespace

std::unique_lock<std::recursive_mutex> LockItems() {
    return std::unique_lock(gItemLock);
}

TItemInfo::TItemInfo(const std::string& id) {
    Id = id;
}

bool TItemInfo::ParseSection(const std::string& name, const std::string& value, const std::string& body) {
    if (name == "НАЗВАНИЕ"_cp) {
        Title = Trim(body);
        return true;
    }
    if (TGameTextInfo::ParseSection(name, value, body))
        return true;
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
        if (!Image.empty())
            html += "<img align=\"left\" src=\"" + ResolvePath(baseFolder, Image) +
                    "\" style=\"margin-right: 4px; float: left;\">";
        html += Description + "</div>";
    } else if (!Image.empty()) {
        html += "<div class=\"hdr2\">Изображение</div><div class=\"main\">"_cp;
        html += "<img align=\"center\" src=\"" + ResolvePath(baseFolder, Image) + "\"></div>";
    }
    if (!Origin.empty())
        html +=
            "<div class=\"hdr2\">Откуда может быть получен</div><div class=\"main\">"_cp + Origin + "</div>";
    if (!Purpose.empty())
        html += "<div class=\"hdr2\">Где используется</div><div class=\"main\">"_cp + Purpose + "</div>";
    const std::string mentions = MentionsHtml();
    if (!mentions.empty())
        html += "<div class=\"hdr2\">Упоминался в следующих местах</div><div class=\"main\">"_cp + mentions +
                "</div>";
    return html;
}

// The file is read into a fresh record that starts with this item's values, and only a complete
// reading replaces them: a failed reading leaves nothing half-changed.
void TItemInfo::LoadFromFile(const std::string& path) {
    const auto lock = LockItems();
    TItemInfo fresh(Id);
    fresh.Dir = Dir;
    fresh.Name = Name;
    fresh.Title = Title;
    fresh.Image = Image;
    fresh.Description = Description;
    fresh.Purpose = Purpose;
    fresh.Origin = Origin;
    fresh.TGameTextInfo::LoadFromFile(path);
    TakeFieldsFrom(fresh);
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
    if (!module || !room)
        return;
    const auto lock = LockItems();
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
    for (const TItemMention& mention : Mentions) {
        html += "<b>" + std::to_string(++number) + ") Локация:</b> "_cp + mention.Module->Name +
                ", <b>комната (сектор):</b> "_cp + mention.Room->Name + "<br>";
    }
    return html;
}

void TItemInfo::WriteSessionState(TStream* stream) {
    const auto lock = LockItems();
    TStreamHelper helper(stream);
    helper << Id << static_cast<int>(Mentions.size());
    for (const TItemMention& mention : Mentions)
        helper << mention.Module->Ident << mention.Room->Ident;
}

void RegisterItemFile(const std::string& path) {
    const std::string fileName = ExtractFileName(path);
    const std::string id = fileName.substr(0, fileName.size() - ExtractFileExt(fileName).size());
    if (!IsValidIdent(id)) {
        Log("Error item id '" + DisplayPath(path) + "'");
        return;
    }
    const auto lock = LockItems();
    Registry().push_back({path, std::make_unique<TItemInfo>(id)});
}

int ItemCount() {
    const auto lock = LockItems();
    return static_cast<int>(Registry().size());
}

TItemInfo* ItemByIndex(int index) {
    const auto lock = LockItems();
    if (index < 0 || index >= static_cast<int>(Registry().size()))
        return nullptr;
    return Registry()[static_cast<size_t>(index)].Item.get();
}

std::string ItemFilePath(int index) {
    const auto lock = LockItems();
    if (index < 0 || index >= static_cast<int>(Registry().size()))
        return {};
    return Registry()[static_cast<size_t>(index)].Path;
}

int IndexOfItemFile(const std::string& path) {
    const auto lock = LockItems();
    const std::vector<TRegisteredItem>& registry = Registry();
    for (size_t i = 0; i < registry.size(); ++i)
        if (registry[i].Path == path)
            return static_cast<int>(i);
    return -1;
}

std::unique_ptr<TItemInfo> ReadItemApart(int index) {
    const auto lock = LockItems();
    if (index < 0 || index >= static_cast<int>(Registry().size()))
        return nullptr;
    const TRegisteredItem& entry = Registry()[static_cast<size_t>(index)];
    auto item = std::make_unique<TItemInfo>(entry.Item->Id);
    try {
        item->LoadFromFile(entry.Path);
    } catch (const EFileOpenError&) {
        return nullptr;
    }
    item->Mentions = entry.Item->Mentions;
    return item;
}

int IndexOfItem(const std::string& id) {
    const auto lock = LockItems();
    const std::vector<TRegisteredItem>& registry = Registry();
    for (size_t i = 0; i < registry.size(); ++i)
        if (registry[i].Item->Id == id)
            return static_cast<int>(i);
    return -1;
}

TItemInfo* FindItem(const std::string& id) {
    const auto lock = LockItems();
    const int index = IndexOfItem(id);
    if (index < 0)
        return nullptr;
    TRegisteredItem& entry = Registry()[static_cast<size_t>(index)];
    try {
        entry.Item->LoadFromFile(entry.Path);
    } catch (const EFileOpenError&) {
        // The item keeps what it had; the text that names it is converted on.
    }
    return entry.Item.get();
}

int DescribedItemCount() {
    const auto lock = LockItems();
    int count = 0;
    for (const TRegisteredItem& entry : Registry())
        count += entry.Item->Described ? 1 : 0;
    return count;
}

void ResetAllItems() {
    const auto lock = LockItems();
    for (TRegisteredItem& entry : Registry())
        entry.Item->ResetItem();
}

void ClearItemRegistry() {
    const auto lock = LockItems();
    Registry().clear();
}

} // namespace ovr
