#include "gui/modules/ModulesPage.h"

#include "core/app/ContentLibrary.h"
#include "core/modules/ModuleInfo.h"
#include "core/modules/RoomInfo.h"
#include "core/text/Folders.h"
#include "gui/app/Application.h"
#include "gui/modules/MapView.h"
#include "gui/modules/ModuleLists.h"
#include "gui/modules/PageButton.h"
#include "gui/pages/PagePanels.h"
#include "gui/play/GameTextPage.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/MenuViewerHooks.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/QtText.h"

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
#include <QToolButton>
#include <QVBoxLayout>

namespace ovr {

namespace {

constexpr int kModuleRole = Qt::UserRole;
constexpr int kStripButtonHeight = 54;
constexpr int kGlyphSize = 24;

QLabel* MakeBlueHeader(const QString& text, const QString& name, QWidget* parent) {
    QLabel* header = MakeBlueHeaderBar(text, parent);
    header->setObjectName(name);
    return header;
}

// The glyphs of the page strip: the description, the module text, and for every picture page a
// landscape, or a folded map when the page is a map with places.
QPixmap StripGlyph(int index, bool map) {
    QPixmap picture(kGlyphSize, kGlyphSize);
    picture.fill(Qt::white); // the bottom-left colour is the transparent one
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x2B, 0x4C, 0x7E);
    painter.setPen(QPen(ink, 1.3));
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

TModulesPage::TModulesPage(TPageHost& main, QWidget* parent) : QWidget(parent), Main(main) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel23 = MakeTitleBar(QStringLiteral("Игровые модули"), this);
    Panel23->setObjectName(QStringLiteral("Panel23"));
    layout->addWidget(Panel23);
    Splitter5 = new QSplitter(Qt::Horizontal, this);
    Splitter5->setObjectName(QStringLiteral("Splitter5"));
    Splitter5->setChildrenCollapsible(false);
    Splitter5->addWidget(CreateLeftColumn());
    Splitter5->addWidget(CreateModuleView());
    Splitter5->setStretchFactor(1, 1);
    Splitter5->setSizes({217, 650});
    layout->addWidget(Splitter5, 1);
}

TModulesPage::~TModulesPage() {
    // The map view may point at a map of the strip.
    MapView->ForgetMap();
}

QWidget* TModulesPage::CreateLeftColumn() {
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("Panel25"));
    left->setMinimumWidth(150);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Splitter6 = new QSplitter(Qt::Vertical, left);
    Splitter6->setObjectName(QStringLiteral("Splitter6"));
    Splitter6->setChildrenCollapsible(false);
    column->addWidget(Splitter6);

    auto* modules = new QWidget(Splitter6);
    auto* modulesColumn = new QVBoxLayout(modules);
    modulesColumn->setContentsMargins(0, 0, 0, 0);
    modulesColumn->setSpacing(0);
    modulesColumn->addWidget(MakeBlueHeader(QStringLiteral("Модули"), QStringLiteral("Panel27"), modules));
    ListBox5 = new QListWidget(modules);
    ListBox5->setObjectName(QStringLiteral("ListBox5"));
    ListBox5->setItemDelegate(new TModuleRowDelegate(ListBox5));
    ListBox5->setUniformItemSizes(true);
    modulesColumn->addWidget(ListBox5, 1);

    auto* rooms = new QWidget(Splitter6);
    auto* roomsColumn = new QVBoxLayout(rooms);
    roomsColumn->setContentsMargins(0, 0, 0, 0);
    roomsColumn->setSpacing(0);
    Panel26 = MakeBlueHeader(QString(), QStringLiteral("Panel26"), rooms);
    roomsColumn->addWidget(Panel26);
    ListBox6 = new QListView(rooms);
    ListBox6->setObjectName(QStringLiteral("ListBox6"));
    Rooms_ = new TRoomListModel(ListBox6);
    ListBox6->setModel(Rooms_);
    ListBox6->setItemDelegate(new TRoomRowDelegate(Rooms_, ListBox6));
    ListBox6->setUniformItemSizes(true);
    ListBox6->setEditTriggers(QAbstractItemView::NoEditTriggers);
    roomsColumn->addWidget(ListBox6, 1);
    ViewerHooks.Add(ListBox6->viewport(), new TRoomListHandler([this] { return SelectedModule(); }));

    Splitter6->addWidget(modules);
    Splitter6->addWidget(rooms);
    Splitter6->setSizes({180 + 21, 400});
    Splitter6->setStretchFactor(1, 1);

    connect(ListBox5, &QListWidget::currentRowChanged, this,
            GuardedSlot([this] { ShowSelectedModule(true); }));
    // A click on the module already selected brings its description page to the front again.
    connect(ListBox5, &QListWidget::itemClicked, this, GuardedSlot([this](QListWidgetItem* item) {
                if (item != nullptr && ListBox5->row(item) == ListBox5->currentRow())
                    SelectPage(kInfoViewPage);
            }));
    connect(ListBox6, &QListView::doubleClicked, this,
            GuardedSlot(this, &TModulesPage::RoomListDoubleClicked));
    return left;
}

