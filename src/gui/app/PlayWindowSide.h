#pragma once
// The play engine's side of the main window: its messages and questions, the module, room and
// page shown on the modules page, the game text, the loading windows, the items and notes
// windows, the master notes and the session buttons of the game text page.
#include "core/play/PlayWindow.h"
#include "gui/modules/LoadingForm.h"
#include "gui/play/MasterNotesWindow.h"
#include "gui/play/SessionDialogs.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ovr {

class TContentLibrary;
class TModulesPage;
class TPlayEngine;

class TPlayWindowSide : public TPlayWindow {
public:
    // `window`: the owner of the boxes and windows; `closeOtherWindows`: closes the game's windows
    // the main window keeps (spell sheet, bookmarked windows).
    TPlayWindowSide(QWidget& window, TModulesPage& modules, TContentLibrary& library,
                    std::function<void()> closeOtherWindows);
    ~TPlayWindowSide() override;

    // The game text page's buttons and choices, the location page's entrances and the room list.
    void Connect();

    TPlayEngine& Engine() { return *Engine_; }
    TSessionDialogs& SessionDialogs() { return SessionDialogs_; }
    const TMasterNotesWindow& MasterNotesWindow() const { return MasterNotesWindow_; }
    void ShowMasterNotes();
    // The session buttons of the game text page: save or load the game through a file dialog.
    void SaveSessionClick();
    void LoadSessionClick();

    // A module's rooms have loaded (main thread): the modules page shows them and every loading
    // window waiting for the module closes.
    void ModuleLoaded(TModuleInfo* module);
    // The innermost loading window still waiting, or null.
    TovrLoadingForm* LoadingForm() const;

    void ShowMessage(const std::string& text, const std::string& caption, TPlayIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    bool OfferReturnFromEnd(const std::string& text, const std::string& caption) override;
    TModuleInfo* SelectedModule() override;
    void SelectModule(TModuleInfo* module, bool firstPage) override;
    void SelectRoom(TRoomInfo* room) override;
    void ShowLocationPage() override;
    void ShowTextPage() override;
    void ShowGamePage(const TGamePage& page) override;
    // Starts the module's loading if needed and shows the loading window until it completes.
    void EnsureModuleLoaded(TModuleInfo& module) override;
    void ShowItemsWindow(const std::string& itemId) override;
    void ShowNotesWindow(const std::string& html) override;
    void CloseGameWindows() override;
    void StoreMasterNoteText() override;

private:
    QWidget& Window;
    TModulesPage& Modules;
    std::function<void()> CloseOtherWindows;
    std::vector<QPointer<TovrLoadingForm>> LoadingForms_; // the waits in progress, outermost first
    // The notes window goes before the play state that holds the notes.
    std::unique_ptr<TPlayEngine> Engine_;
    TSessionDialogs SessionDialogs_;
    TMasterNotesWindow MasterNotesWindow_;
};

} // namespace ovr
