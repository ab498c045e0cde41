#pragma once
// The main window: the top panel of tool buttons, the notebook of six pages, the bookmarks menu
// of secondary windows, link routing between the pages, and the start-up sequence run when the
// window is first shown.
#include "core/app/ContentFamilies.h"
#include "core/play/PlayWindow.h"
#include "gui/modules/LoadingForm.h"
#include "gui/play/MasterNotesWindow.h"
#include "gui/play/SessionDialogs.h"
#include "gui/ui/PageHost.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QFrame;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace ovr {

class TContentLibrary;
class TMainThreadQueue;
class TStartupLoader;
class TBestiaryPage;
class TCharactersPage;
class TDicePage;
class TBookPage;
class TSpellLevelsPage;
class TSpellSheetForm;
class TModulesPage;
class TModuleInfo;
class TPlayEngine;
class TLibrarySearch;
class TLinkWindows;
class TPlayReturn;
class TSearchBox;
class TSearchIndex;
struct TSearchResult;

class TovrMainForm : public QMainWindow, public TPageHost, public TPlayWindow {
    Q_OBJECT
public:
    explicit TovrMainForm(QWidget* parent = nullptr);
    ~TovrMainForm() override;

    // The pages' view of the window.
    QWidget* HostWindow() override { return this; }
    TContentLibrary& Library() override { return *Library_; }
    bool RouteLink(const QString& link, bool encoded) override;
    void OpenDocument(const std::string& name1251) override;
    void SetPage(int index) override;
    void ShowBookEntry(const std::string& id) override;
    void ShowSpellSheet() override;
    void AddBookmarkWindow(QWidget* window) override;

    int CurrentPage() const;

    // The creature-window entries of the bookmarks menu.
    void SetBookmarkChecked(QWidget* window, bool checked);
    void RemoveBookmarkWindow(QWidget* window);
    void RenumberBookmarks();
    void ShowBookmarkWindow(int index);
    void CloseBookmarkWindows();
    void ShowBookmarksMenu();
    QMenu* BookmarksMenu() const { return BookmarksMenu_; }

    void ShowMasterNotes();
    // The session buttons of the game text page: save or load the game through a file dialog.
    void SaveSessionClick();
    void LoadSessionClick();
    TSessionDialogs& SessionDialogs() { return SessionDialogs_; }

    // A module's rooms have loaded (main thread): the modules page shows them and every loading
    // window waiting for the module closes.
    void ModuleLoaded(TModuleInfo* module);
    // The innermost loading window still waiting, or null.
    TovrLoadingForm* LoadingForm() const;

