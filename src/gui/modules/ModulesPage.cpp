/*
 * Builds and runs the modules page. On the left are a module list and a room list; on the right, a
 * strip of page buttons sits over a stack of four views: the card with its entrances, the game
 * text, the picture or map, and the room scheme. Selecting a module starts its loading, rebuilds
 * the page buttons from BuildPageList and refills the room list. ModuleLoaded and ContentChanged
 * then refresh both as files load or are read again. Each page button carries its index as a
 * "Tag", which ActivatePage maps to a view and uses to find the button's entry in PageMaps. The
 * scheme waits until every module is loaded, then gets a copy of the modules made in time slices,
 * with ShowPlay's marks laid on top.
 */
#include "gui/modules/ModulesPage.h"

#include "core/analysis/ModuleScheme.h"
#include "core/app/ContentLibrary.h"
#include "core/modules/ModuleInfo.h"
#include "core/modules/RoomInfo.h"
#include "core/play/GameState.h"
#include "core/text/Folders.h"
#include "gui/modules/MapView.h"
#include "gui/modules/ModuleLists.h"
#include "gui/modules/PageButton.h"
#include "gui/modules/SchemeView.h"
#include "gui/pages/PagePanels.h"
#include "gui/play/GameTextPage.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/LayoutKeys.h"
#include "gui/ui/MenuViewerHooks.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/QtText.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovr {

namespace {

// Each module row stores a raw pointer to a TModuleInfo owned by the library's Modules list. Any
// rebuild of the list must store pointers from that same list.
constexpr int kModuleRole = Qt::UserRole;
constexpr int kStripButtonHeight = 54;
constexpr int kGlyphSize = 24;
// The modules are copied for the map's worker a few milliseconds at a time, a few locations
// between looks at the clock.
constexpr qint64 kSchemeCopySliceMs = 5;
constexpr size_t kSchemeCopyLocations = 64;

// Gives the header bar an object name so that it can be found by that name.
QLabel* MakeBlueHeader(const QString& text, const QString& name, QWidget* parent) {
    QLabel* header = MakeBlueHeaderBar(text, parent);
    header->setObjectName(name);
    return header;
}

// The glyphs of the page strip: the description, the module text, and for every picture page a
// landscape, or a folded map when the page is a map with places.
QPixmap StripGlyph(int index, bool map) {
    // The whole glyph is drawn into a 24 by 24 area, so every coordinate below stays within 0 to
    // 24.
    QPixmap picture(kGlyphSize, kGlyphSize);
    picture.fill(Qt::white); // the bottom-left colour is the transparent one
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2B, 0x4C, 0x7E);
    painter.setPen(QPen(ink, 1.3));
    // Indexes 0 to 2 each draw a fixed picture, and the map flag is ignored for them. Every higher
    // index draws a landscape, or the folded map when the flag is set.
    switch (index) {
    case 0: // a scroll with a seal
        painter.setBrush(QColor(0xF4, 0xE6, 0xB8));
        painter.drawRoundedRect(QRectF(4, 3, 15, 18), 2, 2);
        for (int y = 7; y <= 13; y += 3)
            painter.drawLine(QPointF(7, y), QPointF(16, y));
        painter.setBrush(QColor(0xC0, 0x39, 0x2B));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(12, 15, 6, 6));
        break;
    case 2: // three boxes joined by arrows
        painter.setBrush(QColor(0xFF, 0xF4, 0xD0));
        painter.drawRect(QRectF(8, 2, 8, 6));
        painter.drawRect(QRectF(2, 16, 8, 6));
        painter.drawRect(QRectF(14, 16, 8, 6));
        painter.drawLine(QPointF(11, 8), QPointF(6, 16));
        painter.drawLine(QPointF(13, 8), QPointF(18, 16));
        break;
    case 1: // an open book
        painter.setBrush(QColor(0xE8, 0xEE, 0xF8));
        painter.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(12, 7), QPointF(12, 20), QPointF(2, 18)}));
        painter.drawPolygon(QPolygonF({QPointF(22, 5), QPointF(12, 7), QPointF(12, 20), QPointF(22, 18)}));
        for (int y = 10; y <= 16; y += 3) {
            painter.drawLine(QPointF(4, y - 1), QPointF(10, y));
            painter.drawLine(QPointF(14, y), QPointF(20, y - 1));
        }
        break;
    default: { // a landscape; a map is folded in three
        // The map case breaks out early, so the landscape below is drawn only when the page has no
        // map.
        if (map) {
            painter.setBrush(QColor(0xF1, 0xE4, 0xC0));
            const QPolygonF folds[] = {
                QPolygonF({QPointF(2, 5), QPointF(8, 3), QPointF(8, 19), QPointF(2, 21)}),
                QPolygonF({QPointF(8, 3), QPointF(16, 5), QPointF(16, 21), QPointF(8, 19)}),
                QPolygonF({QPointF(16, 5), QPointF(22, 3), QPointF(22, 19), QPointF(16, 21)}),
            };
            for (const QPolygonF& fold : folds)
                painter.drawPolygon(fold);
            painter.setPen(QPen(QColor(0xC0, 0x39, 0x2B), 1.6));
            painter.drawLine(QPointF(10, 10), QPointF(14, 14)); // the mark of a place
            painter.drawLine(QPointF(14, 10), QPointF(10, 14));
            break;
        }
        painter.setBrush(QColor(0xCF, 0xE3, 0xF7));
        painter.drawRect(QRectF(2, 4, 20, 16));
        painter.setBrush(QColor(0x4E, 0x8F, 0x4A));
        QPainterPath hills;
        hills.moveTo(2, 20);
        hills.lineTo(9, 10);
        hills.lineTo(13, 15);
        hills.lineTo(16, 12);
        hills.lineTo(22, 20);
        hills.closeSubpath();
        painter.drawPath(hills);
        painter.setBrush(QColor(0xF2, 0xC2, 0x3A));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(15, 6, 4, 4));
        break;
    }
    }
    return picture;
}

