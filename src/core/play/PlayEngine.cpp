/*
 * Drives play through a module's rooms: each move becomes a step (TGamePart) in the GameParts
 * history, and the page shown holds the steps of the current room visit, back to the one that
 * began it. Links clicked in the game text reach FollowGoTarget, which resolves the target and
 * then pushes a step, runs a special target or selects a module. A page is built before the
 * history changes and is shown only afterwards, and historyChanges_ counts every show and reset,
 * so a push can tell that play moved on while a module loaded. Text parts have their "<INC=name>"
 * includes expanded, are cached on their step, and reveal the parts they reference as game notes.
 * Back, Forward, reset, game end and sessions all work on CurrentPart and GameParts.
 */
#include "core/play/PlayEngine.h"

#include "core/play/GameSession.h"
#include "core/play/GoTarget.h"
#include "core/play/SessionFile.h"

#include "core/content/GameInfo.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleTools.h"
#include "core/modules/RoomInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/Log.h"
#include "core/text/TextTools.h"

#include <algorithm>

namespace ovr {
namespace {

// A prefix longer than the text compares unequal, so it gives false.
bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "INC=" in any letter case at the position.
bool IsIncludeKeyword(const std::string& text, size_t pos) {
    static constexpr char kKeyword[] = "INC=";
    // Fewer than four characters left: no keyword, and nothing is read past the end.
    if (pos + 4 > text.size())
        return false;
    for (size_t i = 0; i < 4; ++i) {
        char c = text[pos + i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != kKeyword[i])
            return false;
    }
    return true;
}

// Drops every trailing byte of value 32 or less (spaces, tabs, CR, LF), so an included part brings
// no final line break into the line it is inserted on; "Hello\r\n " becomes "Hello".
std::string_view TrimTrailingControls(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(0, end);
}

// Every visit page ends with this; BuildShownPage subtracts its length to find where the parts
// end.
constexpr std::string_view kPageEnd = "</body></html>";

// A text part with its includes is at most as long as a record's text may be.
constexpr int64_t kMaxExpandedText = int64_t{64} << 20;

// A text part being expanded. It knows where its last two line breaks stand, so that the indent
// of the line it ends in (as TStringAccumulator::CurrentLineIndent counts it, held at
// kMaxTextIndent) is found without scanning back over a long line at every include.
class TExpandedText {
public:
    // Scans the new piece backwards for at most two line breaks and stores their positions in the
    // whole text. With 10 characters already held and piece "a\nb", lastBreak_ becomes 11 and the
    // old lastBreak_ moves to breakBefore_; a piece with two breaks sets both from the piece.
    void Append(std::string_view piece) {
        const int64_t start = text_.Length;
        text_.AppendString(piece);
        int found = 0;
        for (size_t i = piece.size(); i-- > 0 && found < 2;) {
            if (!IsLineBreak(piece[i]))
                continue;
            if (found++ == 0) {
                breakBefore_ = lastBreak_;
                lastBreak_ = start + static_cast<int64_t>(i);
            } else {
                breakBefore_ = start + static_cast<int64_t>(i);
            }
        }
    }

    // Counts the leading spaces of the current line. "ab\n  x" has lastBreak_ 2, so counting
    // starts at 3 and gives 2; "  ab\n" ends in its break, so counting starts after breakBefore_
    // (-1), at 0, and also gives 2.
    int64_t CurrentLineIndent() const {
        if (text_.Length == 0)
            return 0;
        // A line break at the end belongs to the line it ends.
        int64_t pos = (lastBreak_ == text_.Length - 1 ? breakBefore_ : lastBreak_) + 1;
        int64_t spaces = 0;
        while (pos < text_.Length && text_.Data[pos] == ' ' && spaces < kMaxTextIndent) {
            ++spaces;
            ++pos;
        }
        return spaces;
    }

    // An included part, its lines after the first indented like the line it stands on. Past
    // kMaxExpandedText this include and every later one are dropped, the first of them logged.
    void AppendIncluded(const std::string& name, std::string_view part) {
        // Once full, later includes are skipped without a log, so only the first dropped part is
        // named.
        if (full_)
            return;
        const int64_t indent = CurrentLineIndent();
        // The current length plus the limit IndentTextLengthLimit gives for this part at this
        // indent is checked before any indented text is made; the sum saturates rather than
        // wrapping.
        if (SaturatingAdd(text_.Length, IndentTextLengthLimit(part, indent)) > kMaxExpandedText) {
            Log("Can't insert text part '" + name + "': the text is too long");
            full_ = true;
            return;
        }
        // Goes through Append, so the break positions follow the included lines for the next
        // include.
        Append(IndentText(part, indent, true));
    }

