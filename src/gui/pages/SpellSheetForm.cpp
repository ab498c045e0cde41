/*
 * Builds and runs the spell selection window: a settings column (by-level or show-all mode, a
 * maximum level, a difficulty limit per element, and element and specialisation toggles) edits the
 * form's Filter. Each change restarts a timer, and when it fires ApplyFilter asks Order_ for the
 * matching spell indexes (View), resets the row model, reselects the spell shown before and loads
 * its card into the HTML viewer. The table is a QListView whose delegate draws every row as
 * columns laid out by a separate QHeaderView, so resizing a section only needs a repaint.
 * TSheetRows and the delegate hold no data; they read View and SpellList through the form each
 * time they are asked. Links in the card go to the page host, and minimising hides the window
 * instead.
 */
#include "gui/pages/SpellSheetForm.h"

#include "core/app/ContentLibrary.h"
#include "core/text/Folders.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/NightTheme.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/QtText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovr {

namespace {

// Height of every table row, returned by the delegate's sizeHint; the list uses uniform item
// sizes, so it can rely on this single value.
constexpr int kRowHeight = 17;
// Height of one toggle row: PaintToggles draws row i from y = 20 * i, and ToggleBoxMouseDown maps
// a press back by integer division, so a press at y 47 hits row 2.
constexpr int kToggleRow = 20;
// Special spells green, extended ones blue: pale by day, dark at night.
QColor SpecialRowColour() {
    return ThemedColour(QColor(204, 255, 204), QColor(0x24, 0x45, 0x2a));
}
QColor ExtendedRowColour() {
    return ThemedColour(QColor(204, 204, 255), QColor(0x2a, 0x2d, 0x55));
}
// Indexed by element number, in the same order as kElementKeys; the limit controls, the toggles
// and the filter's arrays all use that numbering.
const char* const kElementCaptions[kElementCount] = {"Огонь", "Земля", "Вода", "Воздух", "Дух"};
// The elements in the object names of their limit controls ("WaterPlusButton").
const QString kElementKeys[kElementCount] = {QStringLiteral("Fire"), QStringLiteral("Earth"),
                                             QStringLiteral("Water"), QStringLiteral("Air"),
                                             QStringLiteral("Spirit")};
// Five captions but only four widths: the fifth section gets no explicit width and stretches to
// the right edge, because setStretchLastSection is on.
const char* const kColumnCaptions[] = {"УЗ", "Название", "Стихия", "Сложность", "Специальное"};
constexpr int kColumnWidths[] = {50, 200, 50, 70};

// A paint box that hands painting and mouse presses to the sheet.
class TToggleBox : public QWidget {
public:
    // Flags is held by reference to one of the filter's arrays, so the box always paints the flags
    // as they currently stand and a toggle needs only update().
    TToggleBox(TSpellSheetForm& form, const std::array<bool, kElementCount>& flags, QWidget* parent)
        : QWidget(parent), Form(form), Flags(flags) {
        // Five rows of 20 pixels fill the 100-pixel height, so every press inside the box falls on
        // a row.
        setFixedSize(121, 100);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        Guarded([&] {
            QPainter painter(this);
            Form.PaintToggles(painter, this, Flags);
        });
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Only the height is passed: each row spans the full width, so the row is found from y
        // alone.
        Guarded([&] { Form.ToggleBoxMouseDown(this, event->button(), event->position().toPoint().y()); });
    }

private:
    TSpellSheetForm& Form;
    const std::array<bool, kElementCount>& Flags;
};

// NoFocus means a press on − or + does not take the focus from a value field, so that field's
// editingFinished does not fire from the click.
QToolButton* MakeFlatButton(QWidget* parent, const QString& caption) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(24, 22);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A field that shows a value and takes a typed one.
QLineEdit* MakeValueEdit(QWidget* parent, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(44);
    // At most four characters can be typed into the field.
    edit->setMaxLength(4);
    return edit;
}

} // namespace