QToolButton* MakeArrowButton(Qt::ArrowType arrow, const QString& name, const QString& hint, QWidget* parent) {
    // The button is sized 17 wide by the strip button height. It never takes focus, so a click on
    // it leaves the keyboard focus where it was.
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setFixedSize(17, kStripButtonHeight);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The page is built top to bottom: the title bar, then a horizontal splitter holding the left
// column and the module view.
TModulesPage::TModulesPage(TPageHost& main, QWidget* parent) : QWidget(parent), Main(main) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TitleBar = MakeTitleBar(QStringLiteral("Игровые модули"), this);
    TitleBar->setObjectName(QStringLiteral("TitleBar"));
    layout->addWidget(TitleBar);
    ModuleViewSplitter = new QSplitter(Qt::Horizontal, this);
    ModuleViewSplitter->setObjectName(QStringLiteral("ModuleViewSplitter"));
    KeepLayoutKey(*ModuleViewSplitter, "Splitter5"); // the key its layout was saved under
    ModuleViewSplitter->setChildrenCollapsible(false);
    ModuleViewSplitter->addWidget(CreateLeftColumn());
    ModuleViewSplitter->addWidget(CreateModuleView());
    // A stretch factor on the module view sends extra width to the right-hand side, so the left
    // column keeps its width when the window grows.
    ModuleViewSplitter->setStretchFactor(1, 1);
    ModuleViewSplitter->setSizes({217, 650});
    layout->addWidget(ModuleViewSplitter, 1);
}

TModulesPage::~TModulesPage() {
    // The map view may point at a map of the strip.
    MapView->ForgetMap();
}

QWidget* TModulesPage::CreateLeftColumn() {
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("LeftColumn"));
    left->setMinimumWidth(150);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ListsSplitter = new QSplitter(Qt::Vertical, left);
    ListsSplitter->setObjectName(QStringLiteral("ListsSplitter"));
    KeepLayoutKey(*ListsSplitter, "Splitter6"); // the key its layout was saved under
    ListsSplitter->setChildrenCollapsible(false);
    column->addWidget(ListsSplitter);

    // The module part of the left column is a header plus the module list. The list rows get a
    // fixed height from TModuleRowDelegate through each item's size hint.
    auto* modules = new QWidget(ListsSplitter);
    auto* modulesColumn = new QVBoxLayout(modules);
    modulesColumn->setContentsMargins(0, 0, 0, 0);
    modulesColumn->setSpacing(0);
    modulesColumn->addWidget(
        MakeBlueHeader(QStringLiteral("Модули"), QStringLiteral("ModuleListHeader"), modules));
    ModuleList = new QListWidget(modules);
    ModuleList->setObjectName(QStringLiteral("ModuleList"));
    ModuleList->setItemDelegate(new TModuleRowDelegate(ModuleList));
    ModuleList->setUniformItemSizes(true);
    modulesColumn->addWidget(ModuleList, 1);

    auto* rooms = new QWidget(ListsSplitter);
    auto* roomsColumn = new QVBoxLayout(rooms);
    roomsColumn->setContentsMargins(0, 0, 0, 0);
    roomsColumn->setSpacing(0);
    RoomListHeader = MakeBlueHeader(QString(), QStringLiteral("RoomListHeader"), rooms);
    roomsColumn->addWidget(RoomListHeader);
    RoomList = new QListView(rooms);
    RoomList->setObjectName(QStringLiteral("RoomList"));
    // The room model is owned by the view. Its rows are filled by FillRoomsList and read back
    // through Rooms_->Room.
    Rooms_ = new TRoomListModel(RoomList);
    RoomList->setModel(Rooms_);
    RoomList->setItemDelegate(new TRoomRowDelegate(Rooms_, RoomList));
    RoomList->setUniformItemSizes(true);
    RoomList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    roomsColumn->addWidget(RoomList, 1);
    // The handler is given a lambda rather than a module, so it reads whichever module is selected
    // at the moment of the event.
    ViewerHooks.Add(RoomList->viewport(), new TRoomListHandler([this] { return SelectedModule(); }));

    ListsSplitter->addWidget(modules);
    ListsSplitter->addWidget(rooms);
    ListsSplitter->setSizes({180 + 21, 400});
    ListsSplitter->setStretchFactor(1, 1);

    // Every change of the current row starts loading the module and rebuilds its pages from the
    // first one. Programmatic changes elsewhere block signals to avoid this.
    connect(ModuleList, &QListWidget::currentRowChanged, this,
            GuardedSlot([this] { ShowSelectedModule(true); }));
    // A click on the module already selected brings its description page to the front again.
    connect(ModuleList, &QListWidget::itemClicked, this, GuardedSlot([this](QListWidgetItem* item) {
                // currentRowChanged does not fire when the current row is clicked again, so this
                // handler covers that case.
                if (item != nullptr && ModuleList->row(item) == ModuleList->currentRow())
                    SelectPage(kInfoViewPage);
            }));
    connect(RoomList, &QListView::doubleClicked, this,
            GuardedSlot(this, &TModulesPage::RoomListDoubleClicked));
    return left;
}

