#include "gui/app/MainForm.h"

#include "core/app/ContentLibrary.h"
#include "core/app/LibrarySearch.h"
#include "core/app/StartupLoader.h"
#include "core/modules/ModuleInfo.h"
#include "core/play/GameSession.h"
#include "core/play/PlayEngine.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "core/text/TextTools.h"
#include "gui/app/Application.h"
#include "gui/app/Bookmarks.h"
#include "gui/app/ContentWatch.h"
#include "gui/app/LinkRouter.h"
#include "gui/app/LinkWindows.h"
#include "gui/app/PlayReturn.h"
#include "gui/app/PlayWindowSide.h"
#include "gui/app/StartupSteps.h"
#include "gui/app/TopPanel.h"
#include "gui/app/ViewerWheel.h"
#include "gui/app/WindowLayout.h"
#include "gui/book/BookPage.h"
#include "gui/modules/ModulesPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CharactersPage.h"
#include "gui/pages/DicePage.h"
#include "gui/pages/FightPage.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/pages/SpellSheetForm.h"
#include "gui/play/GameTextPage.h"
#include "gui/search/SearchBox.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/LoadingPlaceholder.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/Pictures.h"
#include "gui/ui/QtText.h"
#include "gui/ui/TurnQueue.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace ovr {

namespace {

// The start-up workers yield the processor to the window's thread: it paints and answers first.
constexpr int kStartupWorkerNice = 10;

} // namespace

void TovrMainForm::TCentralWidgetDeleter::operator()(QWidget* central) const {
    if (Window->centralWidget() == central)
        Window->takeCentralWidget();
    delete central;
}

TovrMainForm::TFinalLog::~TFinalLog() {
    if (Library == nullptr)
        return;
    Library->FlushModuleLogs();
    Log("Finalization");
}

TovrMainForm::TSpellSheetSlot::~TSpellSheetSlot() {
    delete Window.data();
}

TovrMainForm::TovrMainForm(QWidget* parent)
    : QMainWindow(parent), Library_(std::make_unique<TContentLibrary>()), Central_(nullptr, {this}) {
    setWindowTitle(QStringLiteral("Ольверно - информация"));
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    FinalLog_.Library = Library_.get();
    CreateTopPanel();
    CreatePages();
    LinkWindows_ = std::make_unique<TLinkWindows>(
        *this, *BestiaryPage_, [this](TContentFamily family) { return FamilyArrived(family); });
    Play_ = std::make_unique<TPlayWindowSide>(*this, *ModulesPage_, *Library_, [this] {
        delete SpellSheet_.Window.data();
        CloseBookmarkWindows();
    });
    Router_ = std::make_unique<TLinkRouter>(
        *this, *this, *Library_,
        TLinkTargets{*BestiaryPage_, *CharactersPage_, *BookPage_, *SpellLevelsPage_, *ModulesPage_}, *Play_,
        [this](TContentFamily family) { return FamilyArrived(family); });
    ConnectPlay();
    Play_->Engine().ShowStartPage(); // the game text page shows its prompt from the start
    ConnectSearch();
    Library_->OnModuleLoaded = [this](TModuleInfo* module) { ModuleLoaded(module); };
    Bookmarks_ = std::make_unique<TBookmarks>(*this, *TopPanel->BookmarksButton);
    connect(Bookmarks_.get(), &TBookmarks::MasterNotesChosen, this,
            GuardedSlot([this] { ShowMasterNotes(); }));
    connect(Bookmarks_.get(), &TBookmarks::SpellSheetChosen, this, GuardedSlot([this] { ShowSpellSheet(); }));
    CreateShortcuts();
    // A creature link's context menu in any page offers to add the creature to the fight.
    THtmlViewer::SetLinkMenuHook([this](QMenu& menu, const QString& link, bool encoded) {
        const QLatin1StringView scheme("creature:");
        if (!link.startsWith(scheme))
            return;
        std::string name = FromQString(link.mid(scheme.size()));
        if (encoded)
            name = HexDecode(name);
        QAction* first = menu.actions().isEmpty() ? nullptr : menu.actions().first();
        QAction* fight = new QAction(QStringLiteral("Добавить в бой..."), &menu);
        fight->setObjectName(QStringLiteral("AddToFightAction"));
        connect(fight, &QAction::triggered, this, GuardedSlot([this, name] { AddToFight(name); }));
        menu.insertAction(first, fight);
    });
    SetPage(kBookPage);
    resize(870, 636);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ModuleLogTimer = new QTimer(this);
    ModuleLogTimer->setInterval(1000);
    connect(ModuleLogTimer, &QTimer::timeout, this, GuardedSlot([this] { Library_->FlushModuleLogs(); }));
    ModuleLogTimer->start();
    ViewerWheel_ = std::make_unique<TViewerWheel>(*this);
    THtmlViewer::SetDiceLogHost(this); // dice links of every page throw into the dice page's log
    TovrApplication::SetExceptionHandler([this](std::exception_ptr error) { ShowException(error); });
}