// The table's rows: as many as View holds, each named by its spell.
class TSheetRows : public QAbstractListModel {
public:
    // Rows carry no data of their own; rowCount and data read the form's View and SpellList when
    // called, so every change to View must sit between BeginChange and EndChange.
    TSheetRows(TSpellSheetForm& form, QObject* parent) : QAbstractListModel(parent), Form(form) {}

    int rowCount(const QModelIndex& parent) const override {
        // A flat list: a valid parent asks for child rows, and there are none.
        return parent.isValid() ? 0 : static_cast<int>(Form.View.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Only the display text (the spell's name) is exposed; the delegate draws every column
        // itself.
        if (role == Qt::DisplayRole && index.isValid())
            return Form.SpellTableData(index.row());
        return {};
    }
    // A full reset, because a new filter result can replace the whole view rather than add or
    // remove single rows.
    void BeginChange() { beginResetModel(); }
    void EndChange() { endResetModel(); }

private:
    TSpellSheetForm& Form;
};

namespace {

class TSheetRowDelegate : public QStyledItemDelegate {
public:
    TSheetRowDelegate(TSpellSheetForm& form, QObject* parent) : QStyledItemDelegate(parent), Form(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The focused row is drawn highlighted as well as the selected one.
        const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        // Saving and restoring keeps the pen and font changes made by SpellTableDrawItem out of
        // the next row's painting.
        painter->save();
        Form.SpellTableDrawItem(*painter, index.row(), option.rect, highlighted);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kRowHeight}; }

private:
    TSpellSheetForm& Form;
};

} // namespace

// Closing the window while a field holds the focus makes the field report its
// edit; by then this form is half destroyed, so the fields are cut off first.
TSpellSheetForm::~TSpellSheetForm() {
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->disconnect(this);
}

// Qt::Window makes the form a separate top-level window even though it has a parent.
TSpellSheetForm::TSpellSheetForm(TPageHost& main, QWidget* parent) : QWidget(parent, Qt::Window), Main(main) {
    setWindowTitle(QStringLiteral("Подбор заклинаний"));
    setMinimumSize(300, 300);
    // The 16×16 check mark fits the 19-pixel toggle rows when drawn 2 pixels down.
    CheckMark = PageGlyph(TPageGlyph::Show).pixmap(16, 16);

    // The timer batches quick changes: each settings change restarts it, so the filter runs once,
    // after the last change, kFilterDelayMs later.
    FilterTimer = new QTimer(this);
    FilterTimer->setInterval(kFilterDelayMs);
    connect(FilterTimer, &QTimer::timeout, this, GuardedSlot([this] { FilterTimerTimer(); }));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    auto* cardColumn = new QWidget(splitter);
    auto* cardLayout = new QVBoxLayout(cardColumn);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    CardHeader = MakeHeaderBar(QStringLiteral("Описание заклинания"), cardColumn);
    CardViewer = new THtmlViewer(cardColumn);
    CardViewer->setObjectName(QStringLiteral("CardViewer"));
    cardLayout->addWidget(CardHeader);
    cardLayout->addWidget(CardViewer, 1);
    splitter->addWidget(CreateTable());
    splitter->addWidget(cardColumn);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // Starting split: the table on the left, the card on the right; both take equal shares of any
    // extra width.
    splitter->setSizes({480, 310});

    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    auto* closeRow = new QHBoxLayout();
    closeRow->addStretch(1);
    closeRow->addWidget(CloseButton);

    auto* body = new QHBoxLayout();
    body->setSpacing(8);
    body->addWidget(CreateSettings());
    body->addWidget(splitter, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(body, 1);
    layout->addLayout(closeRow);

    connect(CloseButton, &QPushButton::clicked, this, GuardedSlot([this] { CloseClick(); }));
    connect(
        CardViewer, &THtmlViewer::HotSpotClick, this,
        GuardedSlot([this](const QString& link, bool& handled) { CardViewerHotSpotClick(link, handled); }));

    CloseOnEscape(this);
    AddPageKeys(this, [this] { return CardViewer; });
    AddWindowShortcut(this, QKeySequence(Qt::Key_F1), [this] { ShowHelp(); });
    resize(1000, 580);
    // Centres the window on the primary screen; with no screen it stays where it was created.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Comes last because ApplyFilter needs SpellTable, Rows_ and CardViewer to exist already.
    InitSheet(Main.Library().Spells, AppDir());
}

QWidget* TSpellSheetForm::CreateSettings() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    ByLevelButton = new QToolButton(panel);
    ByLevelButton->setText(QStringLiteral("По уровню"));
    ShowAllButton = new QToolButton(panel);
    ShowAllButton->setText(QStringLiteral("Показать все"));
    auto* modes = new QButtonGroup(panel);
    auto* modeRow = new QHBoxLayout();
    modeRow->setSpacing(2);
    // The button group makes the two modes exclusive; both buttons call ModeClick, which reads
    // which one is now checked.
    for (QToolButton* button : {ByLevelButton, ShowAllButton}) {
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        modes->addButton(button);
        modeRow->addWidget(button);
        connect(button, &QToolButton::clicked, this, GuardedSlot([this] { ModeClick(); }));
    }
    ByLevelButton->setObjectName(QStringLiteral("ByLevelButton"));
    ShowAllButton->setObjectName(QStringLiteral("ShowAllButton"));
    ByLevelButton->setChecked(true);
    column->addLayout(modeRow);

    auto* limits = new QGridLayout();
    limits->setHorizontalSpacing(2);
    limits->setVerticalSpacing(3);
    LevelLabel = new QLabel(QStringLiteral("Уровень"), panel);
    LowerLevelButton = MakeFlatButton(panel, QStringLiteral("−"));
    MaxLevelEdit = MakeValueEdit(panel, QStringLiteral("1"));
    RaiseLevelButton = MakeFlatButton(panel, QStringLiteral("+"));
    LowerLevelButton->setObjectName(QStringLiteral("LowerLevelButton"));
    RaiseLevelButton->setObjectName(QStringLiteral("RaiseLevelButton"));
    MaxLevelEdit->setObjectName(QStringLiteral("MaxLevelEdit"));
    limits->addWidget(LevelLabel, 0, 0);
    limits->addWidget(LowerLevelButton, 0, 1);
    limits->addWidget(MaxLevelEdit, 0, 2);
    limits->addWidget(RaiseLevelButton, 0, 3);
    connect(LowerLevelButton, &QToolButton::clicked, this, GuardedSlot([this] { LowerLevelClick(); }));
    // textEdited fires only on typing, not on setText, so the buttons writing the new level into
    // the field do not re-enter MaxLevelTyped.
    connect(MaxLevelEdit, &QLineEdit::textEdited, this, GuardedSlot([this] { MaxLevelTyped(); }));
    // When the field is left, its text is replaced by the level actually in force, dropping an
    // entry that did not parse or was refused.
    connect(MaxLevelEdit, &QLineEdit::editingFinished, this,
            GuardedSlot([this] { MaxLevelEdit->setText(QString::number(Filter.MaxLevel)); }));
    connect(RaiseLevelButton, &QToolButton::clicked, this, GuardedSlot([this] { RaiseLevelClick(); }));

    auto* difficulty = new QLabel(QStringLiteral("Сложность не выше"), panel);
    difficulty->setStyleSheet(QStringLiteral("font-weight: bold;"));
    limits->addWidget(difficulty, 1, 0, 1, 4);
    for (int element = 0; element < kElementCount; ++element) {
        // Grid rows 0 and 1 hold the level controls and the difficulty caption, so the element
        // rows start at row 2.
        const int row = element + 2;
        LimitLabels[element] = new QLabel(QString::fromUtf8(kElementCaptions[element]), panel);
        LimitLabels[element]->setObjectName(kElementKeys[element] + QStringLiteral("LimitLabel"));
        MinusButtons[element] = MakeFlatButton(panel, QStringLiteral("−"));
        MinusButtons[element]->setObjectName(kElementKeys[element] + QStringLiteral("MinusButton"));
        LimitEdits[element] = MakeValueEdit(panel, ToQString(LimitText(0)));
        LimitEdits[element]->setObjectName(kElementKeys[element] + QStringLiteral("LimitEdit"));
        PlusButtons[element] = MakeFlatButton(panel, QStringLiteral("+"));
        PlusButtons[element]->setObjectName(kElementKeys[element] + QStringLiteral("PlusButton"));
        limits->addWidget(LimitLabels[element], row, 0);
        limits->addWidget(MinusButtons[element], row, 1);
        limits->addWidget(LimitEdits[element], row, 2);
        limits->addWidget(PlusButtons[element], row, 3);
        // The element number is captured by value, so each button and field acts on its own
        // element.
        connect(MinusButtons[element], &QToolButton::clicked, this,
                GuardedSlot([this, element] { DecreaseLimit(element); }));
        connect(PlusButtons[element], &QToolButton::clicked, this,
                GuardedSlot([this, element] { IncreaseLimit(element); }));
        connect(LimitEdits[element], &QLineEdit::textEdited, this,
                GuardedSlot([this, element] { LimitTyped(element); }));
        connect(LimitEdits[element], &QLineEdit::editingFinished, this,
                GuardedSlot([this, element] { ShowLimit(element); }));
    }
    column->addLayout(limits);

    ElementFilterLabel = new QLabel(QStringLiteral("Фильтр по стихиям"), panel);
    ElementFilterLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Both boxes get references to arrays inside Filter, and ToggleBoxMouseDown flips those same
    // arrays, so painting and filtering never disagree.
    ElementToggles = new TToggleBox(*this, Filter.ElementOn, panel);
    ElementToggles->setObjectName(QStringLiteral("ElementToggles"));
    SpecialLabel = new QLabel(QStringLiteral("Специализация"), panel);
    SpecialLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    SpecialToggles = new TToggleBox(*this, Filter.SpecialOn, panel);
    SpecialToggles->setObjectName(QStringLiteral("SpecialToggles"));
    column->addSpacing(4);
    column->addWidget(ElementFilterLabel);
    column->addWidget(ElementToggles);
    column->addSpacing(4);
    column->addWidget(SpecialLabel);
    column->addWidget(SpecialToggles);
    column->addStretch(1);
    // Fixing the column to its size hint leaves all extra width to the splitter.
    panel->setFixedWidth(panel->sizeHint().width());
    return panel;
}

QWidget* TSpellSheetForm::CreateTable() {
    // The header and the rows share one frame, so that the columns line up with the sections.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    ColumnHeader = new QHeaderView(Qt::Horizontal, frame);
    ColumnHeader->setObjectName(QStringLiteral("ColumnHeader"));
    // The model has no rows; it only carries the section captions for the header.
    auto* sections = new QStandardItemModel(0, std::size(kColumnCaptions), ColumnHeader);
    for (int column = 0; column < static_cast<int>(std::size(kColumnCaptions)); ++column)
        sections->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(kColumnCaptions[column]));
    ColumnHeader->setModel(sections);
    // Sections are not clickable, so the header never sorts; row order comes from Order_.
    ColumnHeader->setSectionsClickable(false);
    ColumnHeader->setSectionResizeMode(QHeaderView::Interactive);
    ColumnHeader->setMinimumSectionSize(20);
    for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
        ColumnHeader->resizeSection(column, kColumnWidths[column]);
    ColumnHeader->setStretchLastSection(true);
    // The sections keep their narrow widths; a narrow face keeps "Сложность" readable in 70 pixels.
    QFont headerFont = ColumnHeader->font();
    headerFont.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans Condensed")});
    headerFont.setPixelSize(12);
    ColumnHeader->setFont(headerFont);
    // Header height follows the chosen font, plus 8 pixels.
    ColumnHeader->setFixedHeight(QFontMetrics(headerFont).height() + 8);