QWidget* TModulesPage::CreateModuleView() {
    auto* view = new QWidget(this);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* strip = new QWidget(view);
    strip->setObjectName(QStringLiteral("PageStrip"));
    // The strip is 64 high with 5-pixel top and bottom margins. That leaves exactly 54 for the
    // button bar, which equals kStripButtonHeight.
    strip->setFixedHeight(64);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 5, 2, 5);
    row->setSpacing(2);
    StripLeftButton = MakeArrowButton(Qt::LeftArrow, QStringLiteral("StripLeftButton"),
                                      QStringLiteral("Прокрутить страницы влево"), strip);
    PageButtonBar = new QWidget(strip);
    PageButtonBar->setObjectName(QStringLiteral("PageButtonBar"));
    PageButtonBar->setFixedHeight(kStripButtonHeight);
    // Resizes of the bar reach eventFilter, which clamps the strip's scroll position and keeps the
    // pressed button in view.
    PageButtonBar->installEventFilter(this);
    StripRightButton = MakeArrowButton(Qt::RightArrow, QStringLiteral("StripRightButton"),
                                       QStringLiteral("Прокрутить страницы вправо"), strip);
    row->addWidget(StripLeftButton);
    row->addWidget(PageButtonBar, 1);
    row->addWidget(StripRightButton);
    column->addWidget(strip);

    // The four views are added in the order of TModuleViewPage: info 0, text 1, map view 2, scheme
    // 3. ActivatePage passes these indexes straight to setCurrentIndex.
    ViewPages = new QStackedWidget(view);
    ViewPages->setObjectName(QStringLiteral("ViewPages"));
    ViewPages->addWidget(CreateInfoPage());
    ViewPages->addWidget(CreateTextPage());
    MapView = new TMapView(ViewPages);
    MapView->setObjectName(QStringLiteral("View"));
    ViewPages->addWidget(MapView);
    SchemeView = new TSchemeView(ViewPages);
    SchemeView->setObjectName(QStringLiteral("Scheme"));
    ViewPages->addWidget(SchemeView);
    connect(SchemeView, &TSchemeView::RoomActivated, this,
            GuardedSlot(this, &TModulesPage::SchemeRoomActivated));
    SchemeCopyTimer_ = new QTimer(this);
    // With a zero interval the timer fires as soon as the event loop is idle. Each copy slice
    // therefore lets pending events run before the next slice starts.
    SchemeCopyTimer_->setInterval(0);
    connect(SchemeCopyTimer_, &QTimer::timeout, this, GuardedSlot([this] {
                // RefreshScheme resets the copier and stops the timer. The check covers a timeout
                // that is already pending when that happens.
                if (SchemeCopier_)
                    CopyForScheme();
            }));
    column->addWidget(ViewPages, 1);

    // The keys choose the page beside the one shown; the strip follows.
    AddWindowShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { SelectNeighbourPage(-1); });
    AddWindowShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { SelectNeighbourPage(+1); });
    StripLeftButton->setToolTip(
        HintWithKeys(StripLeftButton->toolTip(), QKeySequence(Qt::CTRL | Qt::Key_PageUp)));
    StripRightButton->setToolTip(
        HintWithKeys(StripRightButton->toolTip(), QKeySequence(Qt::CTRL | Qt::Key_PageDown)));
    connect(StripLeftButton, &QToolButton::clicked, this, GuardedSlot([this] {
                // The strip is relaid only when Strip_ reports that its first visible page
                // actually moved.
                if (Strip_.ScrollLeft())
                    LayoutPageStrip();
            }));
    connect(StripRightButton, &QToolButton::clicked, this, GuardedSlot([this] {
                if (Strip_.ScrollRight(PageButtonCount(), PageButtonBar->width()))
                    LayoutPageStrip();
            }));
    connect(MapView, &TMapView::HotSpotClick, this, GuardedSlot([this](const QString& link, bool& handled) {
                // The map view is told whether the host routed the link, so it can fall back to
                // its own handling when the link was not routed.
                handled = Main.RouteLink(link, true);
            }));
    return view;
}

