#include "gui/app/MainForm.h"

#include "core/app/ContentLibrary.h"
#include "core/app/LibrarySearch.h"
#include "core/app/StartupLoader.h"
#include "core/content/GameInfo.h"
#include "core/text/FileAccess.h"
#include "core/text/FolderListings.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "core/text/TextTools.h"
#include "gui/app/Application.h"
#include "gui/app/LinkWindows.h"
#include "gui/app/MessageBoxes.h"
#include "gui/app/PlayReturn.h"
#include "gui/app/QtMainThreadQueue.h"
#include "gui/app/WindowLayout.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/LoadingPlaceholder.h"
#include "gui/ui/Pictures.h"
#include "gui/ui/QtText.h"
#include "gui/ui/SecondaryWindows.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/play/GameSession.h"
#include "core/play/PlayEngine.h"
#include "core/search/SearchSources.h"
#include "gui/book/BookPage.h"
#include "gui/modules/ItemsForm.h"
#include "gui/modules/LoadingForm.h"
#include "gui/modules/ModulesPage.h"
#include "gui/pages/BestiaryPage.h"
#include "gui/pages/CharactersPage.h"
#include "gui/pages/DicePage.h"
#include "gui/pages/PagePanels.h"
#include "gui/pages/SpellLevelsPage.h"
#include "gui/pages/SpellSheetForm.h"
#include "gui/play/GameTextPage.h"
#include "gui/play/NotesForm.h"
#include "gui/search/SearchBox.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace ovr {

namespace {

// The start-up workers yield the processor to the window's thread: it paints and answers first.
constexpr int kStartupWorkerNice = 10;
constexpr int kMasterNotesCommand = 1000;
constexpr int kSpellSheetCommand = 1001;
constexpr int kFirstWindowCommand = 2000;
constexpr int kFixedBookmarks = 2; // entries before the creature windows
const char* const kWindowProperty = "ovrBookmarkWindow";

struct TPageButtonInfo {
    QToolButton* TovrMainForm::*Member;
    const char* Caption;
    const char* Hint;
    int Tag;
    TToolPicture Picture;
};

// Left to right on the top panel; Alt+1 ... Alt+6 follow the same order.
const TPageButtonInfo kPageButtons[] = {
    {&TovrMainForm::BookButton, "Правила", "Книга правил Ольверно", kBookPage, TToolPicture::Book},
    {&TovrMainForm::BestiaryButton, "Существа", "Существа и обитатели Ольверно", kBestiaryPage,
     TToolPicture::Creatures},
    {&TovrMainForm::CharactersButton, "Персонажи", "Описания персонажей", kCharactersPage,
     TToolPicture::Characters},
    {&TovrMainForm::SpellsButton, "Заклинания", "Список заклинаний", kSpellLevelsPage, TToolPicture::Spells},
    {&TovrMainForm::DiceButton, "Кубики", "Выбрасывание кубиков", kDicePage, TToolPicture::Dice},
    {&TovrMainForm::ModulesButton, "Модули", "Игровые модули", kModulesPage, TToolPicture::Modules},
};

constexpr int kToolButtonWidth = 69;
constexpr int kToolButtonHeight = 53;

// The font of the tool buttons: the window's font, made smaller until every caption fits.
QFont ToolButtonFont(const QFont& base) {
    QFont font = base;
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(9);
    const int room = kToolButtonWidth - 8;
    while (font.pointSizeF() > 6.5) {
        const QFontMetrics metrics(font);
        bool fits = true;
        for (const TPageButtonInfo& info : kPageButtons)
            fits = fits && metrics.horizontalAdvance(QString::fromUtf8(info.Caption)) <= room;
        if (fits)
            break;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    return font;
}

QToolButton* MakeToolButton(QWidget* parent, const char* caption, const char* hint, TToolPicture picture) {
    auto* button = new QToolButton(parent);
    button->setFont(ToolButtonFont(parent->font()));
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(hint));
    button->setIcon(ToolButtonPicture(picture));
    button->setIconSize(QSize(30, 30));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setFixedSize(kToolButtonWidth, kToolButtonHeight);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* WindowOfEntry(const QAction* action) {
    return reinterpret_cast<QWidget*>(action->property(kWindowProperty).value<quintptr>());
}

// The first HTML viewer, searching from `control` down through its visible children in child
// order, whose bounds contain `point` (in the control's coordinates).
THtmlViewer* FindViewerAt(QWidget* control, const QPoint& point) {
    if (!QRect(QPoint(0, 0), control->size()).contains(point))
        return nullptr;
    if (auto* viewer = qobject_cast<THtmlViewer*>(control))
        return viewer;
    for (QObject* object : control->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || !child->isVisible() || child->isWindow())
            continue;
        if (THtmlViewer* found = FindViewerAt(child, point - child->pos()))
            return found;
    }
    return nullptr;
}

// The scroll area whose content the viewer sits directly in, or null.
QScrollArea* ScrollBoxOf(QWidget* viewer) {
    QWidget* parent = viewer->parentWidget();
    if (parent == nullptr || parent->parentWidget() == nullptr)
        return nullptr;
    auto* area = qobject_cast<QScrollArea*>(parent->parentWidget()->parentWidget());
    if (area != nullptr && area->widget() == parent)
        return area;
    return nullptr;
}

} // namespace

