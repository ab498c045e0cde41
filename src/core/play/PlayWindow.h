#pragma once
// TPlayWindow: what the play engine needs from the window. The main window implements it with
// its controls; the headless play mode and the tests implement it without a display.
#include <string>
#include <vector>

namespace ovr {

class TModuleInfo;
class TRoomInfo;

enum class TPlayIcon { Error, Information, Warning, Question };

// One clickable choice below the game text: Tag is the variant index, -1 for "Завершить...".
struct TGameChoice {
    int Tag = 0;
    std::string CaptionHtml;
};

// What the game text page shows. An empty Html clears the game text viewer.
struct TGamePage {
    std::string Html;
    std::string BaseDir; // base folder and server root of the page and of its choices
    std::vector<TGameChoice> Choices;
    // Where the text parts of the visit stand in Html, oldest first: part i runs from
    // PartStarts[i] to the next start (an earlier part ends with its "<hr>"), the newest to
    // PartsEnd. The head stands before the first part, the page end from PartsEnd on. Empty for a
    // page without parts. A window may use them to redo only the parts that changed.
    std::vector<size_t> PartStarts;
    size_t PartsEnd = 0;
};

class TPlayWindow {
public:
    virtual ~TPlayWindow() = default;

    // A message box with a caption and an icon ("Ошибка", "Сообщение"...).
    virtual void ShowMessage(const std::string& text, const std::string& caption, TPlayIcon icon) = 0;
    // A question with the buttons "Да" and "Нет"; true for "Да".
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    // The box at the end of a game: its message, and a second button that goes back to the step
    // before the end; true when that button was chosen. A window that cannot offer it shows the
    // message alone and the game ends.
    virtual bool OfferReturnFromEnd(const std::string& text, const std::string& caption) {
        ShowMessage(text, caption, TPlayIcon::Information);
        return false;
    }

    // The module selected in the modules list, or null.
    virtual TModuleInfo* SelectedModule() = 0;
    // Selects the module in the modules list (nothing selected when it is null or not listed)
    // and rebuilds the module view: its loading starts in the background when it is not loaded;
    // firstPage shows the location page, otherwise the view keeps its current page.
    virtual void SelectModule(TModuleInfo* module, bool firstPage) = 0;
    // Selects the location in the room list (nothing selected when it is not listed).
    virtual void SelectRoom(TRoomInfo* room) = 0;
    // Switches the module view to its location page (the module's card and its entrances).
    virtual void ShowLocationPage() = 0;
    // Switches the module view to its "Text" page.
    virtual void ShowTextPage() = 0;
    // Shows the game text and its choices, the newest text part in view.
    virtual void ShowGamePage(const TGamePage& page) = 0;

    // Called for a module whose rooms are not loaded yet, its loading already started: returns
    // once the module is Loaded (the window shows its loading window meanwhile).
    virtual void EnsureModuleLoaded(TModuleInfo& module) = 0;

    // The modal items window on this item (empty: its default selection).
    virtual void ShowItemsWindow(const std::string& itemId) = 0;
    // The modal window of the revealed notes with this page.
    virtual void ShowNotesWindow(const std::string& html) = 0;
    // The game is reset: free the master notes window and the spell selection sheet, close the
    // creature windows of the bookmarks menu.
    virtual void CloseGameWindows() = 0;
    // Stores text typed in the master notes window into its note, so that whoever reads the
    // master notes next sees it.
    virtual void StoreMasterNoteText() = 0;
};

} // namespace ovr