// What goes is in the order of the members; here the window only stops listening.
TovrMainForm::~TovrMainForm() {
    TopPanel->SearchBox->SetIndex(nullptr);
    if (THtmlViewer::DiceLogHost() == this)
        THtmlViewer::SetDiceLogHost(nullptr);
    THtmlViewer::SetLinkMenuHook({});
    TovrApplication::SetExceptionHandler(nullptr);
    Library_->OnModuleLoaded = nullptr;
}

void TovrMainForm::CreateTopPanel() {
    Central_.reset(new QWidget(this));
    QWidget* central = Central_.get();
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    TopPanel = new TTopPanel(central);
    connect(TopPanel, &TTopPanel::PageChosen, this,
            GuardedSlot([this](int tag) { Pages->setCurrentIndex(tag); }));
    auto* line = new QFrame(central);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Pages = new QStackedWidget(central);
    Pages->setObjectName(QStringLiteral("Pages"));
    column->addWidget(TopPanel);
    column->addWidget(line);
    column->addWidget(Pages, 1);
    setCentralWidget(central);
}

void TovrMainForm::CreatePages() {
    BestiaryPage_ = new TBestiaryPage(*this, Pages);
    CharactersPage_ = new TCharactersPage(*this, Pages);
    DicePage_ = new TDicePage(*this, Pages);
    BookPage_ = new TBookPage(*this, Pages);
    SpellLevelsPage_ = new TSpellLevelsPage(*this, Pages);
    ModulesPage_ = new TModulesPage(*this, Pages);
    FightPage_ = new TFightPage(*this, Pages);
    // No map hint stays open over another page.
    connect(Pages, &QStackedWidget::currentChanged, this,
            GuardedSlot([this] { ModulesPage_->HideMapHint(); }));

    QWidget* const pages[6] = {BestiaryPage_, CharactersPage_,  DicePage_,
                               BookPage_,     SpellLevelsPage_, ModulesPage_};
    const char* const names[6] = {"Beastiary", "Charachters", "Dice", "Book", "Levels", "Modules"};
    for (int index = 0; index < 6; ++index) {
        pages[index]->setObjectName(QString::fromLatin1(names[index]));
        Pages->addWidget(pages[index]);
        new TLoadingPlaceholder(pages[index]); // until start-up hands the page its content
    }
    // The fight is the user's own: it is there before any content arrives.
    FightPage_->setObjectName(QStringLiteral("Fight"));
    Pages->addWidget(FightPage_);
}

void TovrMainForm::CreateShortcuts() {
    TopPanel->AddShortcuts(
        *this, [this](int tag) { ShowPageByTag(tag); }, [this] { Bookmarks_->ButtonPress(); });
    // Printing and zoom reach the page shown even when the keyboard is in its list.
    AddPageKeys(this, [this] { return LargestShownViewer(Pages->currentWidget()); });
}

// --- pages ------------------------------------------------------------------------------------

QToolButton* TovrMainForm::PageButton(int tag) const {
    return TopPanel->PageButton(tag);
}

void TovrMainForm::ShowPageByTag(int tag) {
    Pages->setCurrentIndex(tag);
    if (QToolButton* button = PageButton(tag))
        button->setChecked(true);
}

void TovrMainForm::SetPage(int index) {
    ShowPageByTag(index);
}