    SpellTable = new QListView(frame);
    SpellTable->setObjectName(QStringLiteral("SpellTable"));
    SpellTable->setFrameShape(QFrame::NoFrame);
    SpellTable->setUniformItemSizes(true);
    SpellTable->setSelectionMode(QAbstractItemView::SingleSelection);
    SpellTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpellTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Rows_ = new TSheetRows(*this, SpellTable);
    SpellTable->setModel(Rows_);
    SpellTable->setItemDelegate(new TSheetRowDelegate(*this, SpellTable));

    layout->addWidget(ColumnHeader);
    layout->addWidget(SpellTable, 1);

    // Reacts to the current index, which is the selected row in this single-selection list;
    // SpellTableClick ignores it while a filter is being applied.
    connect(SpellTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            GuardedSlot([this] { SpellTableClick(); }));
    // While a section is dragged and when it is let go, the rows follow the header.
    connect(ColumnHeader, &QHeaderView::sectionResized, this, GuardedSlot([this] { ColumnHeaderSized(); }));
    return frame;
}

// --- filtering ---------------------------------------------------------------------------------

void TSpellSheetForm::InitSheet(const TSpellList& spells, const std::string& folder) {
    // The list is kept by pointer, not copied, so it has to stay alive as long as the form uses
    // it.
    SpellList = &spells;
    // The order object is built once per spell list; every later filter pass goes through it.
    Order_ = std::make_unique<TSpellSheetOrder>(spells);
    BaseDir = folder;
    ApplyFilter();
}