    std::string Take() { return text_.TakeString(); }

private:
    TStringAccumulator text_;
    // Set by the first include that would pass kMaxExpandedText.
    bool full_ = false;
    int64_t lastBreak_ = -1;   // the last CR or LF, -1 when none
    int64_t breakBefore_ = -1; // the one before it
};

} // namespace

// Head of every game page, linking the game text stylesheet by ResolvePath; the body is left open
// for the caller to fill and close.
std::string GamePageHead() {
    return "<html><head><title></title><link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"" +
           ResolvePath("", "/styles/gametext.css") + "\"></head><body>";
}

std::string ChoiceDocument(const std::string& captionHtml) {
    return "<html><body><div style=\"font: 12px Verdana;\">" + captionHtml + "</div></body></html>";
}

// Drops every tag starting with "<A" up to its '>' and every "</A>", keeping the text between:
// `x<A href="go:r">y</A>z` gives "xyz". Only the upper-case forms match.
std::string RemoveGoLinks(const std::string& html) {
    std::string out;
    out.reserve(html.size());
    size_t pos = 0;
    while (pos < html.size()) {
        if (html.compare(pos, 2, "<A") == 0) {
            const size_t end = html.find('>', pos);
            // An "<A" with no '>' after it ends the output there.
            if (end == std::string::npos)
                break;
            pos = end + 1;
        } else if (html.compare(pos, 4, "</A>") == 0) {
            pos += 4;
        } else {
            out += html[pos++];
        }
    }
    return out;
}

// Drops opening and closing a tags in either case, keeping their text: "<a href=x>y</a>" gives
// "y". A tag counts only when 'a' is followed by '>' or a byte of 32 or less, so "<abbr>" stays.
std::string RemoveAllLinks(const std::string& html) {
    const auto isLinkTag = [&](size_t pos) {
        size_t name = pos + 1;
        if (name < html.size() && html[name] == '/')
            ++name;
        if (name + 1 >= html.size() || (html[name] != 'a' && html[name] != 'A'))
            return false;
        const char after = html[name + 1];
        return after == '>' || static_cast<unsigned char>(after) <= 32;
    };
    std::string out;
    out.reserve(html.size());
    size_t pos = 0;
    while (pos < html.size()) {
        if (html[pos] == '<' && isLinkTag(pos)) {
            const size_t end = html.find('>', pos);
            if (end == std::string::npos)
                break;
            pos = end + 1;
        } else {
            out += html[pos++];
        }
    }
    return out;
}

// Index 0 is a plain game over, 1 the goal reached, 2 the party lost; any other index gives an
// empty message.
std::string GameOverMessage(int index) {
    switch (index) {
    case 0:
        return "Игра окончена"_cp;
    case 1:
        return "Игра окончена - цель достигнута!"_cp;
    case 2:
        return "Игра окончена - партия погибла..."_cp;
    default:
        return {};
    }
}

TPlayEngine::TPlayEngine(const TModuleList& modules, TPlayWindow& window)
    : modules_(modules), window_(window) {}

TPlayEngine::~TPlayEngine() = default;

// --- Steps and pages ---------------------------------------------------------------------------

void TPlayEngine::PushGamePart(TModuleInfo* module, TRoomInfo* room, bool newVisit, TRoomTextBlock* block) {
    // The page for the new step is built before the history is cut and the step appended, and
    // shown last.
    window_.ShowTextPage();
    // Only ShowBuiltPage and ResetGame raise historyChanges_, so a different value after loading
    // means one of them ran during the load.
    const uint64_t changes = historyChanges_;
    EnsureModuleLoaded(module);
    if (historyChanges_ != changes)
        return; // the play moved on while the module loaded
    auto step = std::make_unique<TGamePart>();
    // A null block means the room's first text part.
    if (!block && room)
        block = room->GetTextBlock(0);
    // If any of the three is missing, the step keeps its default fields, like the steps pushed
    // with nulls by StartModule and the "#end" target.
    if (module && room && block) {
        step->Module = module;
        step->Room = room;
        step->Block = block;
        step->NewVisit = newVisit;
    }
    // The page is made before the step joins the history: a page that cannot be made leaves the
    // game as it was.
    const int last = std::min(CurrentPart, static_cast<int32_t>(GameParts.size()) - 1);
    TShownPage shown = BuildShownPage(last, step.get());
    // Steps after the current one are dropped, so a move made after Back discards the forward
    // history.
    TruncateGameParts();
    GameParts.push_back(std::move(step));
    CurrentPart = static_cast<int32_t>(GameParts.size()) - 1; // one more, also after a stale index
    ShowBuiltPage(shown);
}

// Keeps steps 0 to CurrentPart: with CurrentPart 2 and five steps, three remain; with -1, none.
void TPlayEngine::TruncateGameParts() {
    const size_t keep = static_cast<size_t>(CurrentPart + 1);
    if (GameParts.size() > keep)
        GameParts.resize(keep);
}

// Null for any index outside the history, such as -1 after a reset.
TGamePart* TPlayEngine::GetGamePart(int index) const {
    if (index < 0 || index >= static_cast<int>(GameParts.size()))
        return nullptr;
    return GameParts[static_cast<size_t>(index)].get();
}

// The newest non-idle step at or before CurrentPart. Links are resolved from this step, and the
// lists follow it.
TGamePart* TPlayEngine::LastShownPart() const {
    for (int i = std::min(CurrentPart, static_cast<int32_t>(GameParts.size()) - 1); i >= 0; --i)
        if (!GameParts[static_cast<size_t>(i)]->IsIdle())
            return GameParts[static_cast<size_t>(i)].get();
    return nullptr;
}

// Rebuilds the page of the current step; the history keeps its length, though historyChanges_
// still rises.
void TPlayEngine::RefreshGameText() {
    TShownPage shown = BuildShownPage(CurrentPart, nullptr);
    ShowBuiltPage(shown);
}

// The page is built for index before CurrentPart moves to it.
void TPlayEngine::ShowStep(int index) {
    TShownPage shown = BuildShownPage(index, nullptr);
    CurrentPart = index;
    ShowBuiltPage(shown);
}

// When `newest` is given, it is a step not yet in GameParts that follows step `last`; otherwise
// step `last` is shown. Each variant becomes a choice by its index. A part with no variants and no
// NoVariants flag gets one kTargetEnd choice instead.
TPlayEngine::TShownPage TPlayEngine::BuildShownPage(int last, TGamePart* newest) {
    TShownPage shown;
    TGamePart* part = newest ? newest : GetGamePart(last);
    if (!part)
        return shown;
    if (part->IsIdle()) {
        shown.Page.Html = BuildIdlePage();
        return shown;
    }
    TGamePage& page = shown.Page;
    page.BaseDir = part->Module ? part->Module->Dir : std::string();
    page.Html = BuildVisitHtml(VisitSteps(last, newest), &page.PartStarts, shown.Notes);
    // PartsEnd is where kPageEnd begins, or 0 when no part was written.
    page.PartsEnd = page.PartStarts.empty() ? 0 : page.Html.size() - kPageEnd.size();
    for (size_t i = 0; i < part->Block->Variants.size(); ++i)
        page.Choices.push_back({static_cast<int>(i), part->Block->Variants[i]->Text});
    if (part->Block->Variants.empty() && !part->Block->Flags.NoVariants)
        page.Choices.push_back({kTargetEnd, "Завершить..."_cp});
    // Left null for an empty or idle page, so ShowBuiltPage then mentions no items and selects no
    // room.
    shown.Shown = part;
    return shown;
}

void TPlayEngine::ShowBuiltPage(TShownPage& shown) {
    ++historyChanges_;
    // Notes revealed while building join GameNotes only now, so building a page alone adds none.
    for (auto& note : shown.Notes)
        GameNotes.push_back(std::move(note));
    // The items the choices name come up as the choices are shown.
    if (const TGamePart* part = shown.Shown)
        for (const auto& variant : part->Block->Variants)
            MentionVariantItems(*variant, part->Module, part->Room);
    window_.ShowGamePage(shown.Page);
    // The room list follows play: the room of the step shown is the one selected.
    if (const TGamePart* part = shown.Shown; part && part->Module == window_.SelectedModule())
        window_.SelectRoom(part->Room);
}

// Collects steps from the current one backwards while the last collected step did not begin a
// visit and the earlier step is in the same room, then reverses them into visit order. With steps
// [R1 new, R2 new, R2, R2] and last 3, steps 1 to 3 are returned.
std::vector<TGamePart*> TPlayEngine::VisitSteps(int last, TGamePart* newest) const {
    std::vector<TGamePart*> visit;
    TGamePart* current = newest ? newest : GetGamePart(last);
    if (!current || !current->Room)
        return visit;
    visit.push_back(current);
    // Back through the steps of the same room, up to the one that began the visit.
    for (int i = newest ? last : last - 1; i >= 0 && !visit.back()->NewVisit; --i) {
        TGamePart* before = GameParts[static_cast<size_t>(i)].get();
        if (before->Room != current->Room)
            break;
        visit.push_back(before);
    }
    std::reverse(visit.begin(), visit.end());
    return visit;
}

std::string TPlayEngine::BuildIdlePage() const {
    return GamePageHead() + "Выберите комнату или сектор из списка...</body></html>"_cp;
}

// With an autosave described, adds a link to kContinueLink. The text after it joins the date and
// module name with a comma, and its parentheses are omitted when both are empty.
std::string TPlayEngine::BuildStartPage() {
    std::string date, moduleName;
    if (!DescribeAutoSave(*this, date, moduleName))
        return BuildIdlePage();
    std::string about = date;
    if (!moduleName.empty())
        about += (about.empty() ? "" : ", ") + ("модуль "_cp + moduleName);
    return GamePageHead() + "Выберите комнату или сектор из списка...<p><a href=\""_cp + kContinueLink +
           "\">Продолжить последнюю игру</a>"_cp + (about.empty() ? "" : " (" + about + ")") +
           "</p></body></html>";
}

// Shown directly, not through ShowBuiltPage, so neither the history nor historyChanges_ changes.
void TPlayEngine::ShowStartPage() {
    TGamePage page;
    page.Html = BuildStartPage();
    window_.ShowGamePage(page);
}

// The current visit's page without part starts; notes it reveals go straight into GameNotes.
std::string TPlayEngine::BuildGameTextHtml() {
    TNoteList revealed;
    std::string html = BuildVisitHtml(VisitSteps(CurrentPart, nullptr), nullptr, revealed);
    for (auto& note : revealed)
        GameNotes.push_back(std::move(note));
    return html;
}

// The heading is the last step's room. Steps without a block are skipped, only the newest part
// keeps its go links, and parts are separated by "<hr>". partStarts, when given, gets the offset
// of each part.
std::string TPlayEngine::BuildVisitHtml(const std::vector<TGamePart*>& visit, std::vector<size_t>* partStarts,
                                        TNoteList& revealed) {
    if (visit.empty())
        return {};
    TRoomInfo* room = visit.back()->Room;
    std::string html = GamePageHead() + "<h1>" + room->Name + "</h1>";
    for (TGamePart* step : visit) {
        if (!step->Block)
            continue;
        const bool newest = step == visit.back();
        const std::string& partHtml = RenderedPart(*step, newest);
        // Notes are revealed for every part of the visit, earlier ones included, each against the
        // visit's room.
        RevealNotes(step->Module, *room, *step->Block, revealed);
        if (partStarts)
            partStarts->push_back(html.size());
        html += partHtml;
        if (!newest)
            html += "<hr>";
    }
    html += kPageEnd;
    return html;
}

// Expanded and stripped of go links once per step and cached there, so later pages reuse the text
// of the first render.
const std::string& TPlayEngine::RenderedPart(TGamePart& part, bool withLinks) {
    if (!part.Rendered) {
        part.RenderedHtml = ExpandBlockText(*part.Room, part.Block, part.Block->Text);
        part.RenderedHtmlWithoutLinks = RemoveGoLinks(part.RenderedHtml);
        part.Rendered = true;
    }
    return withLinks ? part.RenderedHtml : part.RenderedHtmlWithoutLinks;
}

// For each referenced name, a note is made from the room's text part of that name unless GameNotes
// or `revealed` already holds one with the same module, room and name. Names with no such part are
// skipped.
void TPlayEngine::RevealNotes(TModuleInfo* module, TRoomInfo& room, TRoomTextBlock& block,
                              TNoteList& revealed) {
    // A copy: rendering a note's part may add to this part's references (a part noting itself).
    const std::vector<std::string> names = block.References;
    for (const std::string& name : names) {
        if (FindGameNote(module, &room, name) != -1)
            continue;
        const bool pending = std::any_of(revealed.begin(), revealed.end(), [&](const auto& note) {
            return note->Module == module && note->Room == &room && note->Name == name;
        });
        if (pending)
            continue;
        if (TRoomTextBlock* noteBlock = room.FindTextBlock(name)) {
            auto note = std::make_unique<TNoteInfo>();
            note->Module = module;
            note->Room = &room;
            note->Name = name;
            note->Text = ExpandBlockText(room, noteBlock, noteBlock->Text);
            revealed.push_back(std::move(note));
        }
    }
}

// Copies the text, putting each included part, trimmed, in place of its "<INC=name>". In "  *
// <INC=x>." with part x "one\ntwo\n", the line's indent is 2, and the lines after the first are
// indented like the line they stand on.
std::string TPlayEngine::ExpandBlockText(TRoomInfo& room, TRoomTextBlock* block, const std::string& text) {
    TExpandedText expanded;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('<', pos);
        // A '<' that does not start the keyword is copied with the text before it, and the search
        // goes on after it.
        if (open == std::string::npos || !IsIncludeKeyword(text, open + 1)) {
            const size_t copied = open == std::string::npos ? text.size() : open + 1;
            expanded.Append(std::string_view(text).substr(pos, copied - pos));
            pos = copied;
            continue;
        }
        expanded.Append(std::string_view(text).substr(pos, open - pos));
        // The name has at least one character, so the search for '>' starts after it.
        const size_t nameStart = open + 5;
        const size_t end = nameStart < text.size() ? text.find('>', nameStart + 1) : std::string::npos;
        // An include with no closing '>' drops the rest of the text.
        if (end == std::string::npos)
            break;
        const std::string name = text.substr(nameStart, end - nameStart);
        // A name that is not a text part of this room makes the include vanish.
        if (TRoomTextBlock* included = room.FindTextBlock(name))
            expanded.AppendIncluded(name, TrimTrailingControls(included->Text));
        pos = end + 1;
    }
    return room.RenderBlockText(block, expanded.Take());
}

