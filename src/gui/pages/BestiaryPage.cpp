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
#include "gui/ui/QtText.h"
#include "gui/ui/SecondaryWindows.h"

#include <algorithm>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovr {

namespace {
constexpr int kCategoryListRows = 16;
} // namespace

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
    BitBtn1 = makeButton(QStringLiteral("Фильтр"), QStringLiteral("BitBtn1"), TPageGlyph::Filter);
    BitBtn1->setToolTip(QStringLiteral("Какие категории существ показывать в списке"));
    BitBtn2 = makeButton(QStringLiteral("Все"), QStringLiteral("BitBtn2"), TPageGlyph::All);
    BitBtn2->setToolTip(QStringLiteral("Показать существ всех категорий"));
    BitBtn3 = makeButton(QStringLiteral("В закладки"), QStringLiteral("BitBtn3"), TPageGlyph::Bookmark);
    BitBtn3->setToolTip(QStringLiteral("Открыть выбранное существо в отдельном окне"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    column->addLayout(buttons);

    auto* search = new QHBoxLayout;
    search->setSpacing(2);
    Edit1 = new QLineEdit(left);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("Поиск по имени"));
    Edit1->setClearButtonEnabled(true);
    SpeedButton27 = new QToolButton(left);
    SpeedButton27->setObjectName(QStringLiteral("SpeedButton27"));
    SpeedButton27->setArrowType(Qt::UpArrow);
    SpeedButton27->setToolTip(QStringLiteral("Искать выше по списку"));
    SpeedButton28 = new QToolButton(left);
    SpeedButton28->setObjectName(QStringLiteral("SpeedButton28"));
    SpeedButton28->setArrowType(Qt::DownArrow);
    SpeedButton28->setToolTip(QStringLiteral("Искать ниже по списку"));
    search->addWidget(Edit1, 1);
    search->addWidget(SpeedButton27);
    search->addWidget(SpeedButton28);
    column->addLayout(search);

    ListBox1 = new TNameListView(left);
    ListBox1->setItemDelegate(new TListRowDelegate(ListBox1));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setStyleSheet(QStringLiteral("QListView::item { padding: 2px 3px; }"));
    column->addWidget(ListBox1, 1);

    HtmlViewer1 = new THtmlViewer(this);
    HtmlViewer1->setObjectName(QStringLiteral("HtmlViewer1"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(HtmlViewer1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 600});
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(BitBtn2, &QPushButton::clicked, this, GuardedSlot([this] { SelectAllCategories(); }));
    connect(BitBtn3, &QPushButton::clicked, this, GuardedSlot([this] { OpenSelectedCreature(); }));
    connect(ListBox1, &TNameListView::rowDoubleClicked, this,
            GuardedSlot([this] { OpenSelectedCreature(); }));
    OnEnterKey(ListBox1, [this] { OpenSelectedCreature(); });
    connect(ListBox1, &TNameListView::currentRowChanged, this, GuardedSlot([this] {
                if (!Filling_)
                    ShowSelectedCreature();
            }));
    connect(Edit1, &QLineEdit::returnPressed, this, GuardedSlot([this] { FindCreatureInList(+1); }));
    connect(Edit1, &QLineEdit::textEdited, this, GuardedSlot([this] { FindCreatureAsTyped(); }));
    connect(SpeedButton27, &QToolButton::clicked, this, GuardedSlot([this] { FindCreatureInList(-1); }));
    connect(SpeedButton28, &QToolButton::clicked, this, GuardedSlot([this] { FindCreatureInList(+1); }));
    connect(HtmlViewer1, &THtmlViewer::HotSpotClick, this,
            GuardedSlot(this, &TBestiaryPage::HtmlViewer1HotSpotClick));
}

void TBestiaryPage::CreateCategoryList() {
    CategoryList = new TDropCheckListBox(Main.HostWindow());
    CategoryList->setObjectName(QStringLiteral("CategoryList"));
    for (const TCreatureCategory& category : CreatureCategories)
        CategoryList->AddCheckItem(ToQString(category.PluralName), true);
    CategoryFilter = kAllCategories;
    AttachDropList(BitBtn1, CategoryList, kCategoryListRows);
    connect(CategoryList, &TDropCheckListBox::CheckClicked, this, GuardedSlot([this] {
                ReadCategoryFilter();
                FillCreatureList();
            }));
}

TBestiaryNames TBestiaryNames::Build(const std::vector<TCreatureInfo*>& creatures) {
    TBestiaryNames names;
    names.Index.Assign(creatures);
    names.Texts.reserve(names.Index.Size());
    for (const TBestiaryIndex::TEntry& entry : names.Index.Entries())
        names.Texts.push_back(ToQString(entry.Creature->Name));
    return names;
}

void TBestiaryPage::OnContentLoaded(TBestiaryNames prepared) {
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

void TBestiaryPage::ShowPendingCard() {
    if (!CardPending_)
        return;
    CardPending_ = false;
    ShowSelectedCreature();
}

void TBestiaryPage::ReadCategoryFilter() {
    std::vector<bool> ticked;
    for (int row = 0; row < CategoryList->count(); ++row)
        ticked.push_back(CategoryList->Checked(row));
    CategoryFilter = CategoryFilterFromChecks(ticked);
    // The button says when the list leaves some categories out.
    const bool narrowed = CategoryFilter != kAllCategories;
    BitBtn1->setText(narrowed ? QStringLiteral("Фильтр ✓") : QStringLiteral("Фильтр"));
    QFont font = BitBtn1->font();
    font.setBold(narrowed);
    BitBtn1->setFont(font);
    BitBtn1->setToolTip(narrowed ? QStringLiteral("Фильтр включён: показаны не все категории существ")
                                 : QStringLiteral("Какие категории существ показывать в списке"));
}

void TBestiaryPage::UpdateIndex(TBestiaryNames prepared) {
    const auto& creatures = Main.Library().Creatures;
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
    Names_ = TBestiaryNames::Build(records);
}

void TBestiaryPage::FillCreatureList() {
    FillList();
    ShowSelectedCreature();
}

void TBestiaryPage::FillList() {
    const int oldIndex = ListBox1->currentRow();
    const TCreatureInfo* oldRecord = SelectedCreature();

    UpdateIndex();
    Filling_ = true;
    Listed_ = Names_.Index.Listed(CategoryFilter);
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(Listed_.size()));
    for (const TBestiaryIndex::TEntry* entry : Listed_)
        texts.push_back(Names_.Texts[entry->Position]);
    ListBox1->SetTexts(texts);
    std::vector<TCreatureInfo*> records;
    records.reserve(Listed_.size());
    for (const TBestiaryIndex::TEntry* entry : Listed_)
        records.push_back(entry->Creature);
    ListBox1->setCurrentRow(ReselectIndex(oldIndex, oldRecord, records));
    Filling_ = false;
}

void TBestiaryPage::SelectAllCategories() {
    for (int row = 0; row < CategoryList->count(); ++row)
        CategoryList->SetChecked(row, true);
    ReadCategoryFilter();
    FillCreatureList();
}

TCreatureInfo* TBestiaryPage::CreatureAt(int index) const {
    if (index < 0 || index >= static_cast<int>(Listed_.size()))
        return nullptr;
    return Listed_[static_cast<size_t>(index)]->Creature;
}

TCreatureInfo* TBestiaryPage::SelectedCreature() const {
    return CreatureAt(ListBox1->currentRow());
}

void TBestiaryPage::ShowSelectedCreature() {
    CardPending_ = false;
    TCreatureInfo* creature = SelectedCreature();
    if (creature == nullptr) {
        HtmlViewer1->Clear();
        return;
    }
    const std::string appDir = AppDir();
    HtmlViewer1->SetServerRoot(appDir);
    HtmlViewer1->LoadFromString(creature->MakeHtml(appDir + "creatures"), appDir);
    HtmlViewer1->Relayout();
}

void TBestiaryPage::FindCreatureInList(int direction) {
    FindCreatureFrom(ListBox1->currentRow(), direction);
}

void TBestiaryPage::FindCreatureAsTyped() {
    FindCreatureFrom(-1, +1); // the first listed name that holds the text typed so far
}

void TBestiaryPage::FindCreatureFrom(int selected, int direction) {
    const int found = SearchUpperCasedNames(
        static_cast<int>(Listed_.size()),
        [this](int index) -> const std::string& { return Listed_[index]->UpperName; }, selected, direction,
        FromQString(Edit1->text()));
    if (found < 0)
        return;
    Filling_ = true;
    ListBox1->setCurrentRow(found);
    Filling_ = false;
    ShowSelectedCreature();
}

TCreatureInfo* TBestiaryPage::FindListedCreature(const std::string& nameOrId) const {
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

void TBestiaryPage::ShowFoundCreature(const std::string& nameOrId) {
    TCreatureInfo* creature = FindListedCreature(nameOrId);
    for (size_t i = 0; creature == nullptr && i < Names_.Index.Size(); ++i)
        if (IsNamedBy(*Names_.Index.Entries()[i].Creature, nameOrId))
            creature = Names_.Index.Entries()[i].Creature;
    if (creature == nullptr || nameOrId.empty()) {
        ShowCreature(nameOrId);
        return;
    }
    OpenCreatureWindow(creature);
}

void TBestiaryPage::OpenCreatureWindow(TCreatureInfo* creature) {
    TovrViewCreatureForm* window = FindCreatureWindow(creature);
    if (window == nullptr) {
        window = new TovrViewCreatureForm(Main.HostWindow());
        window->SetCreature(creature, AppDir());
        Main.AddBookmarkWindow(window);
        connect(window->HtmlViewer1, &THtmlViewer::HotSpotClick, this,
                GuardedSlot(this, &TBestiaryPage::HtmlViewer1HotSpotClick));
    }
    ShowInFront(window);
}

void TBestiaryPage::HtmlViewer1HotSpotClick(const QString& link, bool& handled) {
    handled = Main.RouteLink(link, true);
}

} // namespace ovr