void TSpellSheetForm::ApplyFilter() {
    // The spell index, not the row, is remembered, because rows change meaning once View is
    // replaced.
    const int previous = SelectedSpellIndex();
    // Filtering_ keeps SpellTableClick from loading cards during the reset and reselection; the
    // card is shown once at the end instead.
    Filtering_ = true;
    Rows_->BeginChange();
    // With no order object yet, the view is empty.
    View = Order_ != nullptr ? Order_->Filter(Filter) : std::vector<int32_t>();
    Rows_->EndChange();
    // A negative row means the earlier spell is not in the new view (or none was selected), and
    // the selection is cleared.
    const int row = ReselectRow(View, previous);
    if (row >= 0)
        SpellTable->setCurrentIndex(Rows_->index(row));
    else
        SpellTable->clearSelection();
    Filtering_ = false;
    // Runs even if the selection did not change, so the card is cleared when nothing is selected.
    ShowSheetSpell();
}

void TSpellSheetForm::RestartFilterTimer() {
    // Stopping first makes a running timer begin its full interval again.
    FilterTimer->stop();
    FilterTimer->start();
}

void TSpellSheetForm::FilterTimerTimer() {
    // Stopped so each restart yields one filter pass, not a repeat.
    FilterTimer->stop();
    ApplyFilter();
}

