/*
 * A bestiary page: a list of creatures on the left, narrowed by the categories ticked in a
 * drop-down check list and searchable by name, with the selected creature's card laid out as HTML
 * on the right. Names_ indexes the library's creatures and their list texts. FillList copies the
 * entries passing CategoryFilter into Listed_, whose rows match the list view's rows one for one,
 * and keeps the selection. Filling_ is raised while code moves the list's current row, so the
 * row-change slot does not lay out a card the caller lays out itself or defers. After a reload,
 * card layout waits for a later turn of the event loop, and separate creature windows are pointed
 * at the reread records.
 */
#include "gui/pages/BestiaryPage.h"

#include "core/app/ContentLibrary.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "gui/pages/CreatureForm.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/ButtonDropHandler.h"
#include "gui/ui/DropCheckListBox.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/ListColours.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/NameListView.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/Pictures.h"
#include "gui/ui/QtText.h"
#include "gui/ui/SecondaryWindows.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovr {

namespace {
// The number of rows the category drop list gets when it is attached to the filter button.
constexpr int kCategoryListRows = 16;
} // namespace

// CreateCategoryList attaches its list to FilterButton, so it must run after CreateControls has
// made that button.
TBestiaryPage::TBestiaryPage(TPageHost& main, QWidget* parent) : QWidget(parent), Main(main) {
    CreateControls();
    CreateCategoryList();
}