// The start-up steps at which the pages show what has arrived.
class TovrMainForm::TStartupSteps : public TStartupObserver {
public:
    explicit TStartupSteps(TovrMainForm& form) : Form(form) {}

    // On the worker: the bestiary's order and row texts, and the listing of the creatures folder
    // that the cards' pictures are looked up in (a missing picture reads the whole folder).
    void CreaturesRead(const std::vector<TCreatureInfo*>& creatures) override {
        PreparedBestiary = TBestiaryNames::Build(creatures);
        WarmFolderListing(NativePath(CreaturesDir()));
    }
    void CreaturesLoaded() override {
        Form.BestiaryPage_->OnContentLoaded(std::move(PreparedBestiary));
        Form.PageArrived(Form.BestiaryPage_);
        emit Form.ContentArrived(static_cast<int>(TContentFamily::Creatures));
    }
    void CharactersLoaded() override {
        Form.CharactersPage_->OnContentLoaded();
        Form.PageArrived(Form.CharactersPage_);
        emit Form.ContentArrived(static_cast<int>(TContentFamily::Characters));
    }
    void BookLoaded() override {
        Form.BookPage_->OnContentLoaded();
        Form.PageArrived(Form.BookPage_);
        emit Form.ContentArrived(static_cast<int>(TContentFamily::Book));
    }
    void DiceStep() override {
        Form.DicePage_->OnContentLoaded();
        Form.PageArrived(Form.DicePage_);
    }
    void SpellsLoaded() override {
        Form.SpellLevelsPage_->OnContentLoaded();
        Form.PageArrived(Form.SpellLevelsPage_);
        emit Form.ContentArrived(static_cast<int>(TContentFamily::Spells));
    }
    // The first module stands selected at start and its rooms start loading in the background;
    // its reports reach the log once they have loaded.
    void ModulesLoaded() override {
        Form.ModulesPage_->OnContentLoaded();
        Form.PageArrived(Form.ModulesPage_);
        // The saves folder is known now: the start page offers the last game when there is one.
        if (Form.Engine_->GameParts.empty())
            Form.Engine_->ShowStartPage();
        emit Form.ContentArrived(static_cast<int>(TContentFamily::Modules));
    }

private:
    TovrMainForm& Form;
    TBestiaryNames PreparedBestiary;
};

TovrMainForm::TovrMainForm(QWidget* parent)
    : QMainWindow(parent), Library_(std::make_unique<TContentLibrary>()) {
    setWindowTitle(QStringLiteral("Ольверно - информация"));
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    CreateTopPanel();
    CreatePages();
    LinkWindows_ = std::make_unique<TLinkWindows>(
        *this, *BestiaryPage_, [this](TContentFamily family) { return FamilyArrived(family); });
    Engine_ = std::make_unique<TPlayEngine>(Library_->Modules, *this);
    ConnectPlay();
    Engine_->ShowStartPage(); // the game text page shows its prompt from the start
    ConnectSearch();
    CreateShortcuts();
    CreateBookmarksMenu();
    SetPage(kBookPage);
    resize(870, 636);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ModuleLogTimer = new QTimer(this);
    ModuleLogTimer->setInterval(1000);
    connect(ModuleLogTimer, &QTimer::timeout, this, GuardedSlot([this] { Library_->FlushModuleLogs(); }));
    ModuleLogTimer->start();
    // Modules loaded in the background hand their rooms over through the event loop.
    LoadingQueue_ = std::make_shared<TQtMainThreadQueue>();
    SetMainThreadQueue(LoadingQueue_);
    qApp->installEventFilter(this);
    TovrApplication::SetExceptionHandler([this](std::exception_ptr error) { ShowException(error); });
}