QWidget* TModulesPage::CreateInfoPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Info"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        MakeBlueHeader(QStringLiteral("Описание локации"), QStringLiteral("ModuleCardHeader"), page));
    auto* splitter = new QSplitter(Qt::Vertical, page);
    splitter->setObjectName(QStringLiteral("CardSplitter"));
    KeepLayoutKey(*splitter, "Splitter7"); // the key its layout was saved under
    splitter->setChildrenCollapsible(false);
    ModuleCardViewer = new THtmlViewer(splitter);
    ModuleCardViewer->setObjectName(QStringLiteral("ModuleCardViewer"));
    // The card's HTML is served from the application directory as its root, while each card's own
    // base folder is passed in BuildModulePages.
    ModuleCardViewer->SetServerRoot(AppDir());

    auto* entrances = new QWidget(splitter);
    auto* entrancesColumn = new QVBoxLayout(entrances);
    entrancesColumn->setContentsMargins(0, 0, 0, 0);
    entrancesColumn->setSpacing(0);
    entrancesColumn->addWidget(
        MakeBlueHeader(QStringLiteral("Входы в локацию"), QStringLiteral("EntranceListHeader"), entrances));
    EntranceScrollBox = new QScrollArea(entrances);
    EntranceScrollBox->setObjectName(QStringLiteral("EntranceScrollBox"));
    EntranceScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area does not resize the entrance box. The box gets its size from StackViewers,
    // which runs whenever the viewport is resized.
    EntranceScrollBox->setWidgetResizable(false);
    EntranceScrollBox->setBackgroundRole(QPalette::Base);
    EntranceScrollBox->setFrameShape(QFrame::NoFrame);
    EntranceBox_ = new QWidget;
    EntranceBox_->setObjectName(QStringLiteral("EntranceBox"));
    EntranceScrollBox->setWidget(EntranceBox_);
    // The filter is installed on the viewport, not the scroll area, because the viewport's width
    // is the one the entrance viewers are stacked to.
    EntranceScrollBox->viewport()->installEventFilter(this);
    entrancesColumn->addWidget(EntranceScrollBox, 1);

    splitter->addWidget(ModuleCardViewer);
    splitter->addWidget(entrances);
    splitter->setSizes({270, 150});
    // Stretch factor 0 gives extra height to the card viewer rather than the entrance list.
    splitter->setStretchFactor(0, 1);
    column->addWidget(splitter, 1);
    connect(
        ModuleCardViewer, &THtmlViewer::HotSpotClick, this,
        GuardedSlot([this](const QString& link, bool& handled) { handled = Main.RouteLink(link, true); }));
    return page;
}