void TBestiaryPage::CreateControls() {
    auto* left = new QWidget(this);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(4, 4, 2, 4);
    column->setSpacing(4);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    auto makeButton = [left](const QString& caption, const QString& name, TPageGlyph glyph) {
        auto* button = new QPushButton(PageGlyph(glyph), caption, left);
        button->setObjectName(name);
        button->setMinimumHeight(26);
        return button;
    };
    FilterButton = makeButton(QStringLiteral("Фильтр"), QStringLiteral("FilterButton"), TPageGlyph::Filter);
    FilterButton->setToolTip(QStringLiteral("Какие категории существ показывать в списке"));
    AllCategoriesButton =
        makeButton(QStringLiteral("Все"), QStringLiteral("AllCategoriesButton"), TPageGlyph::All);
    AllCategoriesButton->setToolTip(QStringLiteral("Показать существ всех категорий"));
    BookmarkButton =
        makeButton(QStringLiteral("В закладки"), QStringLiteral("BookmarkButton"), TPageGlyph::Bookmark);
    BookmarkButton->setToolTip(QStringLiteral("Открыть выбранное существо в отдельном окне"));
    buttons->addWidget(FilterButton);
    buttons->addWidget(AllCategoriesButton);
    // Made apart from makeButton because its picture comes from ToolButtonPicture instead of a
    // page glyph; it joins the row after BookmarkButton, so the order is Filter, All, Bookmark,
    // Fight.
    FightButton = new QPushButton(ToolButtonPicture(TToolPicture::Fight), QStringLiteral("В бой"), left);
    FightButton->setObjectName(QStringLiteral("FightButton"));
    FightButton->setMinimumHeight(26);
    FightButton->setToolTip(QStringLiteral("Добавить выбранное существо в бой"));
    buttons->addWidget(BookmarkButton);
    buttons->addWidget(FightButton);
    column->addLayout(buttons);

    auto* search = new QHBoxLayout;
    search->setSpacing(2);
    NameSearchEdit = new QLineEdit(left);
    NameSearchEdit->setObjectName(QStringLiteral("NameSearchEdit"));
    NameSearchEdit->setPlaceholderText(QStringLiteral("Поиск по имени"));
    NameSearchEdit->setClearButtonEnabled(true);
    FindPreviousButton = new QToolButton(left);
    FindPreviousButton->setObjectName(QStringLiteral("FindPreviousButton"));
    FindPreviousButton->setArrowType(Qt::UpArrow);
    FindPreviousButton->setToolTip(QStringLiteral("Искать выше по списку"));
    FindNextButton = new QToolButton(left);
    FindNextButton->setObjectName(QStringLiteral("FindNextButton"));
    FindNextButton->setArrowType(Qt::DownArrow);
    FindNextButton->setToolTip(QStringLiteral("Искать ниже по списку"));
    search->addWidget(NameSearchEdit, 1);
    search->addWidget(FindPreviousButton);
    search->addWidget(FindNextButton);
    column->addLayout(search);

    CreatureList = new TNameListView(left);
    CreatureList->setItemDelegate(new TListRowDelegate(CreatureList));
    CreatureList->setObjectName(QStringLiteral("CreatureList"));
    CreatureList->setStyleSheet(QStringLiteral("QListView::item { padding: 2px 3px; }"));
    column->addWidget(CreatureList, 1);

    CardViewer = new THtmlViewer(this);
    CardViewer->setObjectName(QStringLiteral("CardViewer"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(CardViewer);
    // The card side takes any extra width; 260 and 600 are only the starting split, and neither
    // side can be dragged away to nothing.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 600});
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(AllCategoriesButton, &QPushButton::clicked, this, GuardedSlot([this] { SelectAllCategories(); }));
    connect(BookmarkButton, &QPushButton::clicked, this, GuardedSlot([this] { OpenSelectedCreature(); }));
    connect(FightButton, &QPushButton::clicked, this, GuardedSlot([this] { AddSelectedToFight(); }));
    CreatureList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CreatureList, &QWidget::customContextMenuRequested, this, GuardedSlot([this](const QPoint& at) {
                // A click below the last row gives row -1 and no menu; otherwise the clicked row
                // becomes current first, because both actions work on SelectedCreature, which
                // reads the current row (Filling_ is not raised, so the card follows the click
                // too).
                const int row = CreatureList->indexAt(at).row();
                if (row < 0)
                    return;
                CreatureList->setCurrentRow(row);
                QMenu menu(CreatureList);
                QAction* fight = menu.addAction(QStringLiteral("Добавить в бой..."));
                fight->setObjectName(QStringLiteral("AddToFightAction"));
                connect(fight, &QAction::triggered, this, GuardedSlot([this] { AddSelectedToFight(); }));
                QAction* apart = menu.addAction(QStringLiteral("Открыть в отдельном окне"));
                connect(apart, &QAction::triggered, this, GuardedSlot([this] { OpenSelectedCreature(); }));
                // exec blocks until the menu closes; the menu and its actions are locals and go
                // with it.
                menu.exec(CreatureList->viewport()->mapToGlobal(at));
            }));
    connect(CreatureList, &TNameListView::rowDoubleClicked, this,
            GuardedSlot([this] { OpenSelectedCreature(); }));
    OnEnterKey(CreatureList, [this] { OpenSelectedCreature(); });
    connect(CreatureList, &TNameListView::currentRowChanged, this, GuardedSlot([this] {
                // Rows set by code under Filling_ lay out no card here; their callers show it or
                // defer it.
                if (!Filling_)
                    ShowSelectedCreature();
            }));
    connect(NameSearchEdit, &QLineEdit::returnPressed, this, GuardedSlot([this] { FindCreatureInList(+1); }));
    // textEdited fires only on the user's typing, not on text set by code, so each keystroke jumps
    // to the first match.
    connect(NameSearchEdit, &QLineEdit::textEdited, this, GuardedSlot([this] { FindCreatureAsTyped(); }));
    connect(FindPreviousButton, &QToolButton::clicked, this, GuardedSlot([this] { FindCreatureInList(-1); }));
    connect(FindNextButton, &QToolButton::clicked, this, GuardedSlot([this] { FindCreatureInList(+1); }));
    connect(CardViewer, &THtmlViewer::HotSpotClick, this,
            GuardedSlot(this, &TBestiaryPage::CardViewerHotSpotClick));
}

void TBestiaryPage::CreateCategoryList() {
    CategoryList = new TDropCheckListBox(Main.HostWindow());
    CategoryList->setObjectName(QStringLiteral("CategoryList"));
    // Every category starts ticked, and CategoryFilter starts as kAllCategories to agree with the
    // ticks.
    for (const TCreatureCategory& category : CreatureCategories)
        CategoryList->AddCheckItem(ToQString(category.PluralName), true);
    CategoryFilter = kAllCategories;
    AttachDropList(FilterButton, CategoryList, kCategoryListRows);
    connect(CategoryList, &TDropCheckListBox::CheckClicked, this, GuardedSlot([this] {
                ReadCategoryFilter();
                FillCreatureList();
            }));
}

TBestiaryNames TBestiaryNames::Build(const std::vector<TCreatureInfo*>& creatures) {
    TBestiaryNames names;
    names.Index.Assign(creatures);
    // Texts gets one entry per index entry, in the order of Entries(); FillList looks a text up by
    // its entry's Position.
    names.Texts.reserve(names.Index.Size());
    for (const TBestiaryIndex::TEntry& entry : names.Index.Entries())
        names.Texts.push_back(ToQString(entry.Creature->Name));
    return names;
}

void TBestiaryPage::OnContentLoaded(TBestiaryNames prepared) {
    // The prepared names are taken only if they hold the library's current creatures; otherwise
    // UpdateIndex keeps or rebuilds its own.
    UpdateIndex(std::move(prepared));
    FillList();
    // Laying the card out is the larger part of this work: a page not shown gets its card on the
    // next turn of the event loop, so that the window answers in between.
    CardPending_ = true;
    if (isVisible())
        ShowPendingCard();
    else
        QTimer::singleShot(0, this, GuardedSlot([this] { ShowPendingCard(); }));
}

void TBestiaryPage::ContentChanged() {
    // The selected creature's folder and name, and the card's scroll position, are kept before
    // FillList, since the reload may have replaced its record, and the same file is found again by
    // folder and name.
    const TCreatureInfo* old = SelectedCreature();
    const std::string dir = old != nullptr ? old->Dir : std::string();
    const std::string name = old != nullptr ? old->Name : std::string();
    const int position = CardViewer->Position();
    FillList();
    std::vector<TCreatureInfo*> records;
    records.reserve(Listed_.size());
    for (const TBestiaryIndex::TEntry* entry : Listed_)
        records.push_back(entry->Creature);
    const int same = IndexOfSameFile(records, dir, name);
    if (same >= 0) {
        // Reselected under Filling_, so the card is not laid out now but by ShowChangedCards.
        Filling_ = true;
        CreatureList->setCurrentRow(same);
        Filling_ = false;
    }
    // The cards are laid out again on the next turn of the event loop: after a large batch of
    // files the list and the cards each take a turn of their own.
    ChangedCardRow_ = same;
    ChangedCardPosition_ = position;
    // Several changes before the timer fires schedule one ShowChangedCards; the row and position
    // of the last change are the ones used.
    if (!ChangedCardsPending_) {
        ChangedCardsPending_ = true;
        QTimer::singleShot(0, this, GuardedSlot([this] { ShowChangedCards(); }));
    }
}

void TBestiaryPage::ShowChangedCards() {
    ChangedCardsPending_ = false;
    ShowSelectedCreature();
    // The saved scroll position is put back only if the current row is still the one
    // ContentChanged found; a different row would get another creature's position.
    if (ChangedCardRow_ >= 0 && CreatureList->currentRow() == ChangedCardRow_)
        CardViewer->SetPosition(ChangedCardPosition_);
    FollowCreatureWindows();
}

void TBestiaryPage::FollowCreatureWindows() {
    std::vector<TCreatureInfo*> records;
    records.reserve(Main.Library().Creatures.size());
    for (const auto& creature : Main.Library().Creatures)
        records.push_back(creature.get());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TovrViewCreatureForm*>(window);
        // A window whose record pointer is still in the library was not reread and is left alone,
        // as is one that is closing or shows no creature.
        if (form == nullptr || form->IsClosing() || form->Creature == nullptr ||
            std::find(records.begin(), records.end(), form->Creature) != records.end())
            continue;
        // Its record was read again; a creature whose file went keeps the window as it was.
        const int same = IndexOfSameFile(records, form->Creature->Dir, form->Creature->Name);
        if (same < 0)
            continue;
        const int position = form->CardViewer->Position();
        // The window is pointed at the new record and keeps the place the reader had scrolled to.
        form->SetCreature(records[static_cast<size_t>(same)], AppDir());
        form->CardViewer->SetPosition(position);
    }
}