// --- Moves ---------------------------------------------------------------------------------------

void TPlayEngine::EnterRoom(const std::string& moduleIdent, const std::string& roomIdent) {
    // Each failure shows a message and logs it, leaving the history as it was; success begins a
    // new visit at the room's first text part.
    TModuleInfo* module = FindModuleByIdent(moduleIdent);
    if (!module) {
        window_.ShowMessage("Не найден модуль"_cp, "Ошибка"_cp, TPlayIcon::Error);
        Log("Not found module '" + moduleIdent + "'");
        return;
    }
    // Rooms are looked up only after the module is loaded.
    EnsureModuleLoaded(module);
    TRoomInfo* room = module->FindRoom(roomIdent);
    if (!room) {
        window_.ShowMessage("Не найдена комната/сектор"_cp, "Ошибка"_cp, TPlayIcon::Error);
        Log("Not found room/sector '" + roomIdent + "' in module '" + moduleIdent + "'");
        return;
    }
    TRoomTextBlock* block = room->GetTextBlock(0);
    if (!block) {
        window_.ShowMessage("В комнате/секторе нет никакого описания ситуаций"_cp, "Ошибка"_cp,
                            TPlayIcon::Error);
        Log("Not found entering text in room/sector '" + roomIdent + "' in module '" + moduleIdent + "'");
        return;
    }
    PushGamePart(module, room, true, block);
}

