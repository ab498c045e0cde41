#pragma once
// The main window: the top panel of tool buttons and the notebook of seven pages. It assembles the
// parts that do the work (bookmarks menu, link routing, start-up steps, the play engine's side)
// and wires them together; the pages reach it through TPageHost.
#include "core/app/ContentFamilies.h"
#include "gui/app/PlayWindowSide.h"
#include "gui/app/QtMainThreadQueue.h"
#include "gui/app/TopPanel.h"
#include "gui/ui/PageHost.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <string>
#include <vector>

class QFrame;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace ovr {

class TBestiaryPage;
class TBookmarks;
class TContentWatch;
struct TReloadSummary;
class TBookPage;
class TCharactersPage;
class TContentLibrary;
class TDicePage;
class TFightPage;
class TGamePage;
class TLibrarySearch;
class TLinkRouter;
class TLinkWindows;
class TMasterNotesWindow;
class TModuleInfo;
class TModulesPage;
class TPlayEngine;
class TPlayReturn;
class TPlayWindowSide;
class TSearchBox;
class TSearchIndex;
class TSessionDialogs;
class TSpellLevelsPage;
class TSpellSheetForm;
class TStartupLoader;
class TStartupSteps;
class TTurnQueue;
class TViewerWheel;
class TovrLoadingForm;
struct TSearchResult;

class TovrMainForm : public QMainWindow, public TPageHost {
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
    void LogDiceThrow(TDiceLogEntry entry) override;
    void AddToFight(const std::string& creature1251, int count = 0) override;

    int CurrentPage() const;

    // The creature-window entries of the bookmarks menu.
    TBookmarks& Bookmarks() { return *Bookmarks_; }
    void SetBookmarkChecked(QWidget* window, bool checked);
    void RemoveBookmarkWindow(QWidget* window);
    void ShowBookmarkWindow(int index);
    void CloseBookmarkWindows();
    QMenu* BookmarksMenu() const;

    // Module play: the engine and the window's side of it.
    TPlayWindowSide& PlaySide() { return *Play_; }
    TPlayEngine& Engine();
    const TMasterNotesWindow& MasterNotesWindow() const;
    TSessionDialogs& SessionDialogs();
    void ShowMasterNotes();
    void ModuleLoaded(TModuleInfo* module);
    TovrLoadingForm* LoadingForm() const;
    void EnsureModuleLoaded(TModuleInfo& module);

    TBestiaryPage* BestiaryPage() const { return BestiaryPage_; }
    TCharactersPage* CharactersPage() const { return CharactersPage_; }
    TDicePage* DicePage() const { return DicePage_; }
    TBookPage* BookPage() const { return BookPage_; }
    TSpellLevelsPage* SpellLevelsPage() const { return SpellLevelsPage_; }
    TModulesPage* ModulesPage() const { return ModulesPage_; }
    TFightPage* FightPage() const { return FightPage_; }
    TSpellSheetForm* SpellSheet() const;

    // Search: the field of the top panel and the index it searches (filled after start-up).
    TSearchBox* SearchBox() const;
    const TSearchIndex& SearchIndex() const;
    // Opens a result the way a link to it would.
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
    // Watching the content files for changes (made once start-up is done), or null.
    TContentWatch* ContentWatch() const { return Watch_.get(); }
    // Start-up has read and shown everything.
    bool StartupDone() const { return StartupDone_; }
    // Whether start-up is still reading content (it has started and has neither finished nor
    // failed).
    bool StartupRunning() const;

    // The controls of the window.
    TTopPanel* TopPanel = nullptr;    // page buttons, bookmarks, "К игре", search
    QStackedWidget* Pages = nullptr;  // the seven pages
    QTimer* ModuleLogTimer = nullptr; // writes the reports of loaded modules to the log
    // The page button with the given tag (notebook index), or null.
    QToolButton* PageButton(int tag) const;

signals:
    // A content family (TContentFamily) has arrived and its page has been filled.
    void ContentArrived(int family);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Owns the central widget (the panel and the pages): it goes before the library its pages show.
    struct TCentralWidgetDeleter {
        QMainWindow* Window;
        void operator()(QWidget* central) const;
    };
    // Writes the loaded modules' reports and the last line of the log once start-up has stopped.
    struct TFinalLog {
        TContentLibrary* Library = nullptr;
        ~TFinalLog();
    };
    // Leaves a spell sheet still open with the window.
    struct TSpellSheetSlot {
        QPointer<TSpellSheetForm> Window;
        ~TSpellSheetSlot();
    };

    void CreateTopPanel();
    void CreatePages();
    void CreateShortcuts();
    void ConnectPlay();
    void ConnectSearch();
    void ShowPageByTag(int tag);
    void StartupEnded();
    void FinishStartup();
    // Whether the family a link or window needs has arrived; until then it does nothing.
    bool FamilyArrived(TContentFamily family) const;
    // The page's content has arrived: its "Загрузка..." goes.
    void PageArrived(QWidget* page);
    // Content files were read again: the pages and the search show them.
    void ContentReloaded(const TReloadSummary& summary);

    TBestiaryPage* BestiaryPage_ = nullptr;
    TCharactersPage* CharactersPage_ = nullptr;
    TDicePage* DicePage_ = nullptr;
    TBookPage* BookPage_ = nullptr;
    TSpellLevelsPage* SpellLevelsPage_ = nullptr;
    TModulesPage* ModulesPage_ = nullptr;
    TFightPage* FightPage_ = nullptr;
    TPlayReturn* PlayReturn_ = nullptr;
    bool StartupDone_ = false;
    qint64 ContentReadSince_ = 0; // when start-up began to read the content files
    bool StartupRun_ = false;
    bool RestorePage_ = false;
    TTurnQueue* PageRefreshes_ = nullptr; // the pages following content read again
    // What the modules page is to follow when its turn comes.
    struct TModulesChanged {
        std::vector<TModuleInfo*> Modules;
        bool List = false;
        bool Play = false;
    };
    TModulesChanged ModulesChanged_;

    // The parts are destroyed in reverse order of this block, each before what it uses: the
    // search worker first (it reads the library), then start-up (a start-up still reading stops
    // after its current file) and the log's last lines, the listed windows while the bookmarks
    // menu they report to still exists, the card windows, the spell sheet, the play side (master
    // notes before the play state, the play state before the modules), the pages, the library,
    // and last the loading queue the library's loaders post to.
    TInstalledMainThreadQueue LoadingQueue_;
    std::unique_ptr<TContentLibrary> Library_;
    std::unique_ptr<QWidget, TCentralWidgetDeleter> Central_;
    std::unique_ptr<TPlayWindowSide> Play_;
    TSpellSheetSlot SpellSheet_;
    std::unique_ptr<TLinkWindows> LinkWindows_; // links opened in windows of their own
    std::unique_ptr<TBookmarks> Bookmarks_;
    TFinalLog FinalLog_;
    std::unique_ptr<TStartupSteps> StartupSteps_;
    std::unique_ptr<TStartupLoader> Startup_;
    std::unique_ptr<TLinkRouter> Router_;
    std::unique_ptr<TLibrarySearch> Search_;
    std::unique_ptr<TViewerWheel> ViewerWheel_;
    std::unique_ptr<TContentWatch> Watch_; // first to go: it hands content to the pages
};

} // namespace ovr