void TBestiaryPage::ShowPendingCard() {
    // ShowSelectedCreature clears CardPending_, so a deferred call after the card was already
    // shown does nothing.
    if (!CardPending_)
        return;
    CardPending_ = false;
    ShowSelectedCreature();
}

void TBestiaryPage::ReadCategoryFilter() {
    std::vector<bool> ticked;
    // One flag per row, in the order the categories were added from CreatureCategories.
    for (int row = 0; row < CategoryList->count(); ++row)
        ticked.push_back(CategoryList->Checked(row));
    CategoryFilter = CategoryFilterFromChecks(ticked);
    // The button says when the list leaves some categories out.
    const bool narrowed = CategoryFilter != kAllCategories;
    FilterButton->setText(narrowed ? QStringLiteral("Фильтр ✓") : QStringLiteral("Фильтр"));
    QFont font = FilterButton->font();
    font.setBold(narrowed);
    FilterButton->setFont(font);
    FilterButton->setToolTip(narrowed ? QStringLiteral("Фильтр включён: показаны не все категории существ")
                                      : QStringLiteral("Какие категории существ показывать в списке"));
}

void TBestiaryPage::UpdateIndex(TBestiaryNames prepared) {
    const auto& creatures = Main.Library().Creatures;
    // Three cases: the current index already holds the library's creatures, the prepared one does,
    // or neither; in the last, an existing index is repointed at the new records if Repoint
    // allows, and only otherwise rebuilt.
    if (Names_.Index.Holds(creatures))
        return;
    if (prepared.Index.Holds(creatures)) {
        Names_ = std::move(prepared);
        return;
    }
    std::vector<TCreatureInfo*> records;
    records.reserve(creatures.size());
    for (const auto& creature : creatures)
        records.push_back(creature.get());
    // Files read again under the running window: the names, and so the order, stay.
    if (!Names_.Index.Entries().empty() && Names_.Index.Repoint(records))
        return;
    Names_ = TBestiaryNames::Build(records);
}