TovrMainForm::~TovrMainForm() {
    // The index's worker reads the records: it stops first.
    SearchBox_->SetIndex(nullptr);
    Search_.reset();
    TovrApplication::SetExceptionHandler(nullptr);
    if (QCoreApplication* application = QCoreApplication::instance()) // a window may outlive it
        application->removeEventFilter(this);
    FormDestroy();
    // The windows go before the records they show: first the creature windows, while the menu
    // their destruction reports to still exists, then the spell sheet and the pages.
    BookmarksMenu_->disconnect(this);
    CloseBookmarkWindows();
    LinkWindows_.reset();
    delete SpellSheet_.data();
    // The master notes window goes before the notes, the play state before the modules.
    MasterNotesWindow_.Close();
    Engine_.reset();
    Library_->OnModuleLoaded = nullptr;
    delete takeCentralWidget();
    Library_.reset();
    if (MainThreadQueue() == LoadingQueue_)
        SetMainThreadQueue(nullptr);
}

void TovrMainForm::CreateTopPanel() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    TopPanel = new QFrame(central);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setFixedHeight(kToolButtonHeight);
    TopPanel->setFrameShape(QFrame::NoFrame);
    TopPanel->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(TopPanel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    PageButtons_ = new QButtonGroup(this);
    PageButtons_->setExclusive(true);
    for (const TPageButtonInfo& info : kPageButtons) {
        QToolButton* button = MakeToolButton(TopPanel, info.Caption, info.Hint, info.Picture);
        this->*info.Member = button;
        PageButtons_->addButton(button, info.Tag);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this,
                GuardedSlot([this, tag = info.Tag] { PageButtonClick(tag); }));
    }
    auto* separator = new QFrame(TopPanel);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setFixedWidth(8);
    row->addWidget(separator);
    BookmarksButton = MakeToolButton(TopPanel, "Закладки", "Закладки", TToolPicture::Bookmarks);
    row->addWidget(BookmarksButton);
    PlayReturnButton =
        MakeToolButton(TopPanel, "К игре", "Вернуться к тексту игры (Alt+Left)", TToolPicture::Modules);
    PlayReturnButton->setObjectName(QStringLiteral("PlayReturnButton"));
    row->addWidget(PlayReturnButton);
    row->addStretch(1);
    SearchBox_ = new TSearchBox(TopPanel);
    row->addWidget(SearchBox_);
    // The bookmarks button opens its menu on the press and does not itself take the press: the
    // menu holds the mouse until it closes and the button stays checked while it is open.
    BookmarksButton->installEventFilter(this);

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
    Library_->OnModuleLoaded = [this](TModuleInfo* module) { ModuleLoaded(module); };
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
}

void TovrMainForm::CreateShortcuts() {
    for (int position = 0; position < 6; ++position) {
        const QKeySequence keys(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + position));
        AddWindowShortcut(this, keys, [this, tag = kPageButtons[position].Tag] { ShowPageByTag(tag); });
        QToolButton* button = this->*kPageButtons[position].Member;
        button->setToolTip(HintWithKeys(button->toolTip(), keys));
    }
    const QKeySequence bookmarks(Qt::ALT | Qt::Key_7);
    AddWindowShortcut(this, bookmarks, [this] { BookmarksButtonPress(); });
    BookmarksButton->setToolTip(HintWithKeys(BookmarksButton->toolTip(), bookmarks));
    // Printing and zoom reach the page shown even when the keyboard is in its list.
    AddPageKeys(this, [this] { return LargestShownViewer(Pages->currentWidget()); });
}