void TPlayEngine::EnterListedRoom(TRoomInfo* room) {
    // A room picked from the list, in the selected module, begins a new visit at its first text
    // part.
    if (room)
        PushGamePart(window_.SelectedModule(), room, true, nullptr);
}

void TPlayEngine::EnterEntrance(int index) {
    if (TModuleInfo* module = window_.SelectedModule())
        EnterRoom(module->Ident, module->EntranceRoom(index));
}

// Prefixes are matched case-sensitively; false leaves the link to the caller.
bool TPlayEngine::GameTextLinkClicked(const std::string& src) {
    if (src == kContinueLink) {
        ContinueLastGame();
        return true;
    }
    if (StartsWith(src, "item:")) {
        ShowItemDescriptions(src.substr(5));
        return true;
    }
    if (StartsWith(src, "go:")) {
        FollowGoTarget(src.substr(3));
        return true;
    }
    return false;
}

// Resolves against the last shown step. Every kind other than None, Special, Module and Place goes
// through FollowEndTarget and is reported as bad when that selects nothing.
void TPlayEngine::FollowGoTarget(const std::string& target) {
    const TGamePart* current = LastShownPart();
    TModuleInfo* const currentModule = current ? current->Module : nullptr;
    TRoomInfo* const currentRoom = current ? current->Room : nullptr;
    const TGoTargetResolution resolved =
        ResolveGoTargetText(modules_, currentModule, currentRoom, current ? current->Block : nullptr, target,
                            [this](TModuleInfo* module) { EnsureModuleLoaded(module); });
    switch (resolved.Kind) {
    case TGoTargetKind::None:
        return;
    case TGoTargetKind::Special:
        RunSpecialTarget(resolved.Code);
        return;
    case TGoTargetKind::Module:
        StartModule(resolved.Module->Ident);
        return;
    case TGoTargetKind::Place:
        break;
    default: {
        // "A.#end" and "A.B.#end" select as the room list and the module list would.
        const std::vector<std::string> parts = SplitList(target, '.');
        // For example "lab.#end" or "mod.lab.#end", with spaces around "#end" allowed.
        if (parts.size() >= 2 && Trim(parts.back()) == "#end" && FollowEndTarget(parts))
            return;
        ReportBadTarget(target);
        return;
    }
    }
    // A place in another module first selects that module and shows its location page.
    if (resolved.Module != currentModule) {
        window_.SelectModule(resolved.Module, false);
        window_.ShowLocationPage();
    }
    // A place in the same room continues the visit; a different room begins a new one.
    PushGamePart(resolved.Module, resolved.Room, resolved.Room != currentRoom, resolved.Block);
}