void TovrMainForm::ShowBookEntry(const std::string& id) {
    BookPage_->ShowBookEntry(id, true);
}

int TovrMainForm::CurrentPage() const {
    return Pages->currentIndex();
}

// --- bookmarks, secondary windows -------------------------------------------------------------

void TovrMainForm::AddBookmarkWindow(QWidget* window) {
    Bookmarks_->AddWindow(window);
}

void TovrMainForm::LogDiceThrow(TDiceLogEntry entry) {
    DicePage()->AddToLog(std::move(entry));
}

void TovrMainForm::AddToFight(const std::string& creature1251, int count) {
    if (FamilyArrived(TContentFamily::Creatures))
        FightPage_->AddCreatures(creature1251, count);
}

void TovrMainForm::SetBookmarkChecked(QWidget* window, bool checked) {
    Bookmarks_->SetChecked(window, checked);
}

void TovrMainForm::RemoveBookmarkWindow(QWidget* window) {
    Bookmarks_->RemoveWindow(window);
}

void TovrMainForm::ShowBookmarkWindow(int index) {
    Bookmarks_->ShowWindow(index);
}

void TovrMainForm::CloseBookmarkWindows() {
    Bookmarks_->CloseWindows();
}

QMenu* TovrMainForm::BookmarksMenu() const {
    return Bookmarks_->Menu();
}

TSpellSheetForm* TovrMainForm::SpellSheet() const {
    return SpellSheet_.Window.data();
}

void TovrMainForm::ShowSpellSheet() {
    if (!FamilyArrived(TContentFamily::Spells))
        return; // the sheet lists the spells: it opens once they have arrived
    if (SpellSheet_.Window == nullptr) {
        SpellSheet_.Window = new TSpellSheetForm(*this, this);
        SpellSheet_.Window->setWindowFlag(Qt::Window, true);
    }
    SpellSheet_.Window->show();
    SpellSheet_.Window->raise();
    SpellSheet_.Window->activateWindow();
}

// --- play -------------------------------------------------------------------------------------

void TovrMainForm::ConnectPlay() {
    Play_->Connect();
    PlayReturn_ = new TPlayReturn(*this, *Pages, *TopPanel->PlayReturnButton, kModulesPage, [this] {
        SetPage(kModulesPage);
        Play_->ShowTextPage();
    });
    connect(ModulesPage_->TextPage, &TGameTextPage::HotSpotClick, this,
            GuardedSlot([this](const QString& link, bool& handled) {
                const int pageBefore = CurrentPage();
                handled = Play_->Engine().GameTextLinkClicked(FromQString(link)) || RouteLink(link, true);
                PlayReturn_->LinkFollowed(pageBefore);
            }));
}

TPlayEngine& TovrMainForm::Engine() {
    return Play_->Engine();
}

const TMasterNotesWindow& TovrMainForm::MasterNotesWindow() const {
    return Play_->MasterNotesWindow();
}

TSessionDialogs& TovrMainForm::SessionDialogs() {
    return Play_->SessionDialogs();
}

void TovrMainForm::ShowMasterNotes() {
    Play_->ShowMasterNotes();
}

void TovrMainForm::ModuleLoaded(TModuleInfo* module) {
    Search_->IndexModuleRooms(*module);
    Play_->ModuleLoaded(module);
}

TovrLoadingForm* TovrMainForm::LoadingForm() const {
    return Play_->LoadingForm();
}

void TovrMainForm::EnsureModuleLoaded(TModuleInfo& module) {
    Play_->EnsureModuleLoaded(module);
}

// --- links and search -------------------------------------------------------------------------

bool TovrMainForm::RouteLink(const QString& link, bool encoded) {
    return Router_->RouteLink(link, encoded);
}

void TovrMainForm::OpenDocument(const std::string& name1251) {
    Router_->OpenDocument(name1251);
}

void TovrMainForm::OpenSearchResult(const TSearchResult& result) {
    Router_->OpenSearchResult(result);
}

