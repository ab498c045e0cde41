#pragma once
// Rooms and sectors of a module: TRoomInfo with its text parts (TRoomTextBlock) and their
// variants (TRoomVariantBlock). A location is read by its module's loading thread and used on
// the main thread once the module is loaded.
#include "GameTextInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace ovr {

class TItemInfo;
class TModuleInfo;
class TRoomInfo;

class TRoomVariantBlock {
public:
    TRoomVariantBlock(std::string text, std::string link) : Text(std::move(text)), Link(std::move(link)) {}

    std::string Text; // the variant's body as HTML
    std::string Link; // the normalised go target, or empty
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

    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override;
    bool ParseTag(TParseTagData& data) override;
    void AddError(const std::string& message) override;
    void LoadFromFile(const std::string& path) override;
    void NoteReference(const std::string& name) override;

    int TextBlockCount() const { return static_cast<int>(TextBlocks.size()); }
    TRoomTextBlock* GetTextBlock(int index) const;
    TRoomTextBlock* LastTextBlock() const;
    TRoomTextBlock* FindTextBlock(const std::string& name) const;
    void AddTextBlock(const std::string& text, const std::string& name);
    void AddVariant(const std::string& html, const std::string& link);
    // Converts a text of the part with the part as CurrentBlock, so that its references are noted.
    std::string RenderBlockText(TRoomTextBlock* part, const std::string& text);

    // While the module is not loaded (its loading thread reads the location), item mentions wait
    // here instead of going to the items: no item may point at a location the main thread cannot
    // see yet. The loading thread collects them; the hand-over records them.
    std::vector<TItemInfo*> TakeHeldMentions() { return std::move(heldMentions_); }

private:
    bool ParseRoomTag(TParseTagData& data);
    void AppendItemLink(TParseTagData& data, const std::string& id);
    void ApplyNamingRules(const std::string& path);

    std::vector<TItemInfo*> heldMentions_;
};

// The order of the room list: sectors before rooms; names that differ only in a trailing number
// by that number; otherwise by name, ignoring the case of ASCII letters.
int CompareLocations(const TRoomInfo* a, const TRoomInfo* b);

// A preview page of a location for content authors: the title as heading, then every text part
// (separated by <hr>) followed by its variants in a list.
std::string MakeRoomPageHtml(TRoomInfo& room);

} // namespace ovr