void TovrMainForm::CreateBookmarksMenu() {
    BookmarksMenu_ = new QMenu(this);
    BookmarksMenu_->setObjectName(QStringLiteral("BookmarksMenu"));
    BookmarksMenu_->addAction(QStringLiteral("Заметки ведущего"))->setData(kMasterNotesCommand);
    BookmarksMenu_->addAction(QStringLiteral("Подбор заклинаний"))->setData(kSpellSheetCommand);
    connect(BookmarksMenu_, &QMenu::triggered, this,
            GuardedSlot([this](QAction* action) { MenuCommand(action->data().toInt()); }));
    connect(BookmarksMenu_, &QMenu::aboutToHide, this, GuardedSlot([this] {
                if (BookmarksMenuOpen_)
                    ReleaseBookmarksButton();
            }));
}

// --- pages ------------------------------------------------------------------------------------

QToolButton* TovrMainForm::PageButton(int tag) const {
    return qobject_cast<QToolButton*>(PageButtons_->button(tag));
}

void TovrMainForm::PageButtonClick(int tag) {
    Pages->setCurrentIndex(tag);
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

// --- bookmarks --------------------------------------------------------------------------------

void TovrMainForm::BookmarksButtonPress() {
    // The press that closes the open menu only closes it, as a click outside any menu does.
    if (BookmarksMenu_->isVisible() || MenuJustClosed_) {
        BookmarksMenu_->hide();
        return;
    }
    // The menu opens once the press has been handled.
    QMetaObject::invokeMethod(this, GuardedSlot([this] { ShowBookmarksMenu(); }), Qt::QueuedConnection);
}

void TovrMainForm::ShowBookmarksMenu() {
    const QRect button(BookmarksButton->mapToGlobal(QPoint(0, 0)), BookmarksButton->size());
    BookmarksMenuOpen_ = true;
    BookmarksButton->setChecked(true);
    const QSize menuSize = BookmarksMenu_->sizeHint();
    QPoint where = button.bottomLeft() + QPoint(0, 1);
    if (const QScreen* screen = BookmarksButton->screen()) {
        const QRect area = screen->availableGeometry();
        if (where.y() + menuSize.height() > area.bottom() && button.top() - menuSize.height() >= area.top())
            where.setY(button.top() - menuSize.height());
        if (where.x() + menuSize.width() > area.right())
            where.setX(std::max(area.left(), area.right() - menuSize.width()));
    }
    BookmarksMenu_->popup(where);
}

void TovrMainForm::ReleaseBookmarksButton() {
    // A click on the button closes the menu first and then reaches the button: it must not
    // open the menu again.
    MenuJustClosed_ = true;
    QTimer::singleShot(0, this, GuardedSlot([this] { MenuJustClosed_ = false; }));
    BookmarksMenuOpen_ = false;
    BookmarksButton->setChecked(false);
}

void TovrMainForm::AddBookmarkWindow(QWidget* window) {
    if (window == nullptr)
        return;
    QAction* entry = BookmarksMenu_->addAction(window->windowTitle());
    entry->setCheckable(true);
    entry->setChecked(true);
    entry->setProperty(kWindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(window)));
    // Showing and hiding reach the entry through the application-wide filter (eventFilter).
    connect(window, &QObject::destroyed, this, GuardedSlot([this, window] { RemoveBookmarkWindow(window); }));
    RenumberBookmarks();
}

void TovrMainForm::SetBookmarkChecked(QWidget* window, bool checked) {
    const QList<QAction*> entries = BookmarksMenu_->actions();
    for (qsizetype position = kFixedBookmarks; position < entries.size(); ++position) {
        if (WindowOfEntry(entries[position]) == window) {
            entries[position]->setChecked(checked);
            return;
        }
    }
}

void TovrMainForm::RemoveBookmarkWindow(QWidget* window) {
    const QList<QAction*> entries = BookmarksMenu_->actions();
    for (qsizetype position = kFixedBookmarks; position < entries.size(); ++position) {
        if (WindowOfEntry(entries[position]) == window) {
            BookmarksMenu_->removeAction(entries[position]);
            delete entries[position];
            RenumberBookmarks();
            return;
        }
    }
}