void TovrMainForm::ConnectSearch() {
    // The index tells from its worker thread that it grew; the field hears it on this thread.
    Search_ = std::make_unique<TLibrarySearch>(*Library_, [this] {
        QMetaObject::invokeMethod(this, GuardedSlot([this] { TopPanel->SearchBox->IndexChanged(); }),
                                  Qt::QueuedConnection);
    });
    TopPanel->SearchBox->SetIndex(&Search_->Index());
    connect(TopPanel->SearchBox, &TSearchBox::ResultChosen, this,
            GuardedSlot(this, &TovrMainForm::OpenSearchResult));
    connect(TopPanel->SearchBox, &TSearchBox::AddToFightChosen, this,
            GuardedSlot([this](const TSearchResult& result) { AddToFight(result.Key); }));
}

TSearchBox* TovrMainForm::SearchBox() const {
    return TopPanel->SearchBox;
}

const TSearchIndex& TovrMainForm::SearchIndex() const {
    return Search_->Index();
}

// --- application events -----------------------------------------------------------------------

void TovrMainForm::ShowException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EFileOpenError& fileError) {
        Log(std::string("Exception: ") + fileError.what());
    } catch (const std::exception& other) {
        ShowErrorBox(this, ToQString(other.what()));
    } catch (...) {
        ShowErrorBox(this, QStringLiteral("Неизвестная ошибка"));
    }
}