    // Module play: the engine and its view of the window.
    TPlayEngine& Engine() { return *Engine_; }
    const TMasterNotesWindow& MasterNotesWindow() const { return MasterNotesWindow_; }
    void ShowMessage(const std::string& text, const std::string& caption, TPlayIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    bool OfferReturnFromEnd(const std::string& text, const std::string& caption) override;
    TModuleInfo* SelectedModule() override;
    void SelectModule(TModuleInfo* module, bool firstPage) override;
    void SelectRoom(TRoomInfo* room) override;
    void SelectPage(int index) override;
    void ShowTextPage() override;
    void ShowGamePage(const TGamePage& page) override;
    // Starts the module's loading if needed and shows the loading window until it completes.
    void EnsureModuleLoaded(TModuleInfo& module) override;
    void ShowItemsWindow(const std::string& itemId) override;
    void ShowNotesWindow(const std::string& html) override;
    void CloseGameWindows() override;
    void StoreMasterNoteText() override;

    TBestiaryPage* BestiaryPage() const { return BestiaryPage_; }
    TCharactersPage* CharactersPage() const { return CharactersPage_; }
    TDicePage* DicePage() const { return DicePage_; }
    TBookPage* BookPage() const { return BookPage_; }
    TSpellLevelsPage* SpellLevelsPage() const { return SpellLevelsPage_; }
    TModulesPage* ModulesPage() const { return ModulesPage_; }
    TSpellSheetForm* SpellSheet() const;

    // Search: the field of the top panel and the index it searches (filled after start-up).
    TSearchBox* SearchBox() const { return SearchBox_; }
    const TSearchIndex& SearchIndex() const;
    // Opens a result the way a link to it would: creature window, spell, class, book page; a
    // room is entered on the modules page, an item shown in the items window.
    void OpenSearchResult(const TSearchResult& result);

    // The application-wide exception handler: a file-open error goes to the log as
    // "Exception: " + message, anything else to an error box.
    void ShowException(std::exception_ptr error);
    // Starts the start-up sequence now (normally run once when the window is first shown): the
    // content is read on worker threads and each page is filled as its family arrives.
    void RunStartup();
    // Brings back the last run's layout, before the window is shown: size, position and splitters
    // now, the page at the end of start-up. The layout is kept whenever the window closes.
    void RestoreLayout();
    // Start-up has read and shown everything.
    bool StartupDone() const { return StartupDone_; }
    // Whether start-up is still reading content (it has started and has neither finished nor
    // failed).
    bool StartupRunning() const;

    // The controls of the window.
    QFrame* TopPanel = nullptr;              // the top panel
    QStackedWidget* Pages = nullptr;         // the six pages
    QToolButton* BookButton = nullptr;       // "Правила"
    QToolButton* BestiaryButton = nullptr;   // "Существа"
    QToolButton* CharactersButton = nullptr; // "Персонажи"
    QToolButton* SpellsButton = nullptr;     // "Заклинания"
    QToolButton* DiceButton = nullptr;       // "Кубики"
    QToolButton* ModulesButton = nullptr;    // "Модули"
    QToolButton* BookmarksButton = nullptr;  // "Закладки"
    QToolButton* PlayReturnButton = nullptr; // "К игре", shown on a page a game text link opened
    QTimer* ModuleLogTimer = nullptr;        // writes the reports of loaded modules to the log
    // The page button with the given tag (notebook index), or null.
    QToolButton* PageButton(int tag) const;

signals:
    // A content family (TContentFamily) has arrived and its page has been filled.
    void ContentArrived(int family);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class TStartupSteps;

    void CreateTopPanel();
    void CreatePages();
    void CreateShortcuts();
    void CreateBookmarksMenu();
    void ConnectPlay();
    void ConnectSearch();
    void OpenSearchRoom(const TSearchResult& result);
    void OpenSearchItem(const TSearchResult& result);
    void PageButtonClick(int tag);
    void ShowPageByTag(int tag);
    void MenuCommand(int id);
    void BookmarksButtonPress();
    void ReleaseBookmarksButton();
    bool WheelOverViewer(QObject* receiver, QEvent* event);
    void StartupEnded();
    void FinishStartup();
    // Whether the family a link or window needs has arrived; until then it does nothing.
    bool FamilyArrived(TContentFamily family) const;
    // The page's content has arrived: its "Загрузка..." goes.
    void PageArrived(QWidget* page);
    void FormDestroy();

    std::unique_ptr<TContentLibrary> Library_;
    std::unique_ptr<TStartupSteps> StartupSteps_;
    std::unique_ptr<TStartupLoader> Startup_;
    std::shared_ptr<TMainThreadQueue> LoadingQueue_;
    TBestiaryPage* BestiaryPage_ = nullptr;
    TCharactersPage* CharactersPage_ = nullptr;
    TDicePage* DicePage_ = nullptr;
    TBookPage* BookPage_ = nullptr;
    TSpellLevelsPage* SpellLevelsPage_ = nullptr;
    TModulesPage* ModulesPage_ = nullptr;
    std::vector<QPointer<TovrLoadingForm>> LoadingForms_; // the waits in progress, outermost first
    std::unique_ptr<TPlayEngine> Engine_;
    TSessionDialogs SessionDialogs_;
    TMasterNotesWindow MasterNotesWindow_;
    QPointer<TSpellSheetForm> SpellSheet_;
    TSearchBox* SearchBox_ = nullptr;
    std::unique_ptr<TLibrarySearch> Search_;    // reads the library on its worker: goes before it
    std::unique_ptr<TLinkWindows> LinkWindows_; // links opened in windows of their own
    TPlayReturn* PlayReturn_ = nullptr;
    QButtonGroup* PageButtons_ = nullptr;
    QMenu* BookmarksMenu_ = nullptr;
    bool BookmarksMenuOpen_ = false;
    bool MenuJustClosed_ = false;
    bool StartupDone_ = false;
    bool StartupRun_ = false;
    bool RestorePage_ = false;
    bool Destroyed_ = false;
};

} // namespace ovr
