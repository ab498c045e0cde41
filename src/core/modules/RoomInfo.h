#pragma once
// Rooms and sectors of a module: TRoomInfo with its text parts (TRoomTextBlock) and their
// variants (TRoomVariantBlock). A location is read by its module's loading thread and used on
// the main thread once the module is loaded.
#include "core/modules/GameTextInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace ovr {

class TModuleInfo;
class TRoomInfo;

class TRoomVariantBlock {
public:
    TRoomVariantBlock(std::string text, std::string link) : Text(std::move(text)), Link(std::move(link)) {}

    std::string Text;   // the variant's body as HTML
    std::string Link;   // the normalised go target, or empty
    std::string Markup; // the body as written
    // The items its body names, each once: they come up in play when the choice is shown.
    std::vector<std::string> ItemIds;
};

class TRoomTextBlock {
public:
    TRoomTextBlock(TRoomInfo* room, std::string text, std::string name)
        : Text(std::move(text)), Room(room), Name(std::move(name)) {}

    std::vector<std::unique_ptr<TRoomVariantBlock>> Variants;
    std::string Text; // markup as read; converted each time the part is shown
    TRoomInfo* Room;
    // Names met in note tags and named hidden tags while the text was last rendered: sorted, each
    // once.
    std::vector<std::string> References;
    std::string Name;
    struct {
        bool NoVariants = false; // НЕТВАРИАНТОВ: no "finish" choice when there are no variants
    } Flags;

    void AddReference(const std::string& name);
};

class TRoomInfo : public TGameTextInfo {
public:
    TRoomInfo(TModuleInfo* module, bool isRoom) : Module(module), IsRoom(isRoom) {}

    TModuleInfo* Module; // not owned
    std::vector<std::unique_ptr<TRoomTextBlock>> TextBlocks;
    TRoomTextBlock* CurrentBlock = nullptr; // set only while RenderBlockText converts
    const bool IsRoom;                      // a .room file; false for a .sector file
    std::string Ident;                      // the file name without extension
    bool Hidden = false;                    // СКРЫТЬ
    // Targets of variant headers that are not targets at all (those variants are left out).
    std::vector<std::string> RejectedTargets;

    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override;
    bool ParseTag(TParseTagData& data) override;
    // While the room is read, and for text converted outside play, the report waits in the
    // module's messages for the log; a text part shown in play writes it to the log at once.
    void AddError(const std::string& message) override;
    void LoadFromFile(const std::string& path) override;
    void NoteReference(const std::string& name) override;

    int TextBlockCount() const { return static_cast<int>(TextBlocks.size()); }
    TRoomTextBlock* GetTextBlock(int index) const;
    TRoomTextBlock* LastTextBlock() const;
    TRoomTextBlock* FindTextBlock(const std::string& name) const;
    void AddTextBlock(const std::string& text, const std::string& name);
    void AddVariant(const std::string& html, const std::string& link);
    // Converts a text of the part with the part as CurrentBlock, so that its references are noted
    // and the items it names come up. A table that cannot be read is left out and logged.
    std::string RenderBlockText(TRoomTextBlock* part, const std::string& text);

protected:
    bool SkipsUnreadableTables() const override { return CurrentBlock != nullptr; }

private:
    bool ParseRoomTag(TParseTagData& data);
    void AppendItemLink(TParseTagData& data, const std::string& id);
    void ApplyNamingRules(const std::string& path);

    // Set while the file is read (on the loading thread): item tags then only show the item's
    // title, leaving the item as it is, and name it in readItemIds_ for the variant being read.
    bool reading_ = false;
    std::vector<std::string> readItemIds_;
};

// Brings up the items a shown choice names, as an item tag of a shown text part does: each is
// read, becomes described and records the mention of the room.
void MentionVariantItems(const TRoomVariantBlock& variant, TModuleInfo* module, TRoomInfo* room);

// The order of the room list: sectors before rooms; names that differ only in a trailing number
// by that number; otherwise by name, ignoring the case of ASCII letters.
int CompareLocations(const TRoomInfo* a, const TRoomInfo* b);

// A preview page of a location for content authors: the title as heading, then every text part
// (separated by <hr>) followed by its variants in a list.
std::string MakeRoomPageHtml(TRoomInfo& room);

} // namespace ovr