QWidget* TModulesPage::CreateModuleView() {
    auto* view = new QWidget(this);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* strip = new QWidget(view);
    strip->setObjectName(QStringLiteral("Panel29"));
    strip->setFixedHeight(64);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 5, 2, 5);
    row->setSpacing(2);
    SpeedButton21 = MakeArrowButton(Qt::LeftArrow, QStringLiteral("SpeedButton21"),
                                    QStringLiteral("Прокрутить страницы влево"), strip);
    Panel30 = new QWidget(strip);
    Panel30->setObjectName(QStringLiteral("Panel30"));
    Panel30->setFixedHeight(kStripButtonHeight);
    Panel30->installEventFilter(this);
    SpeedButton22 = MakeArrowButton(Qt::RightArrow, QStringLiteral("SpeedButton22"),
                                    QStringLiteral("Прокрутить страницы вправо"), strip);
    row->addWidget(SpeedButton21);
    row->addWidget(Panel30, 1);
    row->addWidget(SpeedButton22);
    column->addWidget(strip);

    Notebook2 = new QStackedWidget(view);
    Notebook2->setObjectName(QStringLiteral("Notebook2"));
    Notebook2->addWidget(CreateInfoPage());
    Notebook2->addWidget(CreateTextPage());
    MapView = new TMapView(Notebook2);
    MapView->setObjectName(QStringLiteral("View"));
    Notebook2->addWidget(MapView);
    column->addWidget(Notebook2, 1);

    // The keys choose the page beside the one shown; the strip follows.
    AddWindowShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { SelectNeighbourPage(-1); });
    AddWindowShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { SelectNeighbourPage(+1); });
    SpeedButton21->setToolTip(
        HintWithKeys(SpeedButton21->toolTip(), QKeySequence(Qt::CTRL | Qt::Key_PageUp)));
    SpeedButton22->setToolTip(
        HintWithKeys(SpeedButton22->toolTip(), QKeySequence(Qt::CTRL | Qt::Key_PageDown)));
    connect(SpeedButton21, &QToolButton::clicked, this, GuardedSlot([this] {
                if (Strip_.ScrollLeft())
                    LayoutPageStrip();
            }));
    connect(SpeedButton22, &QToolButton::clicked, this, GuardedSlot([this] {
                if (Strip_.ScrollRight(PageButtonCount(), Panel30->width()))
                    LayoutPageStrip();
            }));
    connect(MapView, &TMapView::HotSpotClick, this, GuardedSlot([this](const QString& link, bool& handled) {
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
    column->addWidget(MakeBlueHeader(QStringLiteral("Описание локации"), QStringLiteral("Panel32"), page));
    auto* splitter = new QSplitter(Qt::Vertical, page);
    splitter->setObjectName(QStringLiteral("Splitter7"));
    splitter->setChildrenCollapsible(false);
    HtmlViewer4 = new THtmlViewer(splitter);
    HtmlViewer4->setObjectName(QStringLiteral("HtmlViewer4"));
    HtmlViewer4->SetServerRoot(AppDir());

    auto* entrances = new QWidget(splitter);
    auto* entrancesColumn = new QVBoxLayout(entrances);
    entrancesColumn->setContentsMargins(0, 0, 0, 0);
    entrancesColumn->setSpacing(0);
    entrancesColumn->addWidget(
        MakeBlueHeader(QStringLiteral("Входы в локацию"), QStringLiteral("Panel34"), entrances));
    ScrollBox2 = new QScrollArea(entrances);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    ScrollBox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox2->setWidgetResizable(false);
    ScrollBox2->setBackgroundRole(QPalette::Base);
    ScrollBox2->setFrameShape(QFrame::NoFrame);
    EntranceBox_ = new QWidget;
    EntranceBox_->setObjectName(QStringLiteral("EntranceBox"));
    ScrollBox2->setWidget(EntranceBox_);
    ScrollBox2->viewport()->installEventFilter(this);
    entrancesColumn->addWidget(ScrollBox2, 1);

    splitter->addWidget(HtmlViewer4);
    splitter->addWidget(entrances);
    splitter->setSizes({270, 150});
    splitter->setStretchFactor(0, 1);
    column->addWidget(splitter, 1);
    connect(
        HtmlViewer4, &THtmlViewer::HotSpotClick, this,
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
        {TextPage->SpeedButton30, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {TextPage->SpeedButton31, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {TextPage->SpeedButton23, QKeySequence(Qt::ALT | Qt::Key_Left)},
        {TextPage->SpeedButton24, QKeySequence(Qt::ALT | Qt::Key_Right)},
        {TextPage->SpeedButton25, QKeySequence(Qt::CTRL | Qt::Key_R)},
        {TextPage->SpeedButton26, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {TextPage->SpeedButton29, QKeySequence(Qt::CTRL | Qt::Key_I)},
        {TextPage->SpeedButton34, QKeySequence(Qt::CTRL | Qt::Key_M)},
    };
    for (const auto& key : playKeys)
        AddButtonShortcut(key.Button, key.Keys, this);
    return TextPage;
}

void TModulesPage::SelectNeighbourPage(int step) {
    const int down = DownPageIndex();
    if (down >= 0)
        SelectPage(down + step);
}

// --- lists -------------------------------------------------------------------------------------

void TModulesPage::OnContentLoaded() {
    const QSignalBlocker quiet(ListBox5);
    ListBox5->clear();
    for (const auto& module : Main.Library().Modules) {
        auto* item = new QListWidgetItem(ToQString(module->Name), ListBox5);
        item->setData(kModuleRole, QVariant::fromValue(static_cast<void*>(module.get())));
        item->setSizeHint(QSize(0, TModuleRowDelegate::kRowHeight));
    }
    if (ListBox5->count() > 0)
        ListBox5->setCurrentRow(0);
    ShowSelectedModule(true);
}

TModuleInfo* TModulesPage::ModuleByIndex(int index) const {
    const QListWidgetItem* item = ListBox5->item(index);
    return item != nullptr ? static_cast<TModuleInfo*>(item->data(kModuleRole).value<void*>()) : nullptr;
}

TModuleInfo* TModulesPage::SelectedModule() const {
    return ModuleByIndex(ListBox5->currentRow());
}

int TModulesPage::ModuleCount() const {
    return ListBox5->count();
}

TModuleInfo* TModulesPage::FindModuleByIdent(const std::string& ident) const {
    for (int i = 0; i < ModuleCount(); ++i)
        if (ModuleByIndex(i)->Ident == ident)
            return ModuleByIndex(i);
    return nullptr;
}

TRoomInfo* TModulesPage::RoomByListIndex(int index) const {
    return Rooms_->Room(index);
}

TRoomInfo* TModulesPage::SelectedRoom() const {
    return RoomByListIndex(ListBox6->currentIndex().row());
}

void TModulesPage::SelectModule(const TModuleInfo* module) {
    const QSignalBlocker quiet(ListBox5);
    int row = -1; // a module that is not listed leaves nothing selected
    for (int i = 0; i < ModuleCount() && row < 0; ++i)
        if (ModuleByIndex(i) == module)
            row = i;
    ListBox5->setCurrentRow(row);
}

void TModulesPage::SelectRoom(const TRoomInfo* room) {
    for (int row = 0; row < Rooms_->rowCount(); ++row) {
        if (Rooms_->Room(row) == room) {
            ListBox6->setCurrentIndex(Rooms_->index(row));
            return;
        }
    }
    ListBox6->clearSelection();
    ListBox6->setCurrentIndex({});
}

void TModulesPage::LoadSelectedModule() {
    if (TModuleInfo* module = SelectedModule(); module != nullptr && !module->Loaded)
        module->StartLoading();
}

void TModulesPage::ShowSelectedModule(bool firstPage) {
    LoadSelectedModule();
    BuildModulePages(firstPage);
    FillRoomsList();
}

void TModulesPage::FillRoomsList() {
    const TModuleInfo* module = SelectedModule();
    Rooms_->SetRooms(module != nullptr ? SortedLocations(*module) : std::vector<TRoomInfo*>{});
    Panel26->setText(module != nullptr ? ToQString(module->Name) : QString());
    if (Rooms_->rowCount() > 0)
        ListBox6->setCurrentIndex(Rooms_->index(0));
    ListBox6->viewport()->update();
}

void TModulesPage::ModuleLoaded(TModuleInfo* module) {
    if (module == nullptr || module != SelectedModule())
        return;
    FillRoomsList();
    BuildModulePages(false);
}

void TModulesPage::RoomListDoubleClicked(const QModelIndex& index) {
    if (TRoomInfo* room = RoomByListIndex(index.row()))
        emit RoomDoubleClicked(room);
}

// --- the page strip ----------------------------------------------------------------------------

TPageButton* TModulesPage::PageButton(int index) const {
    if (index < 0 || index >= PageButtonCount())
        return nullptr;
    return PageButtons_[static_cast<size_t>(index)];
}

TMapInfo* TModulesPage::PageMap(int index) const {
    if (index < 0 || index >= static_cast<int>(PageMaps.size()))
        return nullptr;
    return PageMaps[static_cast<size_t>(index)].get();
}

void TModulesPage::ClearModulePages() {
    for (TPageButton* button : PageButtons_)
        delete button;
    PageButtons_.clear();
    for (THtmlViewer* viewer : EntranceViewers())
        delete viewer;
}

void TModulesPage::BuildModulePages(bool firstPage) {
    const int previous = DownPageIndex();
    ClearModulePages();
    TModuleInfo* module = SelectedModule();
    if (module == nullptr) {
        HtmlViewer4->Clear();
        return;
    }
    MapView->ForgetMap();
    PageMaps.clear();
    for (TModulePage& page : BuildPageList(*module))
        AddPageButton(ToQString(page.Caption), page.ImageIndex, std::move(page.Map));
    const int shown = firstPage || previous < 0 || previous >= PageButtonCount() ? 0 : previous;
    PageButtons_[static_cast<size_t>(shown)]->SetDownState(true);
    ScrollToDownPage();

    HtmlViewer4->LoadFromString(module->MakeHtml(module->Dir), module->Dir);
    HtmlViewer4->Relayout();
    ShowEntrances(*module);
    StackViewers(ScrollBox2);
    ActivatePage(PageButtons_[static_cast<size_t>(shown)]);
}

void TModulesPage::AddPageButton(const QString& caption, int imageIndex, std::unique_ptr<TMapInfo> map) {
    const int index = PageButtonCount();
    PageMaps.push_back(std::move(map));
    auto* button = new TPageButton(Panel30);
    button->setObjectName(QStringLiteral("PageButton%1").arg(index));
    button->setGeometry(Strip_.ButtonLeft(index), 0, TPageStrip::kButtonWidth - 1, kStripButtonHeight);
    button->SetCaption(caption);
    button->setToolTip(PlainTip(caption));
    button->setFont(QFont(QStringLiteral("Verdana"), 10));
    button->SetGlyph(StripGlyph(imageIndex, PageMaps.back() != nullptr));
    button->setProperty("Tag", index);
    button->OnClick = [this](TPageButton* clicked) { ActivatePage(clicked); };
    button->show();
    PageButtons_.push_back(button);
}

int TModulesPage::DownPageIndex() const {
    for (int i = 0; i < PageButtonCount(); ++i)
        if (PageButtons_[static_cast<size_t>(i)]->Down())
            return i;
    return -1;
}

void TModulesPage::ActivatePage(TPageButton* button) {
    const int tag = button->property("Tag").toInt();
    Notebook2->setCurrentIndex(std::min(tag, static_cast<int>(kPictureViewPage)));
    HideMapHint();
    if (tag >= kFirstPicturePage)
        LoadPicturePage(tag);
    ScrollToDownPage();
}

void TModulesPage::SelectPage(int index) {
    if (PageButtons_.empty())
        return;
    index = std::clamp(index, 0, PageButtonCount() - 1);
    TPageButton* button = PageButtons_[static_cast<size_t>(index)];
    button->SetDownState(true);
    ActivatePage(button);
}

void TModulesPage::LayoutPageStrip() {
    for (int i = 0; i < PageButtonCount(); ++i)
        PageButtons_[static_cast<size_t>(i)]->move(Strip_.ButtonLeft(i), 0);
}

void TModulesPage::ClampFirstPage() {
    Strip_.ClampFirstPage(PageButtonCount(), Panel30->width());
    LayoutPageStrip();
}

void TModulesPage::ScrollToDownPage() {
    Strip_.ScrollToDownPage(DownPageIndex(), Panel30->width());
    LayoutPageStrip();
}

// --- pictures and maps -------------------------------------------------------------------------

void TModulesPage::LoadPicturePage(int tag) {
    const TModuleInfo* module = SelectedModule();
    if (module == nullptr) {
        MapView->ShowNothing();
        return;
    }
    const int entry = tag - kFirstPicturePage;
    const QString caption = ToQString(module->MapCaption(entry));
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
        THtmlViewer* viewer = CreateMenuViewer(EntranceBox_, entrance.Index);
        viewer->setObjectName(QStringLiteral("Entrance%1").arg(entrance.Index));
        viewer->LoadFromString(entrance.Html, module.Dir);
        viewer->show();
        ViewerHooks.Add(viewer, new TMenuViewerHandler([this](int tag) { emit EntranceChosen(tag); }));
    }
}

std::vector<THtmlViewer*> TModulesPage::EntranceViewers() const {
    std::vector<THtmlViewer*> viewers;
    for (QObject* child : EntranceBox_->children())
        if (auto* viewer = qobject_cast<THtmlViewer*>(child))
            viewers.push_back(viewer);
    return viewers;
}

bool TModulesPage::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        if (event->type() == QEvent::Resize) {
            if (watched == Panel30) {
                ClampFirstPage();
                ScrollToDownPage();
            } else if (watched == ScrollBox2->viewport()) {
                StackViewers(ScrollBox2);
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}

} // namespace ovr