void TovrMainForm::RenumberBookmarks() {
    const QList<QAction*> entries = BookmarksMenu_->actions();
    for (qsizetype position = kFixedBookmarks; position < entries.size(); ++position)
        entries[position]->setData(static_cast<int>(position) + kFirstWindowCommand - kFixedBookmarks);
}

void TovrMainForm::ShowBookmarkWindow(int index) {
    const QList<QAction*> entries = BookmarksMenu_->actions();
    const qsizetype position = index + kFixedBookmarks;
    if (index < 0 || position >= entries.size())
        return;
    QWidget* window = WindowOfEntry(entries[position]);
    ShowInFront(window);
    // Choosing a checked entry unchecks it, though the window stays open.
    entries[position]->setChecked(window->isVisible());
}

void TovrMainForm::CloseBookmarkWindows() {
    while (BookmarksMenu_->actions().size() > kFixedBookmarks) {
        QAction* entry = BookmarksMenu_->actions().at(kFixedBookmarks);
        QWidget* window = WindowOfEntry(entry);
        disconnect(window, &QObject::destroyed, this, nullptr);
        BookmarksMenu_->removeAction(entry);
        delete entry;
        delete window;
    }
}

TSpellSheetForm* TovrMainForm::SpellSheet() const {
    return SpellSheet_.data();
}

void TovrMainForm::ShowSpellSheet() {
    if (!FamilyArrived(TContentFamily::Spells))
        return; // the sheet lists the spells: it opens once they have arrived
    if (SpellSheet_ == nullptr) {
        SpellSheet_ = new TSpellSheetForm(*this, this);
        SpellSheet_->setWindowFlag(Qt::Window, true);
    }
    SpellSheet_->show();
    SpellSheet_->raise();
    SpellSheet_->activateWindow();
}

void TovrMainForm::ShowMasterNotes() {
    MasterNotesWindow_.Show(this, Engine_->MasterNotes);
}

// --- modules ----------------------------------------------------------------------------------

void TovrMainForm::ModuleLoaded(TModuleInfo* module) {
    Search_->IndexModuleRooms(*module);
    ModulesPage_->ModuleLoaded(module);
    // A wait may have begun inside another one: each window waiting for the module closes.
    const std::vector<QPointer<TovrLoadingForm>> waiting = LoadingForms_;
    for (const QPointer<TovrLoadingForm>& form : waiting)
        if (form != nullptr)
            form->ModuleLoaded(module);
}

TovrLoadingForm* TovrMainForm::LoadingForm() const {
    for (auto form = LoadingForms_.rbegin(); form != LoadingForms_.rend(); ++form)
        if (*form != nullptr && (*form)->isVisible())
            return *form;
    return nullptr;
}

void TovrMainForm::SaveSessionClick() {
    SessionDialogs_.SaveSession(this, *Engine_);
}

void TovrMainForm::LoadSessionClick() {
    SessionDialogs_.LoadSession(this, *Engine_);
}

void TovrMainForm::ConnectPlay() {
    TGameTextPage* text = ModulesPage_->TextPage;
    TPlayEngine* engine = Engine_.get();
    connect(text->SpeedButton30, &QToolButton::clicked, this, GuardedSlot([this] { SaveSessionClick(); }));
    connect(text->SpeedButton31, &QToolButton::clicked, this, GuardedSlot([this] { LoadSessionClick(); }));
    connect(text->SpeedButton23, &QToolButton::clicked, this, GuardedSlot([engine] { engine->Back(); }));
    connect(text->SpeedButton24, &QToolButton::clicked, this, GuardedSlot([engine] { engine->Forward(); }));
    connect(text->SpeedButton25, &QToolButton::clicked, this,
            GuardedSlot([engine] { engine->AskAndResetGame(); }));
    connect(text->SpeedButton26, &QToolButton::clicked, this,
            GuardedSlot([engine] { engine->ShowGameNotes(); }));
    connect(text->SpeedButton29, &QToolButton::clicked, this,
            GuardedSlot([engine] { engine->ShowItemDescriptions({}); }));
    connect(text->SpeedButton34, &QToolButton::clicked, this, GuardedSlot([this] { ShowMasterNotes(); }));
    PlayReturn_ = new TPlayReturn(*this, *Pages, *PlayReturnButton, kModulesPage, [this] {
        SetPage(kModulesPage);
        ShowTextPage();
    });
    connect(text, &TGameTextPage::HotSpotClick, this, GuardedSlot([this](const QString& link, bool& handled) {
                const int pageBefore = CurrentPage();
                handled = Engine_->GameTextLinkClicked(FromQString(link)) || RouteLink(link, true);
                PlayReturn_->LinkFollowed(pageBefore);
            }));
    connect(ModulesPage_, &TModulesPage::RoomDoubleClicked, this,
            GuardedSlot([engine](TRoomInfo* room) { engine->EnterListedRoom(room); }));
    // A chosen choice or entrance moves play on once the click that chose it has been handled.
    connect(text, &TGameTextPage::ChoiceChosen, this,
            GuardedSlot([engine](int tag) { engine->RunSpecialTarget(tag); }), Qt::QueuedConnection);
    connect(ModulesPage_, &TModulesPage::EntranceChosen, this,
            GuardedSlot([engine](int tag) { engine->EnterEntrance(tag); }), Qt::QueuedConnection);
}