int TSpellSheetForm::SelectedSpellIndex() const {
    // The current row is the selected one of this single-selection list.
    const QModelIndex current = SpellTable->currentIndex();
    if (!current.isValid())
        return -1;
    // Guards against a current index left over from a longer view.
    const auto row = static_cast<size_t>(current.row());
    return row < View.size() ? View[row] : -1;
}

int TSpellSheetForm::ViewPosition(int spellIndex) const {
    return ovr::ViewPosition(View, spellIndex);
}

void TSpellSheetForm::ShowSheetSpell() {
    const int index = SelectedSpellIndex();
    if (index < 0 || SpellList == nullptr) {
        CardViewer->Clear();
        return;
    }
    // Values in View are positions in SpellList.
    TSpellInfo& spell = *(*SpellList)[static_cast<size_t>(index)];
    CardViewer->SetServerRoot(BaseDir);
    CardViewer->LoadFromString(spell.MakeHtml(BaseDir + "Spells"), BaseDir);
    CardViewer->Relayout();
}

// --- settings ----------------------------------------------------------------------------------

void TSpellSheetForm::ModeClick() {
    // The level controls only make sense in by-level mode, so they are disabled otherwise.
    const bool byLevel = ByLevelButton->isChecked();
    LowerLevelButton->setEnabled(byLevel);
    RaiseLevelButton->setEnabled(byLevel);
    MaxLevelEdit->setEnabled(byLevel);
    Filter.ByLevel = byLevel;
    ApplyFilter();
}