void TBestiaryPage::FillCreatureList() {
    FillList();
    ShowSelectedCreature();
}

void TBestiaryPage::FillList() {
    // The old row and record are read before the index and Listed_ change, and ReselectIndex uses
    // them to choose the row in the new list.
    const int oldIndex = CreatureList->currentRow();
    const TCreatureInfo* oldRecord = SelectedCreature();

    // Called without prepared names, so it keeps, repoints or rebuilds the index against the
    // library as it is now.
    UpdateIndex();
    // Both SetTexts and setCurrentRow can move the current row; Filling_ keeps that from laying
    // out a card, and FillCreatureList shows it afterwards.
    Filling_ = true;
    Listed_ = Names_.Index.Listed(CategoryFilter);
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(Listed_.size()));
    for (const TBestiaryIndex::TEntry* entry : Listed_)
        texts.push_back(Names_.Texts[entry->Position]);
    CreatureList->SetTexts(texts);
    std::vector<TCreatureInfo*> records;
    records.reserve(Listed_.size());
    for (const TBestiaryIndex::TEntry* entry : Listed_)
        records.push_back(entry->Creature);
    CreatureList->setCurrentRow(ReselectIndex(oldIndex, oldRecord, records));
    Filling_ = false;
}

void TBestiaryPage::SelectAllCategories() {
    for (int row = 0; row < CategoryList->count(); ++row)
        CategoryList->SetChecked(row, true);
    ReadCategoryFilter();
    FillCreatureList();
}

TCreatureInfo* TBestiaryPage::CreatureAt(int index) const {
    // -1 (no current row) and any row beyond Listed_ give null.
    if (index < 0 || index >= static_cast<int>(Listed_.size()))
        return nullptr;
    return Listed_[static_cast<size_t>(index)]->Creature;
}

TCreatureInfo* TBestiaryPage::SelectedCreature() const {
    return CreatureAt(CreatureList->currentRow());
}

void TBestiaryPage::ShowSelectedCreature() {
    // Clearing the flag here makes a ShowPendingCard still queued do nothing.
    CardPending_ = false;
    TCreatureInfo* creature = SelectedCreature();
    if (creature == nullptr) {
        CardViewer->Clear();
        return;
    }
    const std::string appDir = AppDir();
    CardViewer->SetServerRoot(appDir);
    // The card's HTML is made with the creatures folder under the application folder, and the
    // viewer is rooted at the application folder for the files it links.
    CardViewer->LoadFromString(creature->MakeHtml(appDir + "creatures"), appDir);
    CardViewer->Relayout();
}

void TBestiaryPage::FindCreatureInList(int direction) {
    FindCreatureFrom(CreatureList->currentRow(), direction);
}