// --- the play engine's window ------------------------------------------------------------------

void TovrMainForm::ShowMessage(const std::string& text, const std::string& caption, TPlayIcon icon) {
    TMessageBoxRequest request;
    request.Parent = this;
    request.Text = ToQString(text);
    request.Caption = ToQString(caption);
    switch (icon) {
    case TPlayIcon::Error:
        request.Icon = TMessageIcon::Error;
        break;
    case TPlayIcon::Information:
        request.Icon = TMessageIcon::Information;
        break;
    case TPlayIcon::Warning:
        request.Icon = TMessageIcon::Warning;
        break;
    case TPlayIcon::Question:
        request.Icon = TMessageIcon::Question;
        break;
    }
    ShowMessageBox(request);
}

bool TovrMainForm::AskYesNo(const std::string& text, const std::string& caption) {
    return ovr::AskYesNo(this, ToQString(text), ToQString(caption));
}

bool TovrMainForm::OfferReturnFromEnd(const std::string& text, const std::string& caption) {
    TMessageBoxRequest request;
    request.Parent = this;
    request.Text = ToQString(text);
    request.Caption = ToQString(caption);
    request.OtherButton = QStringLiteral("Вернуться на шаг назад");
    return ShowMessageBox(request);
}

TModuleInfo* TovrMainForm::SelectedModule() {
    return ModulesPage_->SelectedModule();
}

void TovrMainForm::SelectModule(TModuleInfo* module, bool firstPage) {
    ModulesPage_->SelectModule(module);
    ModulesPage_->ShowSelectedModule(firstPage);
}

void TovrMainForm::SelectRoom(TRoomInfo* room) {
    ModulesPage_->SelectRoom(room);
}

void TovrMainForm::SelectPage(int index) {
    ModulesPage_->SelectPage(index);
}

void TovrMainForm::ShowTextPage() {
    ModulesPage_->SelectPage(kTextViewPage);
}

void TovrMainForm::ShowGamePage(const TGamePage& page) {
    ModulesPage_->TextPage->ShowGamePage(page);
    ModulesPage_->TextPage->SpeedButton23->setEnabled(Engine_->CanGoBack());
    ModulesPage_->TextPage->SpeedButton24->setEnabled(Engine_->CanGoForward());
}

void TovrMainForm::EnsureModuleLoaded(TModuleInfo& module) {
    if (module.Loaded)
        return;
    module.StartLoading();
    // The completion arrives through the event loop, so it cannot pass before the window waits.
    // The window cannot be closed: the move waiting for the rooms is made once they are there.
    QPointer<TovrLoadingForm> form = new TovrLoadingForm(&module, this);
    LoadingForms_.push_back(form);
    form->exec();
    std::erase(LoadingForms_, form);
}

void TovrMainForm::ShowItemsWindow(const std::string& itemId) {
    TovrItemsForm form(itemId, this);
    form.exec();
}

void TovrMainForm::ShowNotesWindow(const std::string& html) {
    ShowGameNotesPage(this, html);
}

void TovrMainForm::CloseGameWindows() {
    MasterNotesWindow_.Close();
    delete SpellSheet_.data();
    CloseBookmarkWindows();
}