// "A.#end" and "A.B.#end": select the room (or the module) and leave the room.
bool TPlayEngine::FollowEndTarget(const std::vector<std::string>& parts) {
    // Two parts: the name is tried as a room of the current module, then as a module. Three:
    // module and room. Once something is selected, the plain "#end" target is followed, which
    // leaves the room.
    bool selected = false;
    if (parts.size() == 2) {
        const TGamePart* current = LastShownPart();
        const std::string currentIdent = current && current->Module ? current->Module->Ident : std::string();
        selected = SelectModuleAndRoom(currentIdent, parts[0]) || StartModule(parts[0]);
    } else if (parts.size() == 3) {
        selected = SelectModuleAndRoom(parts[0], parts[1]);
    }
    if (selected)
        FollowGoTarget("#end");
    return selected;
}

bool TPlayEngine::ResolveGoTarget(const std::string& moduleIdent, const std::string& roomIdent,
                                  const std::string& blockName, TModuleInfo*& module, TRoomInfo*& room,
                                  TRoomTextBlock*& block) {
    // Same lookup as ResolveGoPlace, loading each module it names through EnsureModuleLoaded.
    return ResolveGoPlace(modules_, moduleIdent, roomIdent, blockName, module, room, block,
                          [this](TModuleInfo* loaded) { EnsureModuleLoaded(loaded); });
}