void TSpellSheetForm::LowerLevelClick() {
    // When the filter reports no change (as at a bound), the field and the timer are left alone.
    if (!Filter.LowerMaxLevel())
        return;
    MaxLevelEdit->setText(QString::number(Filter.MaxLevel));
    RestartFilterTimer();
}

void TSpellSheetForm::RaiseLevelClick() {
    if (!Filter.RaiseMaxLevel())
        return;
    MaxLevelEdit->setText(QString::number(Filter.MaxLevel));
    RestartFilterTimer();
}

void TSpellSheetForm::IncreaseLimit(int element) {
    if (!Filter.IncreaseLimit(element))
        return;
    ShowLimit(element);
    RestartFilterTimer();
}

void TSpellSheetForm::DecreaseLimit(int element) {
    if (!Filter.DecreaseLimit(element))
        return;
    ShowLimit(element);
    RestartFilterTimer();
}

void TSpellSheetForm::MaxLevelTyped() {
    // A number being typed takes effect as it stands; the field shows the level in force when it
    // is left.
    const std::optional<int32_t> level = ParseLevelText(FromQString(MaxLevelEdit->text()));
    // Text that does not parse, or a level the filter refuses, leaves the filter and timer
    // untouched.
    if (level && Filter.SetMaxLevel(*level))
        RestartFilterTimer();
}

void TSpellSheetForm::LimitTyped(int element) {
    const std::optional<int32_t> limit = ParseLimitText(FromQString(LimitEdits[element]->text()));
    if (limit && Filter.SetLimit(element, *limit))
        RestartFilterTimer();
}

void TSpellSheetForm::ShowHelp() {
    // The help opens in the host window, which is then raised above this sheet.
    Main.ShowBookEntry("magic");
    Main.HostWindow()->raise();
    Main.HostWindow()->activateWindow();
}

void TSpellSheetForm::ShowLimit(int element) {
    LimitEdits[element]->setText(ToQString(LimitText(Filter.DifficultyLimit[element])));
}

void TSpellSheetForm::PaintToggles(QPainter& painter, QWidget* box,
                                   const std::array<bool, kElementCount>& flags) {
    // Each row: a framed white rectangle, the check mark when its flag is on, and the element's
    // lower-case name beside it.
    painter.setBrush(Qt::white);
    painter.setPen(palette().color(QPalette::Dark));
    for (int i = 0; i < kElementCount; ++i) {
        // Row height 19 leaves a one-pixel gap between rows.
        const QRect row(0, kToggleRow * i, box->width(), kToggleRow - 1);
        // Shrinking by one pixel keeps the outline inside the row rectangle.
        painter.drawRect(row.adjusted(0, 0, -1, -1));
        if (flags[i])
            painter.drawPixmap(4, kToggleRow * i + 2, CheckMark);
        painter.save();
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(24, kToggleRow * i + 2, box->width() - 26, kToggleRow - 4),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         ToQString(ElementLowerName(i)));
        painter.restore();
    }
}

void TSpellSheetForm::ToggleBoxMouseDown(QWidget* box, Qt::MouseButton button, int y) {
    if (button != Qt::LeftButton)
        return;
    // Presses below the fifth row (y 100 or more gives row 5) are rejected by the bound check.
    const int row = y / kToggleRow;
    if (row < 0 || row >= kElementCount)
        return;
    // The array is chosen by box identity; any box other than ElementToggles flips SpecialOn.
    auto& flags = box == ElementToggles ? Filter.ElementOn : Filter.SpecialOn;
    flags[row] = !flags[row];
    box->update();
    RestartFilterTimer();
}

// --- table -------------------------------------------------------------------------------------

QString TSpellSheetForm::SpellTableData(int row) const {
    // Returns empty text for rows outside the current view or before a list is set.
    if (SpellList == nullptr || row < 0 || static_cast<size_t>(row) >= View.size())
        return {};
    return ToQString((*SpellList)[static_cast<size_t>(View[row])]->Name);
}