void TovrMainForm::StoreMasterNoteText() {
    MasterNotesWindow_.StoreText();
}

void TovrMainForm::MenuCommand(int id) {
    if (id == kMasterNotesCommand)
        ShowMasterNotes();
    else if (id == kSpellSheetCommand)
        ShowSpellSheet();
    else if (id >= kFirstWindowCommand)
        ShowBookmarkWindow(id - kFirstWindowCommand);
}

// --- search -----------------------------------------------------------------------------------

void TovrMainForm::ConnectSearch() {
    // The index tells from its worker thread that it grew; the field hears it on this thread.
    Search_ = std::make_unique<TLibrarySearch>(*Library_, [this] {
        QMetaObject::invokeMethod(this, GuardedSlot([this] { SearchBox_->IndexChanged(); }),
                                  Qt::QueuedConnection);
    });
    SearchBox_->SetIndex(&Search_->Index());
    connect(SearchBox_, &TSearchBox::ResultChosen, this, GuardedSlot(this, &TovrMainForm::OpenSearchResult));
}

const TSearchIndex& TovrMainForm::SearchIndex() const {
    return Search_->Index();
}

void TovrMainForm::OpenSearchResult(const TSearchResult& result) {
    const std::string link = SearchResultLink(result.Kind, result.Key);
    // The category filter of the bestiary may hide what search found.
    if (result.Kind == TSearchKind::Creature && FamilyArrived(TContentFamily::Creatures))
        BestiaryPage_->ShowFoundCreature(result.Key);
    else if (!link.empty())
        RouteLink(ToQString(link), true);
    else if (result.Kind == TSearchKind::Room)
        OpenSearchRoom(result);
    else if (result.Kind == TSearchKind::Item)
        OpenSearchItem(result);
}

// As a go link to the room does: the module selected, the room entered on the game text page.
void TovrMainForm::OpenSearchRoom(const TSearchResult& result) {
    TModuleInfo* module = FindModuleByIdent(Library_->Modules, result.Module);
    TRoomInfo* room = module != nullptr ? module->FindRoom(result.Key) : nullptr;
    if (room == nullptr)
        return;
    SetPage(kModulesPage);
    if (ModulesPage_->SelectedModule() != module) {
        SelectModule(module, false);
        SelectPage(kInfoViewPage);
    }
    SelectRoom(room);
    const TGamePart* shown = Engine_->LastShownPart();
    Engine_->PushGamePart(module, room, shown == nullptr || shown->Room != room, nullptr);
}

// An item met in play opens as its link does; one not met yet is shown without becoming met.
void TovrMainForm::OpenSearchItem(const TSearchResult& result) {
    const int index = IndexOfItemFile(result.Key);
    TItemInfo* item = ItemByIndex(index);
    if (item == nullptr)
        return;
    std::string id;
    bool described = false;
    {
        const auto lock = LockItems();
        id = item->Id;
        described = item->Described;
    }
    if (described) {
        Engine_->ShowItemDescriptions(id);
        return;
    }
    std::unique_ptr<TItemInfo> apart = ReadItemApart(index);
    if (apart == nullptr)
        return;
    const std::string apartId = apart->Id;
    TovrItemsForm form(apartId, this, std::move(apart));
    form.exec();
}

// --- links ------------------------------------------------------------------------------------

bool TovrMainForm::RouteLink(const QString& link, bool encoded) {
    enum class TScheme { Creature, Page, Spell, Character, Document };
    static const struct {
        QLatin1StringView Prefix;
        TScheme Scheme;
    } kSchemes[] = {
        {QLatin1StringView("creature:"), TScheme::Creature}, {QLatin1StringView("page:"), TScheme::Page},
        {QLatin1StringView("spell:"), TScheme::Spell},       {QLatin1StringView("char:"), TScheme::Character},
        {QLatin1StringView("doc:"), TScheme::Document},
    };
    // The content each scheme's target lives in (documents are plain files, opened on demand).
    static const std::optional<TContentFamily> kSchemeFamilies[] = {
        TContentFamily::Creatures, TContentFamily::Book, TContentFamily::Spells, TContentFamily::Characters,
        std::nullopt};
    for (const auto& scheme : kSchemes) {
        if (!link.startsWith(scheme.Prefix, Qt::CaseSensitive))
            continue;
        const auto& family = kSchemeFamilies[static_cast<int>(scheme.Scheme)];
        if (family && !FamilyArrived(*family))
            return true; // clicked before its content arrived: nothing to show yet
        std::string argument = FromQString(link.mid(scheme.Prefix.size()));
        if (encoded)
            argument = HexDecode(argument);
        switch (scheme.Scheme) {
        case TScheme::Creature:
            BestiaryPage_->ShowCreature(argument);
            break;
        case TScheme::Page:
            BookPage_->ShowBookEntry(argument, true);
            break;
        case TScheme::Spell:
            SpellLevelsPage_->ShowSpell(argument);
            break;
        case TScheme::Character:
            CharactersPage_->ShowCharacter(argument);
            break;
        case TScheme::Document:
            OpenDocument(argument);
            break;
        }
        return true;
    }
    return false;
}