bool TPlayEngine::SelectModuleAndRoom(const std::string& moduleIdent, const std::string& roomIdent) {
    // StartModule selects the module, pushes an empty step and shows the location page; a room not
    // found later leaves those done and returns false.
    if (!StartModule(moduleIdent))
        return false;
    TModuleInfo* module = window_.SelectedModule();
    if (!module)
        return false;
    EnsureModuleLoaded(module);
    TRoomInfo* room = module->FindRoom(roomIdent);
    if (!room)
        return false;
    window_.SelectRoom(room);
    return true;
}

bool TPlayEngine::StartModule(const std::string& moduleIdent) {
    TModuleInfo* module = FindModuleByIdent(moduleIdent);
    if (!module)
        return false;
    // The empty step pushed next ends the current visit.
    window_.SelectModule(module, true);
    PushGamePart(nullptr, nullptr, true, nullptr);
    window_.ShowLocationPage();
    return true;
}

void TPlayEngine::RunSpecialTarget(int code) {
    // Known special codes first. Any other code that is not negative indexes a variant of the last
    // shown part, whose link is followed: code 1 follows the second variant.
    switch (code) {
    case kTargetEnd:
        PushGamePart(nullptr, nullptr, true, nullptr);
        return;
    case kTargetGameOver:
        EndGame(0);
        return;
    case kTargetGameOverSuccess:
        EndGame(1);
        return;
    case kTargetGameOverFail:
        EndGame(2);
        return;
    case kTargetExit:
        if (TModuleInfo* module = window_.SelectedModule()) {
            // Back to the choice of an entrance begins a new game: asked as "Сброс" asks.
            if (!GameParts.empty()) {
                if (!window_.AskYesNo("Сбросить игру?"_cp, "Сообщение"_cp))
                    return;
                // Autosaved before the reset, so the dropped game can still be continued.
                AutoSaveSession(*this);
                ResetGame();
            }
            StartModule(module->Ident);
        }
        return;
    default:
        break;
    }
    if (code < 0)
        return;
    const TGamePart* shown = LastShownPart();
    // A code past the part's variants is ignored.
    if (!shown || static_cast<size_t>(code) >= shown->Block->Variants.size())
        return;
    // A copy: following the link may free nothing of the room, but the target outlives the call.
    const std::string link = shown->Block->Variants[static_cast<size_t>(code)]->Link;
    FollowGoTarget(link);
}