namespace {

// Start-up ended early or found nothing, so the pages stay empty: one quiet line tells where the content was
// sought.
void ShowNoContentLine(QMainWindow& window) {
    auto* label =
        new QLabel(QStringLiteral("Содержимое не найдено в папке %1").arg(NativePathText(AppDir())));
    label->setObjectName(QStringLiteral("NoContentLabel"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    window.statusBar()->addWidget(label);
    window.statusBar()->show(); // made after the window was shown
    label->show();
}

} // namespace

void TovrMainForm::showEvent(QShowEvent* event) {
    Guarded([&] {
        QMainWindow::showEvent(event);
        if (!StartupRun_)
            RunStartup();
    });
}

void TovrMainForm::resizeEvent(QResizeEvent* event) {
    Guarded([&] {
        QMainWindow::resizeEvent(event);
        ModulesPage_->ClampFirstPage();
        ModulesPage_->ScrollToDownPage();
    });
}

void TovrMainForm::RunStartup() {
    StartupRun_ = true;
    ContentReadSince_ = QDateTime::currentMSecsSinceEpoch();
    Play_->SessionDialogs().StartIn(NativePathText(SavesDir()));
    StartupSteps_ = std::make_unique<TStartupSteps>(
        TStartupPages{*BestiaryPage_, *CharactersPage_, *DicePage_, *BookPage_, *SpellLevelsPage_,
                      *ModulesPage_},
        Play_->Engine(), [this](QWidget* page) { PageArrived(page); },
        [this](TContentFamily family) { emit ContentArrived(static_cast<int>(family)); });
    Startup_ = std::make_unique<TStartupLoader>(*Library_, *StartupSteps_, LoadingQueue_.Queue());
    Startup_->OnDone = [this] { StartupEnded(); };
    Startup_->SetWorkerNice(kStartupWorkerNice);
    try {
        Startup_->Start();
    } catch (...) { // no thread could be started
        Startup_.reset();
        ShowException(std::current_exception());
        ShowNoContentLine(*this);
        Search_->IndexLibrary();
    }
}

bool TovrMainForm::StartupRunning() const {
    return Startup_ != nullptr && !Startup_->Finished() && !Startup_->Failed();
}

bool TovrMainForm::FamilyArrived(TContentFamily family) const {
    return StartupDone_ || (Startup_ != nullptr && Startup_->Arrived(family));
}

void TovrMainForm::PageArrived(QWidget* page) {
    delete page->findChild<TLoadingPlaceholder*>(QString(), Qt::FindDirectChildrenOnly);
}

void TovrMainForm::StartupEnded() {
    if (Startup_->Failed()) {
        // The sequence ends at the failing step; the window stays as far as it got.
        ShowException(Startup_->Error());
        ShowNoContentLine(*this);
        Search_->IndexLibrary();
        return;
    }
    FinishStartup();
}

void TovrMainForm::FinishStartup() {
    BestiaryPage_->ShowPendingCard(); // every page shows its content once start-up is done
    if (Library_->HoldsNothing())
        ShowNoContentLine(*this);
    if (QTreeWidgetItem* selected = BookPage_->ContentsTree->currentItem())
        BookPage_->ContentsTree->scrollToItem(selected);
    // The last run's page, unless the game master has left the book while the content arrived.
    if (const int page = RestorePage_ ? SavedPage(*Pages) : -1; page >= 0 && CurrentPage() == kBookPage)
        SetPage(page);
    StartupDone_ = true;
    Search_->IndexLibrary();
    PageRefreshes_ = new TTurnQueue(this);
    Watch_ = std::make_unique<TContentWatch>(
        *Library_, LoadingQueue_.Queue(), [this](const TReloadSummary& summary) { ContentReloaded(summary); },
        ContentReadSince_, nullptr);
    // The setting is offered in the top panel's context menu.
    TopPanel->setContextMenuPolicy(Qt::ActionsContextMenu);
    TopPanel->addAction(Watch_->Action);
    Watch_->SetWatching(TContentWatch::SettingOn());
}

void TovrMainForm::ContentReloaded(const TReloadSummary& summary) {
    // Each page follows on a turn of the event loop of its own: a shared include read again may
    // change every page, and four large pages filled at once would hold the window.
    enum TPageRefresh {
        kRefreshBestiary,
        kRefreshCharacters,
        kRefreshSpells,
        kRefreshBook,
        kRefreshBookPage,
        kRefreshModules
    };
    if (summary.Creatures || summary.Pages)
        PageRefreshes_->Queue(kRefreshBestiary, [this] { BestiaryPage_->ContentChanged(); });
    if (summary.Characters || summary.Pages)
        PageRefreshes_->Queue(kRefreshCharacters, [this] { CharactersPage_->ContentChanged(); });
    if (summary.Spells || summary.Pages)
        PageRefreshes_->Queue(kRefreshSpells, [this] { SpellLevelsPage_->ContentChanged(); });
    if (summary.Book) {
        PageRefreshes_->Queue(kRefreshBook, [this] {
            BookPage_->StructureChanged();
            BookPage_->PageChanged();
        });
    } else if (summary.Pages) {
        PageRefreshes_->Queue(kRefreshBookPage, [this] { BookPage_->PageChanged(); });
    }
    Search_->Reindex(summary.Creatures, summary.Spells, summary.Characters, summary.Book || summary.Pages);
    // Play goes on over the rooms read again; the page on screen stays until the next move.
    if (summary.Play)
        RebindPlayState(Play_->Engine());
    if (summary.ModuleList || summary.Items || !summary.Modules.empty())
        Search_->ReindexModules(summary.Modules, summary.Items);
    // The modules page gathers what changed until its turn comes.
    for (TModuleInfo* module : summary.Modules)
        if (std::find(ModulesChanged_.Modules.begin(), ModulesChanged_.Modules.end(), module) ==
            ModulesChanged_.Modules.end())
            ModulesChanged_.Modules.push_back(module);
    ModulesChanged_.List |= summary.ModuleList;
    ModulesChanged_.Play |= summary.Play;
    if (summary.ModuleList || summary.Play || !summary.Modules.empty())
        PageRefreshes_->Queue(kRefreshModules, [this] {
            const TModulesChanged changed = std::exchange(ModulesChanged_, {});
            if (changed.List || !changed.Modules.empty())
                ModulesPage_->ContentChanged(changed.Modules, changed.List);
            if (changed.Play)
                ModulesPage_->ShowPlay(Play_->Engine().GameParts, Play_->Engine().CurrentPart);
        });
}

void TovrMainForm::RestoreLayout() {
    RestoreWindowLayout(*this, *Pages);
    RestorePage_ = true;
}

void TovrMainForm::closeEvent(QCloseEvent* event) {
    Guarded([&] {
        QMainWindow::closeEvent(event);
        if (!event->isAccepted())
            return;
        SaveWindowLayout(*this, *Pages);
        // The game in progress goes with the program: it is kept in the autosave file.
        AutoSaveSession(Play_->Engine());
        // The secondary windows go with the main window.
        QApplication::closeAllWindows();
    });
}

} // namespace ovr