QWidget* TModulesPage::CreateTextPage() {
    TextPage = new TGameTextPage(ViewerHooks, this);
    TextPage->setObjectName(QStringLiteral("Text"));
    // The play keys work wherever the modules page stands, whichever of its pages is shown.
    const struct {
        QToolButton* Button;
        QKeySequence Keys;
    } playKeys[] = {
        {TextPage->SaveSessionButton, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {TextPage->LoadSessionButton, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {TextPage->BackButton, QKeySequence(Qt::ALT | Qt::Key_Left)},
        {TextPage->ForwardButton, QKeySequence(Qt::ALT | Qt::Key_Right)},
        {TextPage->ResetButton, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {TextPage->NotesButton, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {TextPage->DescriptionsButton, QKeySequence(Qt::CTRL | Qt::Key_I)},
        {TextPage->MasterNotesButton, QKeySequence(Qt::CTRL | Qt::Key_M)},
    };
    // Each shortcut clicks its button on the text page. It is registered with this page as its
    // context, so it works while any inner page is shown.
    for (const auto& key : playKeys)
        AddButtonShortcut(key.Button, key.Keys, this);
    return TextPage;
}

void TModulesPage::SelectNeighbourPage(int step) {
    // With no button down, which happens when the selected module has no pages, the keys do
    // nothing.
    const int down = DownPageIndex();
    if (down >= 0)
        SelectPage(down + step);
}

// --- lists -------------------------------------------------------------------------------------

void TModulesPage::OnContentLoaded() {
    // Signals are blocked so that clearing and refilling the list does not trigger
    // ShowSelectedModule for every row change. It is called once at the end instead, and with an
    // empty list it just clears the card.
    const QSignalBlocker quiet(ModuleList);
    ModuleList->clear();
    for (const auto& module : Main.Library().Modules) {
        auto* item = new QListWidgetItem(ToQString(module->Name), ModuleList);
        item->setData(kModuleRole, QVariant::fromValue(static_cast<void*>(module.get())));
        item->setSizeHint(QSize(0, TModuleRowDelegate::kRowHeight));
    }
    // Row 0 is selected only when there is at least one module. Otherwise the current row stays -1
    // and SelectedModule returns null.
    if (ModuleList->count() > 0)
        ModuleList->setCurrentRow(0);
    ShowSelectedModule(true);
}

TModuleInfo* TModulesPage::ModuleByIndex(int index) const {
    const QListWidgetItem* item = ModuleList->item(index);
    // An index out of range, including the -1 of an empty selection, has no item and yields null.
    return item != nullptr ? static_cast<TModuleInfo*>(item->data(kModuleRole).value<void*>()) : nullptr;
}

TModuleInfo* TModulesPage::SelectedModule() const {
    return ModuleByIndex(ModuleList->currentRow());
}

int TModulesPage::ModuleCount() const {
    return ModuleList->count();
}

TModuleInfo* TModulesPage::FindModuleByIdent(const std::string& ident) const {
    // The first module whose Ident matches is returned; null means no listed module has that
    // ident.
    for (int i = 0; i < ModuleCount(); ++i)
        if (ModuleByIndex(i)->Ident == ident)
            return ModuleByIndex(i);
    return nullptr;
}

TRoomInfo* TModulesPage::RoomByListIndex(int index) const {
    return Rooms_->Room(index);
}

TRoomInfo* TModulesPage::SelectedRoom() const {
    // A room list with no current index gives row -1, which is passed to the model's Room.
    return RoomByListIndex(RoomList->currentIndex().row());
}

void TModulesPage::SelectModule(const TModuleInfo* module) {
    // Signals are blocked, so this selection neither loads the module nor rebuilds its pages. The
    // caller is expected to do that.
    const QSignalBlocker quiet(ModuleList);
    int row = -1; // a module that is not listed leaves nothing selected
    // The loop stops at the first row holding the same pointer. It compares pointers, so an equal
    // module object from another list is not found.
    for (int i = 0; i < ModuleCount() && row < 0; ++i)
        if (ModuleByIndex(i) == module)
            row = i;
    ModuleList->setCurrentRow(row);
}

void TModulesPage::SelectRoom(const TRoomInfo* room) {
    for (int row = 0; row < Rooms_->rowCount(); ++row) {
        if (Rooms_->Room(row) == room) {
            RoomList->setCurrentIndex(Rooms_->index(row));
            return;
        }
    }
    // When the room is not listed, both the selection and the current index are cleared. This
    // keeps a stale current row from being read by SelectedRoom.
    RoomList->clearSelection();
    RoomList->setCurrentIndex({});
}

void TModulesPage::LoadSelectedModule() {
    // Loading starts only once per module: a module already marked Loaded is left alone.
    if (TModuleInfo* module = SelectedModule(); module != nullptr && !module->Loaded)
        module->StartLoading();
}

void TModulesPage::ShowSelectedModule(bool firstPage) {
    // Loading is started first, so the pages and room list built next show whatever the module
    // holds so far. ModuleLoaded rebuilds them once loading finishes.
    LoadSelectedModule();
    BuildModulePages(firstPage);
    FillRoomsList();
}

void TModulesPage::FillRoomsList() {
    const TModuleInfo* module = SelectedModule();
    // With no module selected, the room list is emptied and its header cleared.
    Rooms_->SetRooms(module != nullptr ? SortedLocations(*module) : std::vector<TRoomInfo*>{});
    RoomListHeader->setText(module != nullptr ? ToQString(module->Name) : QString());
    // After each refill the first room becomes current. Callers that need another room, such as
    // ContentChanged, reselect it afterwards.
    if (Rooms_->rowCount() > 0)
        RoomList->setCurrentIndex(Rooms_->index(0));
    RoomList->viewport()->update();
}

void TModulesPage::ModuleLoaded(TModuleInfo* module) {
    if (module == nullptr)
        return;
    // For a module other than the selected one, only the scheme can depend on it, since
    // RefreshScheme waits for every module. It is refreshed only while the scheme view is shown.
    if (module != SelectedModule()) {
        // The map may be waiting for it.
        if (ViewPages->currentWidget() == SchemeView)
            RefreshScheme();
        return;
    }
    // The room list is filled before the pages are rebuilt, and false keeps the page button that
    // was down.
    FillRoomsList();
    BuildModulePages(false);
}

void TModulesPage::ContentChanged(const std::vector<TModuleInfo*>& changed, bool listChanged) {
    TModuleInfo* selected = SelectedModule();
    // Whether the selected module changed is decided before the list is rebuilt, using the pointer
    // selected at the start.
    bool rebuild = std::find(changed.begin(), changed.end(), selected) != changed.end();
    if (listChanged) {
        const QSignalBlocker quiet(ModuleList);
        ModuleList->clear();
        int row = -1;
        for (const auto& module : Main.Library().Modules) {
            auto* item = new QListWidgetItem(ToQString(module->Name), ModuleList);
            item->setData(kModuleRole, QVariant::fromValue(static_cast<void*>(module.get())));
            item->setSizeHint(QSize(0, TModuleRowDelegate::kRowHeight));
            // The old selection is found again by pointer identity. A module that is still in the
            // library keeps its row even if its name or position changed.
            if (module.get() == selected)
                row = ModuleList->count() - 1;
        }
        // When the selected module is gone but others remain, the first module is shown from its
        // first page. No per-module refresh follows, since the whole view was just rebuilt.
        if (row < 0 && ModuleList->count() > 0) { // the selected module went: the first shows
            ModuleList->setCurrentRow(0);
            ShowSelectedModule(true);
            return;
        }
        ModuleList->setCurrentRow(row);
        // An empty library leaves no selection. ShowSelectedModule then clears the pages and the
        // room list.
        if (row < 0) {
            ShowSelectedModule(true);
            return;
        }
    }
    // Other changed modules go through ModuleLoaded, which refreshes the scheme only when it is
    // shown.
    for (TModuleInfo* module : changed)
        if (module != selected)
            ModuleLoaded(module); // the map may show it
    if (!rebuild || selected == nullptr)
        return;
    const TRoomInfo* room = SelectedRoom();
    // The selected room is remembered by ident and kind rather than by pointer, because
    // FillRoomsList rebuilds the rows from the module's current rooms.
    const std::string ident = room != nullptr ? room->Ident : std::string();
    const bool isRoom = room != nullptr && room->IsRoom;
    FillRoomsList();
    // For example, if the "hall" room was current before a reload, the first listed entry with
    // ident "hall" and IsRoom true becomes current again. When none matches, the first row chosen
    // by FillRoomsList stays current.
    for (int row = 0; row < Rooms_->rowCount(); ++row)
        if (const TRoomInfo* listed = Rooms_->Room(row);
            room != nullptr && listed->Ident == ident && listed->IsRoom == isRoom) {
            RoomList->setCurrentIndex(Rooms_->index(row));
            break;
        }
    BuildModulePages(false);
}

void TModulesPage::SchemeRoomActivated(const QString& id) {
    const TModuleInfo* module = SelectedModule();
    if (module == nullptr)
        return;
    // The id comes from the scheme view. An id that names no room of the selected module is
    // ignored.
    if (TRoomInfo* room = module->FindRoom(FromQString(id)))
        emit RoomDoubleClicked(room);
}

void TModulesPage::RefreshScheme() {
    const TModuleInfo* module = SelectedModule();
    const TModuleList& modules = Main.Library().Modules;
    // Any copy still in progress is dropped first, so a new request never finishes an old copy.
    SchemeCopier_.reset();
    SchemeCopyTimer_->stop();
    // A module that is no longer in the library's list gets an empty scheme, just like no module.
    if (module == nullptr ||
        std::none_of(modules.begin(), modules.end(), [module](const auto& m) { return m.get() == module; })) {
        SchemeView->ShowScheme(QString(), [] { return TSchemeGraph(); });
        return;
    }
    // Ways lead into other modules, and a room may be reached from another module only: the map
    // waits until every module is loaded (each one loaded asks for the map again).
    bool waiting = false;
    for (const auto& m : modules) {
        if (!m->Loaded) {
            m->StartLoading();
            waiting = true;
        }
    }
    // Until the copy is made, the view is given the module's ident with no builder. Play marks are
    // applied now, so they are in place whether the scheme waits or not.
    SchemeView->ShowScheme(ToQString(module->Ident), nullptr);
    ApplySchemeMarks();
    if (waiting)
        return;
    // The analysis reads every module: it runs on the map's worker, on a copy of them made here a
    // slice at a time.
    SchemeCopier_ = std::make_unique<TAnalysisCopier>(modules);
    // The first slice runs at once. If it does not finish, CopyForScheme restarts the timer to
    // continue on later turns of the event loop.
    CopyForScheme();
}

void TModulesPage::CopyForScheme() {
    QElapsedTimer clock;
    clock.start();
    bool whole = false;
    // Steps of 64 locations run until the copy is whole or 5 ms have passed. If each step took
    // about 1 ms, a slice would copy about five steps, or 320 locations, before yielding.
    while (!whole && clock.elapsed() < kSchemeCopySliceMs)
        whole = SchemeCopier_->Step(kSchemeCopyLocations);
    if (!whole) {
        SchemeCopyTimer_->start();
        return;
    }
    SchemeCopyTimer_->stop();
    auto copies = std::make_shared<TModuleList>(SchemeCopier_->Take());
    SchemeCopier_.reset();
    // The copy is of the list as it is now: the selected module has its place in both.
    const TModuleInfo* module = SelectedModule();
    const TModuleList& modules = Main.Library().Modules;
    const auto place =
        std::find_if(modules.begin(), modules.end(), [module](const auto& m) { return m.get() == module; });
    // The selection may have changed or vanished while the copy was being made. Only a module
    // still in the list gets a scheme.
    if (module == nullptr || place == modules.end()) {
        SchemeView->ShowScheme(QString(), [] { return TSchemeGraph(); });
        return;
    }
    // The module's position in the live list is also its position in the copy, as the comment
    // above notes. The builder uses it to pick the module out of the copies.
    const size_t index = static_cast<size_t>(place - modules.begin());
    // The builder captures the shared copy and the index by value. The analysis therefore reads
    // only the copy and keeps it alive for as long as the builder exists.
    SchemeView->ShowScheme(ToQString(module->Ident), [copies, index] {
        return ModuleScheme(AnalyseModules(*copies), *(*copies)[index]);
    });
}

void TModulesPage::ShowPlay(const std::vector<std::unique_ptr<TGamePart>>& parts, int current) {
    Played_.clear();
    PlayShown_ = {nullptr, nullptr};
    // Parts 0 through current are taken, capped at the number of parts, so current -1 takes none.
    // Parts without a room are skipped, which also leaves PlayShown_ empty when the current part
    // has no room.
    for (int i = 0; i <= current && i < static_cast<int>(parts.size()); ++i) {
        const TGamePart& part = *parts[static_cast<size_t>(i)];
        if (part.Room == nullptr)
            continue;
        Played_.emplace_back(part.Module, part.Room);
        if (i == current)
            PlayShown_ = {part.Module, part.Room};
    }
    ApplySchemeMarks();
}

void TModulesPage::ApplySchemeMarks() {
    const TModuleInfo* module = SelectedModule();
    // A step in the selected module, or with no module, is named by its room ident alone. A step
    // in another module is named "module.room"; for example, module "cave" and room "hall" give
    // "cave.hall". A step with no room gives an empty string.
    const auto id = [module](const std::pair<const TModuleInfo*, const TRoomInfo*>& step) {
        if (step.second == nullptr)
            return std::string();
        return step.first == module || step.first == nullptr ? step.second->Ident
                                                             : step.first->Ident + "." + step.second->Ident;
    };
    std::vector<std::string> taken;
    for (const auto& step : Played_)
        taken.push_back(id(step));
    SchemeView->SetPlayMarks(std::move(taken), id(PlayShown_));
}

void TModulesPage::RoomListDoubleClicked(const QModelIndex& index) {
    if (TRoomInfo* room = RoomByListIndex(index.row()))
        emit RoomDoubleClicked(room);
}

// --- the page strip ----------------------------------------------------------------------------

TPageButton* TModulesPage::PageButton(int index) const {
    // Out-of-range indexes give null, so callers can probe past either end of the strip.
    if (index < 0 || index >= PageButtonCount())
        return nullptr;
    return PageButtons_[static_cast<size_t>(index)];
}

TMapInfo* TModulesPage::PageMap(int index) const {
    if (index < 0 || index >= static_cast<int>(PageMaps.size()))
        return nullptr;
    return PageMaps[static_cast<size_t>(index)].get();
}

// Only the buttons and entrance viewers are deleted here. PageMaps is cleared in BuildModulePages,
// after the map view has forgotten its map.
void TModulesPage::ClearModulePages() {
    for (TPageButton* button : PageButtons_)
        delete button;
    PageButtons_.clear();
    for (THtmlViewer* viewer : EntranceViewers())
        delete viewer;
}

void TModulesPage::BuildModulePages(bool firstPage) {
    // The pressed index is read before the buttons are deleted, so the same page can be shown
    // again for the new content.
    const int previous = DownPageIndex();
    ClearModulePages();
    TModuleInfo* module = SelectedModule();
    // With no module, the strip and entrances are already empty. Only the card is cleared, and the
    // room list is left to FillRoomsList.
    if (module == nullptr) {
        ModuleCardViewer->Clear();
        return;
    }
    // The map view may still point at a map in PageMaps, so it forgets the map before those maps
    // are destroyed.
    MapView->ForgetMap();
    PageMaps.clear();
    for (TModulePage& page : BuildPageList(*module))
        AddPageButton(ToQString(page.Caption), page.ImageIndex, std::move(page.Map));
    // The previous page is kept only when it is asked for and still exists. For example, previous
    // 4 with three new buttons falls back to 0, and previous 1 with three buttons stays 1.
    const int shown = firstPage || previous < 0 || previous >= PageButtonCount() ? 0 : previous;
    PageButtons_[static_cast<size_t>(shown)]->SetDownState(true);
    ScrollToDownPage();

    // The card HTML is built from the module's folder, and the same folder is given as the base
    // for its relative links and images.
    ModuleCardViewer->LoadFromString(module->MakeHtml(module->Dir), module->Dir);
    ModuleCardViewer->Relayout();
    ShowEntrances(*module);
    // The viewers are stacked only after all of them exist, so the layout sees every entrance.
    StackViewers(EntranceScrollBox);
    ActivatePage(PageButtons_[static_cast<size_t>(shown)]);
}

void TModulesPage::AddPageButton(const QString& caption, int imageIndex, std::unique_ptr<TMapInfo> map) {
    // The index is the count before this button is added. It is used as the name suffix, the strip
    // position and the "Tag", and PageMaps gets its entry at the same index.
    const int index = PageButtonCount();
    PageMaps.push_back(std::move(map));
    auto* button = new TPageButton(PageButtonBar);
    button->setObjectName(QStringLiteral("PageButton%1").arg(index));
    button->setGeometry(Strip_.ButtonLeft(index), 0, TPageStrip::kButtonWidth - 1, kStripButtonHeight);
    button->SetCaption(caption);
    button->setToolTip(PlainTip(caption));
    button->setFont(QFont(QStringLiteral("Verdana"), 10));
    // The map flag is read from the entry just pushed, so a page with a map draws the folded-map
    // glyph.
    button->SetGlyph(StripGlyph(imageIndex, PageMaps.back() != nullptr));
    button->setProperty("Tag", index);
    button->OnClick = [this](TPageButton* clicked) { ActivatePage(clicked); };
    button->show();
    PageButtons_.push_back(button);
}

int TModulesPage::DownPageIndex() const {
    // The first pressed button wins; -1 means none is down.
    for (int i = 0; i < PageButtonCount(); ++i)
        if (PageButtons_[static_cast<size_t>(i)]->Down())
            return i;
    return -1;
}

void TModulesPage::ActivatePage(TPageButton* button) {
    const int tag = button->property("Tag").toInt();
    // The scheme tag goes to the scheme view. Every other tag is capped at the picture view, so
    // tags 0 and 1 show the info and text views and any higher tag shows view 2.
    ViewPages->setCurrentIndex(tag == kSchemePage ? kSchemeViewPage
                                                  : std::min(tag, static_cast<int>(kPictureViewPage)));
    HideMapHint();
    // Picture tags also fill the map view with that page's map or picture.
    if (tag >= kFirstPicturePage)
        LoadPicturePage(tag);
    if (tag == kSchemePage)
        RefreshScheme();
    ScrollToDownPage();
}

void TModulesPage::SelectPage(int index) {
    if (PageButtons_.empty())
        return;
    // The index is clamped to the strip, so -1 selects the first page and any index past the end
    // selects the last.
    index = std::clamp(index, 0, PageButtonCount() - 1);
    TPageButton* button = PageButtons_[static_cast<size_t>(index)];
    button->SetDownState(true);
    ActivatePage(button);
}

void TModulesPage::LayoutPageStrip() {
    // Positions come from Strip_, so every button is moved whenever the strip's first visible page
    // changes.
    for (int i = 0; i < PageButtonCount(); ++i)
        PageButtons_[static_cast<size_t>(i)]->move(Strip_.ButtonLeft(i), 0);
}

void TModulesPage::ClampFirstPage() {
    // The first visible page is kept within what the current button count and bar width allow, and
    // then the buttons are placed.
    Strip_.ClampFirstPage(PageButtonCount(), PageButtonBar->width());
    LayoutPageStrip();
}

void TModulesPage::ScrollToDownPage() {
    Strip_.ScrollToDownPage(DownPageIndex(), PageButtonBar->width());
    LayoutPageStrip();
}

// --- pictures and maps -------------------------------------------------------------------------

void TModulesPage::LoadPicturePage(int tag) {
    const TModuleInfo* module = SelectedModule();
    if (module == nullptr) {
        MapView->ShowNothing();
        return;
    }
    // Picture pages are counted from kFirstPicturePage, which gives the module's map entry. The
    // tag itself indexes PageMaps, because tags equal button indexes.
    const int entry = tag - kFirstPicturePage;
    const QString caption = ToQString(module->MapCaption(entry));
    // A page with a map shows the map. Otherwise the picture file named by the entry is loaded
    // from the module's folder.
    if (TMapInfo* map = PageMap(tag))
        MapView->ShowMap(caption, *map, module->Dir);
    else
        MapView->ShowPicture(caption, module->Dir + module->MapFile(entry));
}

void TModulesPage::HideMapHint() {
    MapView->HideMapHint();
}

// --- entrances ---------------------------------------------------------------------------------

void TModulesPage::ShowEntrances(const TModuleInfo& module) {
    for (const TEntrance& entrance : ModuleEntrances(module)) {
        // Each viewer is a child of the entrance box, with the entrance index as its tag.
        // EntranceViewers and ClearModulePages find the viewers through that parentage.
        THtmlViewer* viewer = CreateMenuViewer(EntranceBox_, entrance.Index);
        viewer->setObjectName(QStringLiteral("Entrance%1").arg(entrance.Index));
        viewer->LoadFromString(entrance.Html, module.Dir);
        viewer->show();
        // The handler passes back the tag of the clicked viewer, which is then emitted as the
        // chosen entrance.
        ViewerHooks.Add(viewer, new TMenuViewerHandler([this](int tag) { emit EntranceChosen(tag); }));
    }
}

std::vector<THtmlViewer*> TModulesPage::EntranceViewers() const {
    std::vector<THtmlViewer*> viewers;
    // Only THtmlViewer children are collected, in the order the box holds them.
    for (QObject* child : EntranceBox_->children())
        if (auto* viewer = qobject_cast<THtmlViewer*>(child))
            viewers.push_back(viewer);
    return viewers;
}

bool TModulesPage::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        // Only resizes are handled. The event is always passed on to QWidget::eventFilter, so
        // nothing is consumed here.
        if (event->type() == QEvent::Resize) {
            if (watched == PageButtonBar) {
                // The scroll position is clamped first so that the new width cannot leave the
                // strip scrolled past its end. The pressed button is then brought into view.
                ClampFirstPage();
                ScrollToDownPage();
            } else if (watched == EntranceScrollBox->viewport()) {
                StackViewers(EntranceScrollBox);
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}

} // namespace ovr