void TPlayEngine::ReportBadTarget(const std::string& target) {
    Log("Invalid link target '" + target + "'");
    window_.ShowMessage("Не найдена цель перехода по ссылке"_cp, "Ошибка"_cp, TPlayIcon::Error);
}

void TPlayEngine::EnsureModuleLoaded(TModuleInfo* module) {
    // A module is loaded once: StartLoading, then the window's load; null or already Loaded
    // modules are skipped.
    if (!module || module->Loaded)
        return;
    module->StartLoading();
    window_.EnsureModuleLoaded(*module);
}

TModuleInfo* TPlayEngine::FindModuleByIdent(const std::string& ident) const {
    return ovr::FindModuleByIdent(modules_, ident);
}

// --- History -------------------------------------------------------------------------------------

void TPlayEngine::Back() {
    // Searches from the step before the current one, skipping idle steps; clamping to the size
    // keeps a stale CurrentPart in range. With [A, idle, B] at 2, step 0 is shown.
    int n = std::min(CurrentPart, static_cast<int32_t>(GameParts.size()));
    if (n <= 0)
        return;
    --n;
    while (n >= 0 && GameParts[static_cast<size_t>(n)]->IsIdle())
        --n;
    if (n < 0)
        return;
    ShowStep(n);
    SyncListsToPart();
}

void TPlayEngine::Forward() {
    // The next non-idle step after CurrentPart; nothing at -1 or at the last step.
    const int last = static_cast<int>(GameParts.size()) - 1;
    int i = CurrentPart;
    if (i == -1 || i >= last)
        return;
    ++i;
    while (i <= last && GameParts[static_cast<size_t>(i)]->IsIdle())
        ++i;
    if (i > last)
        return;
    ShowStep(i);
    SyncListsToPart();
}

bool TPlayEngine::CanGoBack() const {
    // The search Back makes, without moving.
    for (int n = std::min(CurrentPart, static_cast<int32_t>(GameParts.size())) - 1; n >= 0; --n)
        if (!GameParts[static_cast<size_t>(n)]->IsIdle())
            return true;
    return false;
}

bool TPlayEngine::CanGoForward() const {
    if (CurrentPart < 0)
        return false;
    for (size_t i = static_cast<size_t>(CurrentPart) + 1; i < GameParts.size(); ++i)
        if (!GameParts[i]->IsIdle())
            return true;
    return false;
}

bool TPlayEngine::HasGame() const {
    return !GameParts.empty() || !GameNotes.empty() || !MasterNotes.empty();
}

void TPlayEngine::SyncListsToPart() {
    // The module and room lists follow the last shown step; with none, they stay as they are.
    const TGamePart* shown = LastShownPart();
    if (!shown)
        return;
    window_.SelectModule(shown->Module, false);
    window_.SelectRoom(shown->Room);
}

void TPlayEngine::AskAndResetGame() {
    if (!window_.AskYesNo("Сбросить игру?"_cp, "Сообщение"_cp))
        return;
    AutoSaveSession(*this);
    ResetGame();
}

void TPlayEngine::ResetGame() {
    ++historyChanges_;
    // The windows go before the notes they show, so that none of them stores text into a freed note.
    StoreMasterNotes();
    window_.CloseGameWindows();
    // With -1 and an empty history, GetGamePart and LastShownPart find nothing.
    CurrentPart = -1;
    GameParts.clear();
    GameNotes.clear();
    MasterNotes.clear();
    ResetAllItems();
    // A new game starts with no room of the old one selected.
    window_.SelectRoom(nullptr);
    ShowStartPage();
}

void TPlayEngine::EndGame(int index) {
    // Nothing is thrown away before the answer: going back leaves the game as it was.
    if (window_.OfferReturnFromEnd(GameOverMessage(index), "Сообщение"_cp))
        return;
    // Autosaved, then the visit ended by an empty step, before the reset clears everything.
    AutoSaveSession(*this);
    PushGamePart(nullptr, nullptr, true, nullptr);
    ResetGame();
}

