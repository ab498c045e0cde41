/*
 * Reads and renders one location, a room or a sector. Section handlers build text blocks and their
 * variants, and tag handlers turn go and item tags into links. Naming rules derive Name and Ident
 * from the title and the file name, and location ordering compares trailing numbers by value. Two
 * pieces of state steer the work. reading_ is set for the length of LoadFromFile; it makes item
 * links read items apart and collect their identifiers per variant. CurrentBlock is set only
 * inside RenderBlockText; it receives references and decides whether errors go straight to the log
 * or to the module.
 */
#include "core/modules/RoomInfo.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/modules/ModuleTools.h"

#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Log.h"

#include <algorithm>
#include <cstring>

namespace ovr {
namespace {

// strncmp stops at a terminating null in text, so a tag shorter than the prefix simply fails.
bool StartsWith(const char* text, std::string_view prefix) {
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

// "ITEM=" with the keyword in any letter case.
bool StartsWithItemKeyword(const char* text) {
    static constexpr char kKeyword[] = "ITEM";
    // The loop returns at the first mismatch, so a null-terminated text that ends early stops at
    // its null before text[4] is read.
    for (int i = 0; i < 4; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != kKeyword[i])
            return false;
    }
    return text[4] == '=';
}

// A decimal number written the way it would be printed: "12" and "-3", not "012", "+3" or "-0".
bool IsPlainInteger(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // More than ten digits cannot fit an int. A ten-digit run is compared as text against the int
    // limits, which orders correctly because the lengths are equal: "2147483648" passes only with
    // a minus sign.
    if (digits.empty() || digits.size() > 10)
        return false;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // A leading zero is allowed only for "0" itself, so "012" and "-0" fail.
    if (digits.front() == '0')
        return digits.size() == 1 && !negative;
    if (digits.size() < 10)
        return true;
    return digits <= (negative ? "2147483648" : "2147483647");
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only ASCII letters are folded. Other bytes, non-ASCII letters included, compare by unsigned
// value, and on a shared prefix the shorter text comes first.
int CompareIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Position where the trailing run of ASCII digits starts (the size when there is none).
size_t TrailingDigitsStart(std::string_view text) {
    size_t pos = text.size();
    while (pos > 0 && text[pos - 1] >= '0' && text[pos - 1] <= '9')
        --pos;
    return pos;
}

// Compares two runs of digits by the numbers they denote, however long they are.
int CompareDigitRuns(std::string_view a, std::string_view b) {
    // Leading zeros are stripped but one digit is kept, so "000" becomes "0". A longer run is then
    // larger: "010" against "9" compares "10" with "9" and gives 1.
    while (a.size() > 1 && a.front() == '0')
        a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0')
        b.remove_prefix(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

void TRoomTextBlock::AddReference(const std::string& name) {
    // References stays sorted and free of duplicates: the binary search gives the insertion point,
    // and the name goes in only when it is not already there.
    const auto place = std::lower_bound(References.begin(), References.end(), name);
    if (place == References.end() || *place != name)
        References.insert(place, name);
}

TRoomTextBlock* TRoomInfo::GetTextBlock(int index) const {
    if (index < 0 || index >= TextBlockCount())
        return nullptr;
    return TextBlocks[static_cast<size_t>(index)].get();
}

TRoomTextBlock* TRoomInfo::LastTextBlock() const {
    return TextBlocks.empty() ? nullptr : TextBlocks.back().get();
}

TRoomTextBlock* TRoomInfo::FindTextBlock(const std::string& name) const {
    for (const auto& block : TextBlocks)
        if (block->Name == name)
            return block.get();
    return nullptr;
}

void TRoomInfo::AddTextBlock(const std::string& text, const std::string& name) {
    TextBlocks.push_back(std::make_unique<TRoomTextBlock>(this, text, name));
}

void TRoomInfo::AddVariant(const std::string& html, const std::string& link) {
    // A variant belongs to the last text block, so a variant before any text section is reported
    // and dropped.
    TRoomTextBlock* block = LastTextBlock();
    if (!block) {
        AddError("Variant for empty text part in room: '" + Name + "'");
        return;
    }
    block->Variants.push_back(std::make_unique<TRoomVariantBlock>(html, link));
}

std::string TRoomInfo::RenderBlockText(TRoomTextBlock* part, const std::string& text) {
    // The scope clears CurrentBlock even when ConvertText throws, so later conversions do not
    // attach references to this block.
    struct CurrentBlockScope {
        TRoomInfo& room;
        ~CurrentBlockScope() { room.CurrentBlock = nullptr; }
    } scope{*this};
    CurrentBlock = part;
    return ConvertText(text);
}

void TRoomInfo::NoteReference(const std::string& name) {
    if (CurrentBlock)
        CurrentBlock->AddReference(name);
}

void TRoomInfo::AddError(const std::string& message) {
    if (!Module)
        return;
    // Errors met while rendering a block of a loaded module, outside reading, go straight to the
    // log. Every other error goes to the module's AddError.
    if (CurrentBlock && !reading_ && Module->Loaded)
        Log(message);
    else
        Module->AddError(message);
}

bool TRoomInfo::ParseSection(const std::string& name, const std::string& value, const std::string& body) {
    // Sections the base class claims never reach the room handlers.
    if (TGameTextInfo::ParseSection(name, value, body))
        return true;
    if (name == "ТЕКСТ"_cp) {
        // An empty block name is allowed. An invalid one is reported and the whole section is
        // dropped.
        if (!value.empty() && !IsValidIdent(value)) {
            AddError("Error [ТЕКСТ] syntax in room: '"_cp + Name + "'");
            return true;
        }
        AddTextBlock(body, value);
        return true;
    }
    if (name == "ВАРИАНТ"_cp) {
        std::string link = value;
        // A failed normalisation has emptied link. The raw value is kept in RejectedTargets and no
        // variant is added.
        if (!link.empty() && !NormalizeGoTarget(link)) {
            AddError("Error [ВАРИАНТ] syntax in room: '"_cp + Name + "'");
            RejectedTargets.push_back(value);
            return true;
        }
        // AppendItemLink collects into readItemIds_ the items met while ConvertText runs, so it is
        // cleared first to hold only this variant's identifiers.
        readItemIds_.clear();
        std::string html = ConvertText(body);
        // Comparing the variant count before and after AddVariant tells whether a variant was
        // added. With no text block none is, and the collected identifiers are thrown away.
        const size_t count = LastTextBlock() ? LastTextBlock()->Variants.size() : 0;
        AddVariant(html, link);
        if (LastTextBlock() && LastTextBlock()->Variants.size() > count) {
            LastTextBlock()->Variants.back()->ItemIds = std::move(readItemIds_);
            LastTextBlock()->Variants.back()->Markup = body;
        }
        readItemIds_.clear();
        return true;
    }
    if (name == "СКРЫТЬ"_cp) {
        // The flag comes from the section body, not from its value.
        Hidden = ParseBool(body);
        return true;
    }
    if (name == "НЕТВАРИАНТОВ"_cp) {
        if (TRoomTextBlock* block = LastTextBlock())
            block->Flags.NoVariants = true;
        return true;
    }
    return false;
}

void TRoomInfo::LoadFromFile(const std::string& path) {
    // The identifier is known before the text is read, so that anything recorded while reading
    // names the location.
    const std::string fileName = ExtractFileName(path);
    // The extension is cut from the file name, so "hall.room" gives the identifier "hall".
    Ident = fileName.substr(0, fileName.size() - ExtractFileExt(fileName).size());
    // The scope resets reading_ and the collected identifiers on every exit, including a failed
    // read, so later rendering takes the live item path.
    struct ReadingScope {
        TRoomInfo& room;
        ~ReadingScope() {
            room.reading_ = false;
            room.readItemIds_.clear();
        }
    } scope{*this};
    reading_ = true;
    TGameTextInfo::LoadFromFile(path);
    // The naming rules run after reading because they need Title.
    ApplyNamingRules(path);
}

void TRoomInfo::ApplyNamingRules(const std::string& path) {
    // For example, a title of "12" gets the room or sector prefix in Name, and Title becomes the
    // converted Name. A title of "012" stays as it is.
    Name = StripTags(Title);
    if (IsPlainInteger(Name)) {
        Name = (IsRoom ? "Комната "_cp : "Сектор "_cp) + Name;
        Title = ConvertText(Name);
    }
    // An invalid identifier is reported, but the location is still kept.
    if (!IsValidIdent(Ident))
        AddError("Invalid room ident (file name): '" + DisplayPath(path) + "'");
}

bool TRoomInfo::ParseTag(TParseTagData& data) {
    return TGameTextInfo::ParseTag(data) || ParseRoomTag(data);
}

bool TRoomInfo::ParseRoomTag(TParseTagData& data) {
    // Cursor points at the tag's opening character, and +1 skips it.
    const char* tag = data.Cursor + 1;
    if (StartsWith(tag, "go=")) {
        const char* value = tag + 3;
        // Without a tag end FindTagEnd gives null, and the tag falls through to the next checks.
        if (const char* end = FindTagEnd(data, value)) {
            std::string target(value, end - value);
            // An invalid target still opens an anchor, with an empty go: address, so a following
            // closing go tag still pairs with it.
            if (!NormalizeGoTarget(target)) {
                AddError("Wrong link in room: '" + Name + "'");
                target.clear();
            }
            data.Paragraph.AppendString("<A class=\"golink\" HREF=\"go:");
            data.Paragraph.AppendString(target);
            data.Paragraph.AppendString("\">");
            data.Cursor = end + 1;
            return true;
        }
    }
    // The item keyword matches in any letter case, unlike "go=" and "/go>".
    if (StartsWithItemKeyword(tag)) {
        const char* value = tag + 5;
        if (const char* end = FindTagEnd(data, value)) {
            data.Cursor = end + 1;
            AppendItemLink(data, std::string(value, end - value));
            return true;
        }
    }
    // "/go>" is four characters, so the cursor lands just after the '>'.
    if (StartsWith(tag, "/go>")) {
        data.Paragraph.AppendString("</A>");
        data.Cursor = tag + 4;
        return true;
    }
    return false;
}

void TRoomInfo::AppendItemLink(TParseTagData& data, const std::string& id) {
    std::string title;
    bool found = false;
    // While reading, items are read apart and their identifiers collected without duplicates.
    // Afterwards, the live item is looked up and records a mention of this location.
    if (reading_) {
        // Nothing has been shown yet: the item is read apart, for its title only.
        if (const std::unique_ptr<TItemInfo> apart = ReadItemApart(IndexOfItem(id))) {
            found = true;
            title = apart->Title;
            if (std::find(readItemIds_.begin(), readItemIds_.end(), id) == readItemIds_.end())
                readItemIds_.push_back(id);
        }
    } else {
        TItemInfo* item = FindItem(id); // reads the file, if it changed, before the lock is taken
        // The lock is held while Described is checked and the mention is added.
        const auto lock = LockItems();
        if (item && item->Described) {
            found = true;
            title = item->Title;
            item->AddMention(Module, this);
        }
    }
    // A missing or undescribed item produces placeholder text instead of a link.
    if (!found) {
        data.Paragraph.AppendString("<i>Нет описания</i>"_cp);
        return;
    }
    data.Paragraph.AppendString("<a class=\"itemlink\" href=\"item:");
    data.Paragraph.AppendString(id);
    data.Paragraph.AppendString("\">");
    data.Paragraph.AppendString(title);
    data.Paragraph.AppendString("</a>");
}

void MentionVariantItems(const TRoomVariantBlock& variant, TModuleInfo* module, TRoomInfo* room) {
    for (const std::string& id : variant.ItemIds) {
        // Here the lock is taken anew for each identifier, and FindItem runs while it is held.
        const auto lock = LockItems();
        TItemInfo* item = FindItem(id);
        if (item && item->Described)
            item->AddMention(module, room);
    }
}

int CompareLocations(const TRoomInfo* a, const TRoomInfo* b) {
    // Sectors come before rooms.
    if (a->IsRoom != b->IsRoom)
        return a->IsRoom ? 1 : -1;
    const std::string_view nameA = a->Name;
    const std::string_view nameB = b->Name;
    const size_t digitsA = TrailingDigitsStart(nameA);
    const size_t digitsB = TrailingDigitsStart(nameB);
    // Trailing numbers are compared by value only when both names end in digits and share the same
    // text before them, so "Hall 9" comes before "Hall 10". Otherwise the case-folded text
    // decides, and "A01" and "A1" rank equal.
    if (digitsA < nameA.size() && digitsB < nameB.size() && digitsA == digitsB &&
        nameA.substr(0, digitsA) == nameB.substr(0, digitsB))
        return CompareDigitRuns(nameA.substr(digitsA), nameB.substr(digitsB));
    return CompareIgnoringAsciiCase(nameA, nameB);
}

std::string MakeRoomPageHtml(TRoomInfo& room) {
    std::string html = "<html><head><title></title><link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"" +
                       ResolvePath("", "/styles/gametext.css") + "\"></head><body>";
    html += "<h1>" + room.Title + "</h1>";
    for (int i = 0; i < room.TextBlockCount(); ++i) {
        TRoomTextBlock* block = room.GetTextBlock(i);
        if (i > 0)
            html += "<hr>";
        // Rendering through RenderBlockText ties the references and errors of this text to its
        // block. Variant texts are appended as they were converted while reading.
        html += room.RenderBlockText(block, block->Text);
        if (block->Variants.empty())
            continue;
        html += "<ul>";
        for (const auto& variant : block->Variants)
            html += "<li>" + variant->Text + "</li>";
        html += "</ul>";
    }
    html += "</body></html>";
    return html;
}

} // namespace ovr