QRect TSpellSheetForm::ColumnRect(int column, const QRect& itemRect) const {
    // Sums the widths of the sections before the column: at the starting widths, column 2 begins
    // 50 + 200 = 250 pixels from the row's left.
    int left = itemRect.left();
    for (int i = 0; i < column; ++i)
        left += ColumnHeader->sectionSize(i);
    QRect rect(left, itemRect.top(), ColumnHeader->sectionSize(column), itemRect.height());
    // The last column is extended to the row's right edge, matching the stretched last header
    // section.
    if (column == ColumnHeader->count() - 1)
        rect.setRight(itemRect.right());
    return rect;
}

void TSpellSheetForm::SpellTableDrawItem(QPainter& painter, int row, const QRect& rect, bool highlighted) {
    if (SpellList == nullptr || row < 0 || static_cast<size_t>(row) >= View.size())
        return;
    const TSpellInfo& spell = *(*SpellList)[static_cast<size_t>(View[row])];
    const QPalette& colours = SpellTable->palette();
    QColor background = colours.color(QPalette::Base);
    // Priority: highlight, then special green, then level-0 blue, then the base colour; a special
    // spell at level 0 is drawn green.
    if (highlighted)
        background = colours.color(QPalette::Highlight);
    else if (spell.Special)
        background = SpecialRowColour();
    else if (spell.Level == 0)
        background = ExtendedRowColour();
    painter.fillRect(rect, background);
    painter.setPen(highlighted ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text));

    const int oneLine = Qt::TextSingleLine | Qt::AlignVCenter;
    const QFontMetrics& metrics = painter.fontMetrics();
    // Long text is cut with an ellipsis to its cell's width.
    auto elided = [&](const std::string& text, const QRect& cell) {
        return metrics.elidedText(ToQString(text), Qt::ElideRight, cell.width());
    };
    painter.drawText(ColumnRect(0, rect), oneLine | Qt::AlignRight, ToQString(SheetLevelText(spell)));
    const QRect name = ColumnRect(1, rect);
    painter.drawText(name, oneLine | Qt::AlignLeft, elided(spell.Name, name));
    const QRect element = ColumnRect(2, rect);
    painter.drawText(element, oneLine | Qt::AlignLeft, elided(ElementLowerName(spell.Element), element));
    painter.drawText(ColumnRect(3, rect), oneLine | Qt::AlignHCenter, QString::number(spell.Difficulty));
    // The last column is filled only for special spells; others leave it blank.
    if (spell.Special)
        painter.drawText(ColumnRect(4, rect), oneLine | Qt::AlignHCenter, QStringLiteral("да"));
}

void TSpellSheetForm::SpellTableClick() {
    // Skipped while ApplyFilter is reselecting, which shows the card itself.
    if (!Filtering_)
        ShowSheetSpell();
}

void TSpellSheetForm::ColumnHeaderSized() {
    // Only a repaint is needed: the model is unchanged and ColumnRect reads the section widths
    // live.
    SpellTable->viewport()->update();
}

// --- window ------------------------------------------------------------------------------------

void TSpellSheetForm::CloseClick() {
    close();
}

void TSpellSheetForm::CardViewerHotSpotClick(const QString& link, bool& handled) {
    // handled takes RouteLink's result, so the viewer acts on a link only when the host did not.
    handled = Main.RouteLink(link, true);
}

void TSpellSheetForm::changeEvent(QEvent* event) {
    Guarded([&] {
        // The base class handles the event first.
        QWidget::changeEvent(event);
        // Minimising hides the sheet instead; "Подбор" shows it again as it was.
        if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
            // Queued, so the state is restored and the window hidden after this state change has
            // finished, not inside it.
            QMetaObject::invokeMethod(this, GuardedSlot([this] {
                                          // Clearing the minimised flag before hiding means a
                                          // later show brings the window back in its normal state.
                                          setWindowState(windowState() & ~Qt::WindowMinimized);
                                          hide();
                                      }),
                                      Qt::QueuedConnection);
        }
    });
}

} // namespace ovr