void TPlayEngine::ContinueLastGame() {
    // A copy first: loading autosaves the game it replaces, which moves the newest autosave.
    std::string bytes;
    if (!ReadSessionFile(AutoSavePath(), bytes)) {
        window_.ShowMessage("Невозможно загрузить игровую сессию"_cp, "Ошибка"_cp, TPlayIcon::Error);
        return;
    }
    // The lists follow the loaded game only when the load succeeds.
    if (LoadSessionFromBytes(*this, window_, bytes))
        SyncListsToPart();
}

// --- Notes ---------------------------------------------------------------------------------------

int TPlayEngine::FindGameNote(TModuleInfo* module, TRoomInfo* room, const std::string& name) const {
    // Matches module and room by pointer and the name exactly; -1 when no note matches.
    for (size_t i = 0; i < GameNotes.size(); ++i) {
        const TNoteInfo& note = *GameNotes[i];
        if (note.Module == module && note.Room == room && note.Name == name)
            return static_cast<int>(i);
    }
    return -1;
}

void TPlayEngine::AddGameNote(TModuleInfo* module, TRoomInfo* room, const std::string& text,
                              const std::string& name) {
    auto note = std::make_unique<TNoteInfo>();
    note->Module = module;
    note->Room = room;
    note->Name = name;
    note->Text = text;
    GameNotes.push_back(std::move(note));
}

// Empty without notes. Each note gets headings with its module and room names (empty for null),
// and notes are separated by "<hr>".
std::string TPlayEngine::BuildGameNotesPage() const {
    if (GameNotes.empty())
        return {};
    std::string html = GamePageHead();
    for (size_t i = 0; i < GameNotes.size(); ++i) {
        const TNoteInfo& note = *GameNotes[i];
        if (i > 0)
            html += "<hr>";
        html += "<h1 style=\"padding: 0px;\">Локация: "_cp +
                (note.Module ? note.Module->Name : std::string()) + "</h1>";
        html += "<h1 style=\"padding: 0px;\">Комната/сектор: "_cp +
                (note.Room ? note.Room->Name : std::string()) + "</h1>";
        // Notes are read, not followed: their links show as plain text.
        html += RemoveAllLinks(note.Text);
    }
    return html;
}

void TPlayEngine::ShowGameNotes() {
    if (GameNotes.empty()) {
        window_.ShowMessage("Заметок пока нет"_cp, "Сообщение"_cp, TPlayIcon::Information);
        return;
    }
    window_.ShowNotesWindow(BuildGameNotesPage());
}

void TPlayEngine::ShowItemDescriptions(const std::string& itemId) {
    // The items window opens only once some item has a description.
    if (DescribedItemCount() == 0) {
        window_.ShowMessage("Описаний пока нет"_cp, "Сообщение"_cp, TPlayIcon::Information);
        return;
    }
    window_.ShowItemsWindow(itemId);
}

bool TPlayEngine::SaveSession(const std::string& fileName) {
    return ovr::SaveSession(*this, window_, fileName);
}

bool TPlayEngine::LoadSession(const std::string& fileName) {
    if (!ovr::LoadSession(*this, window_, fileName))
        return false;
    SyncListsToPart();
    return true;
}

void TPlayEngine::StoreMasterNotes() {
    // Moves the text being edited in the window into its master note; ResetGame calls this before
    // it clears the notes.
    window_.StoreMasterNoteText();
}

// The note is owned by MasterNotes; the pointer lasts until DeleteMasterNote removes it or
// ResetGame clears all notes.
TMasterNoteInfo* TPlayEngine::AddMasterNote(const std::string& title) {
    auto note = std::make_unique<TMasterNoteInfo>();
    note->Title = title;
    MasterNotes.push_back(std::move(note));
    return MasterNotes.back().get();
}

void TPlayEngine::DeleteMasterNote(int index) {
    // An index out of range is ignored; the notes after a removed one move down by one.
    if (index >= 0 && index < MasterNoteCount())
        MasterNotes.erase(MasterNotes.begin() + index);
}

TMasterNoteInfo* TPlayEngine::MasterNote(int index) const {
    // Null for any index out of range.
    if (index < 0 || index >= MasterNoteCount())
        return nullptr;
    return MasterNotes[static_cast<size_t>(index)].get();
}

} // namespace ovr