void TovrMainForm::OpenDocument(const std::string& name1251) {
    std::string path = ResolvePath(DocumentsDir(), name1251);
    // Generated book pages link a document by its full path, which here starts with the
    // separator instead of a drive part: such a path of an existing file is taken as it is.
    if (!name1251.empty() && IsPathSeparator(name1251.front()) && !FileExists(path) && FileExists(name1251))
        path = name1251;
    const std::string nativePath = NativePath(path);
    const QString native = QFile::decodeName(QByteArray(nativePath.data(), qsizetype(nativePath.size())));
    // A file that is not there cannot be opened, whatever the desktop would answer.
    if (!FileExists(path)) {
        ShowErrorBox(this, QStringLiteral("Не найден документ: ") + ToQString(DisplayPath(path)));
        Log("Not found document link: " + DisplayPath(path));
        return;
    }
    // The file is there, but it is no document of a kind the desktop is handed (a program, a
    // script), or the desktop has no program for it (or refused to start one).
    if (!IsOpenableDocument(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(native))) {
        ShowErrorBox(this, QStringLiteral("Не удалось открыть документ: ") + ToQString(DisplayPath(path)));
        Log("Can't open document: " + DisplayPath(path));
    }
}

// --- application events --------------------------------------------------------------------------

bool TovrMainForm::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        if (watched == BookmarksButton &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            BookmarksButtonPress();
            return true;
        }
        if (event->type() == QEvent::Wheel)
            return WheelOverViewer(watched, event);
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window != this)
                SetBookmarkChecked(window, event->type() == QEvent::Show);
        }
        return false;
    });
}

bool TovrMainForm::WheelOverViewer(QObject* receiver, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr || widget->window() != this)
        return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint point = mapFromGlobal(wheel->globalPosition().toPoint());
    THtmlViewer* viewer = FindViewerAt(this, point);
    QScrollArea* box = viewer != nullptr ? ScrollBoxOf(viewer) : nullptr;
    if (box == nullptr)
        return false;
    QScrollBar* bar = box->verticalScrollBar();
    bar->setValue(bar->value() - wheel->angleDelta().y());
    return true;
}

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

// --- start-up and shutdown --------------------------------------------------------------------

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
    SessionDialogs_.StartIn(NativePathText(SavesDir()));
    StartupSteps_ = std::make_unique<TStartupSteps>(*this);
    Startup_ = std::make_unique<TStartupLoader>(*Library_, *StartupSteps_, LoadingQueue_);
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
    if (QTreeWidgetItem* selected = BookPage_->TreeView1->currentItem())
        BookPage_->TreeView1->scrollToItem(selected);
    // The last run's page, unless the game master has left the book while the content arrived.
    if (const int page = RestorePage_ ? SavedPage(*Pages) : -1; page >= 0 && CurrentPage() == kBookPage)
        SetPage(page);
    StartupDone_ = true;
    Search_->IndexLibrary();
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
        AutoSaveSession(*Engine_);
        // The secondary windows go with the main window.
        QApplication::closeAllWindows();
    });
}

void TovrMainForm::FormDestroy() {
    if (Destroyed_)
        return;
    Destroyed_ = true;
    Startup_.reset(); // a start-up still reading stops after its current file
    Library_->FlushModuleLogs();
    Log("Finalization");
}

} // namespace ovr