void TBestiaryPage::FindCreatureAsTyped() {
    // Searching from -1 downward starts at the top, so the text typed picks the first matching
    // row, not the next after the selection.
    FindCreatureFrom(-1, +1); // the first listed name that holds the text typed so far
}

void TBestiaryPage::FindCreatureFrom(int selected, int direction) {
    // Names are matched against each listed entry's UpperName; direction +1 searches below the
    // selected row, -1 above it.
    const int found = SearchUpperCasedNames(
        static_cast<int>(Listed_.size()),
        [this](int index) -> const std::string& { return Listed_[index]->UpperName; }, selected, direction,
        FromQString(NameSearchEdit->text()));
    // No match leaves the selection and card as they were.
    if (found < 0)
        return;
    Filling_ = true;
    CreatureList->setCurrentRow(found);
    Filling_ = false;
    ShowSelectedCreature();
}

TCreatureInfo* TBestiaryPage::FindListedCreature(const std::string& nameOrId) const {
    // Only listed rows are searched, so a creature of a category filtered out is not found here.
    for (const TBestiaryIndex::TEntry* entry : Listed_)
        if (IsNamedBy(*entry->Creature, nameOrId))
            return entry->Creature;
    return nullptr;
}

TovrViewCreatureForm* TBestiaryPage::FindCreatureWindow(const TCreatureInfo* creature) const {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TovrViewCreatureForm*>(window);
        if (form != nullptr && form->Creature == creature && !form->IsClosing())
            return form;
    }
    return nullptr;
}

void TBestiaryPage::ShowCreature(const std::string& nameOrId) {
    // An empty name names no creature: it is not the one selected in the list.
    TCreatureInfo* creature = nameOrId.empty() ? nullptr : FindListedCreature(nameOrId);
    if (creature == nullptr) {
        // A name that matches no listed creature gets an error box and a log line.
        ShowErrorBox(Main.HostWindow(), QStringLiteral("Описание для такого обитателя не найдено"));
        Log("Not found creature link: " + nameOrId);
        return;
    }
    OpenCreatureWindow(creature);
}

void TBestiaryPage::OpenSelectedCreature() {
    if (TCreatureInfo* creature = SelectedCreature())
        OpenCreatureWindow(creature);
}

void TBestiaryPage::AddSelectedToFight() {
    if (TCreatureInfo* creature = SelectedCreature())
        Main.AddToFight(creature->Name);
}

void TBestiaryPage::ShowFoundCreature(const std::string& nameOrId) {
    TCreatureInfo* creature = FindListedCreature(nameOrId);
    // The whole index is searched when the listed rows hold no match, so a creature hidden by the
    // category filter still opens.
    for (size_t i = 0; creature == nullptr && i < Names_.Index.Size(); ++i)
        if (IsNamedBy(*Names_.Index.Entries()[i].Creature, nameOrId))
            creature = Names_.Index.Entries()[i].Creature;
    // An empty name, or one found nowhere, goes to ShowCreature, which shows its error.
    if (creature == nullptr || nameOrId.empty()) {
        ShowCreature(nameOrId);
        return;
    }
    OpenCreatureWindow(creature);
}

void TBestiaryPage::OpenCreatureWindow(TCreatureInfo* creature) {
    TovrViewCreatureForm* window = FindCreatureWindow(creature);
    // One window per creature: an open one that is not closing is brought forward instead of a
    // second being made.
    if (window == nullptr) {
        window = new TovrViewCreatureForm(Main.HostWindow());
        window->SetCreature(creature, AppDir());
        Main.AddBookmarkWindow(window);
        // A new window's card links are routed the same way as the page's, and its fight button
        // adds the creature the window was opened for.
        connect(window->CardViewer, &THtmlViewer::HotSpotClick, this,
                GuardedSlot(this, &TBestiaryPage::CardViewerHotSpotClick));
        connect(window->FightButton, &QPushButton::clicked, this,
                GuardedSlot([this, creature] { Main.AddToFight(creature->Name); }));
    }
    ShowInFront(window);
}

void TBestiaryPage::CardViewerHotSpotClick(const QString& link, bool& handled) {
    // handled tells the viewer whether Main.RouteLink took the link.
    handled = Main.RouteLink(link, true);
}

} // namespace ovr
