#include "gui/pages/SpellSheetForm.h"

#include "core/app/ContentLibrary.h"
#include "core/text/Folders.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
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

constexpr int kRowHeight = 17;
constexpr int kToggleRow = 20;
const QColor kSpecialRowColour(204, 255, 204);
const QColor kExtendedRowColour(204, 204, 255);
const char* const kElementCaptions[kElementCount] = {"Огонь", "Земля", "Вода", "Воздух", "Дух"};
const char* const kColumnCaptions[] = {"УЗ", "Название", "Стихия", "Сложность", "Специальное"};
constexpr int kColumnWidths[] = {50, 200, 50, 70};

// A paint box that hands painting and mouse presses to the sheet.
class TToggleBox : public QWidget {
public:
    TToggleBox(TSpellSheetForm& form, const std::array<bool, kElementCount>& flags, QWidget* parent)
        : QWidget(parent), Form(form), Flags(flags) {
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
        Guarded([&] { Form.ToggleBoxMouseDown(this, event->button(), event->position().toPoint().y()); });
    }

private:
    TSpellSheetForm& Form;
    const std::array<bool, kElementCount>& Flags;
};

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
    edit->setMaxLength(4);
    return edit;
}

} // namespace

// The table's rows: as many as View holds, each named by its spell.
class TSheetRows : public QAbstractListModel {
public:
    TSheetRows(TSpellSheetForm& form, QObject* parent) : QAbstractListModel(parent), Form(form) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(Form.View.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.isValid())
            return Form.ListBox1Data(index.row());
        return {};
    }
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
        const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        painter->save();
        Form.ListBox1DrawItem(*painter, index.row(), option.rect, highlighted);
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

TSpellSheetForm::TSpellSheetForm(TPageHost& main, QWidget* parent) : QWidget(parent, Qt::Window), Main(main) {
    setWindowTitle(QStringLiteral("Подбор заклинаний"));
    setMinimumSize(300, 300);
    ImageList1 = PageGlyph(TPageGlyph::Show).pixmap(16, 16);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kFilterDelayMs);
    connect(Timer1, &QTimer::timeout, this, GuardedSlot([this] { Timer1Timer(); }));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    auto* cardColumn = new QWidget(splitter);
    auto* cardLayout = new QVBoxLayout(cardColumn);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    Panel22 = MakeHeaderBar(QStringLiteral("Описание заклинания"), cardColumn);
    HtmlViewer1 = new THtmlViewer(cardColumn);
    HtmlViewer1->setObjectName(QStringLiteral("HtmlViewer1"));
    cardLayout->addWidget(Panel22);
    cardLayout->addWidget(HtmlViewer1, 1);
    splitter->addWidget(CreateTable());
    splitter->addWidget(cardColumn);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({480, 310});

    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* closeRow = new QHBoxLayout();
    closeRow->addStretch(1);
    closeRow->addWidget(Button1);

    auto* body = new QHBoxLayout();
    body->setSpacing(8);
    body->addWidget(CreateSettings());
    body->addWidget(splitter, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(body, 1);
    layout->addLayout(closeRow);

    connect(Button1, &QPushButton::clicked, this, GuardedSlot([this] { Button1Click(); }));
    connect(
        HtmlViewer1, &THtmlViewer::HotSpotClick, this,
        GuardedSlot([this](const QString& link, bool& handled) { HtmlViewer1HotSpotClick(link, handled); }));

    CloseOnEscape(this);
    AddPageKeys(this, [this] { return HtmlViewer1; });
    AddWindowShortcut(this, QKeySequence(Qt::Key_F1), [this] { ShowHelp(); });
    resize(1000, 580);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    InitSheet(Main.Library().Spells, AppDir());
}

QWidget* TSpellSheetForm::CreateSettings() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    SpeedButton13 = new QToolButton(panel);
    SpeedButton13->setText(QStringLiteral("По уровню"));
    SpeedButton14 = new QToolButton(panel);
    SpeedButton14->setText(QStringLiteral("Показать все"));
    auto* modes = new QButtonGroup(panel);
    auto* modeRow = new QHBoxLayout();
    modeRow->setSpacing(2);
    for (QToolButton* button : {SpeedButton13, SpeedButton14}) {
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        modes->addButton(button);
        modeRow->addWidget(button);
        connect(button, &QToolButton::clicked, this, GuardedSlot([this] { SpeedButton13Click(); }));
    }
    SpeedButton13->setObjectName(QStringLiteral("SpeedButton13"));
    SpeedButton14->setObjectName(QStringLiteral("SpeedButton14"));
    SpeedButton13->setChecked(true);
    column->addLayout(modeRow);

    auto* limits = new QGridLayout();
    limits->setHorizontalSpacing(2);
    limits->setVerticalSpacing(3);
    Label1 = new QLabel(QStringLiteral("Уровень"), panel);
    SpeedButton1 = MakeFlatButton(panel, QStringLiteral("−"));
    Edit1 = MakeValueEdit(panel, QStringLiteral("1"));
    SpeedButton2 = MakeFlatButton(panel, QStringLiteral("+"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    limits->addWidget(Label1, 0, 0);
    limits->addWidget(SpeedButton1, 0, 1);
    limits->addWidget(Edit1, 0, 2);
    limits->addWidget(SpeedButton2, 0, 3);
    connect(SpeedButton1, &QToolButton::clicked, this, GuardedSlot([this] { SpeedButton1Click(); }));
    connect(Edit1, &QLineEdit::textEdited, this, GuardedSlot([this] { Edit1Typed(); }));
    connect(Edit1, &QLineEdit::editingFinished, this,
            GuardedSlot([this] { Edit1->setText(QString::number(Filter.MaxLevel)); }));
    connect(SpeedButton2, &QToolButton::clicked, this, GuardedSlot([this] { SpeedButton2Click(); }));

    auto* difficulty = new QLabel(QStringLiteral("Сложность не выше"), panel);
    difficulty->setStyleSheet(QStringLiteral("font-weight: bold;"));
    limits->addWidget(difficulty, 1, 0, 1, 4);
    for (int element = 0; element < kElementCount; ++element) {
        const int row = element + 2;
        LimitLabels[element] = new QLabel(QString::fromUtf8(kElementCaptions[element]), panel);
        LimitLabels[element]->setObjectName(QStringLiteral("Label%1").arg(element + 4));
        MinusButtons[element] = MakeFlatButton(panel, QStringLiteral("−"));
        MinusButtons[element]->setObjectName(QStringLiteral("SpeedButton%1").arg(2 * element + 3));
        LimitEdits[element] = MakeValueEdit(panel, ToQString(LimitText(0)));
        LimitEdits[element]->setObjectName(QStringLiteral("Edit%1").arg(element + 2));
        PlusButtons[element] = MakeFlatButton(panel, QStringLiteral("+"));
        PlusButtons[element]->setObjectName(QStringLiteral("SpeedButton%1").arg(2 * element + 4));
        limits->addWidget(LimitLabels[element], row, 0);
        limits->addWidget(MinusButtons[element], row, 1);
        limits->addWidget(LimitEdits[element], row, 2);
        limits->addWidget(PlusButtons[element], row, 3);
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

    Label2 = new QLabel(QStringLiteral("Фильтр по стихиям"), panel);
    Label2->setStyleSheet(QStringLiteral("font-weight: bold;"));
    PaintBox1 = new TToggleBox(*this, Filter.ElementOn, panel);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    Label3 = new QLabel(QStringLiteral("Специализация"), panel);
    Label3->setStyleSheet(QStringLiteral("font-weight: bold;"));
    PaintBox2 = new TToggleBox(*this, Filter.SpecialOn, panel);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    column->addSpacing(4);
    column->addWidget(Label2);
    column->addWidget(PaintBox1);
    column->addSpacing(4);
    column->addWidget(Label3);
    column->addWidget(PaintBox2);
    column->addStretch(1);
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

    Header1 = new QHeaderView(Qt::Horizontal, frame);
    Header1->setObjectName(QStringLiteral("Header1"));
    auto* sections = new QStandardItemModel(0, std::size(kColumnCaptions), Header1);
    for (int column = 0; column < static_cast<int>(std::size(kColumnCaptions)); ++column)
        sections->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(kColumnCaptions[column]));
    Header1->setModel(sections);
    Header1->setSectionsClickable(false);
    Header1->setSectionResizeMode(QHeaderView::Interactive);
    Header1->setMinimumSectionSize(20);
    for (int column = 0; column < static_cast<int>(std::size(kColumnWidths)); ++column)
        Header1->resizeSection(column, kColumnWidths[column]);
    Header1->setStretchLastSection(true);
    // The sections keep their narrow widths; a narrow face keeps "Сложность" readable in 70 pixels.
    QFont headerFont = Header1->font();
    headerFont.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans Condensed")});
    headerFont.setPixelSize(12);
    Header1->setFont(headerFont);
    Header1->setFixedHeight(QFontMetrics(headerFont).height() + 8);

    ListBox1 = new QListView(frame);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFrameShape(QFrame::NoFrame);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Rows_ = new TSheetRows(*this, ListBox1);
    ListBox1->setModel(Rows_);
    ListBox1->setItemDelegate(new TSheetRowDelegate(*this, ListBox1));

    layout->addWidget(Header1);
    layout->addWidget(ListBox1, 1);

    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            GuardedSlot([this] { ListBox1Click(); }));
    // While a section is dragged and when it is let go, the rows follow the header.
    connect(Header1, &QHeaderView::sectionResized, this, GuardedSlot([this] { Header1Sized(); }));
    return frame;
}

// --- filtering ---------------------------------------------------------------------------------

void TSpellSheetForm::InitSheet(const TSpellList& spells, const std::string& folder) {
    SpellList = &spells;
    Order_ = std::make_unique<TSpellSheetOrder>(spells);
    BaseDir = folder;
    ApplyFilter();
}

void TSpellSheetForm::ApplyFilter() {
    const int previous = SelectedSpellIndex();
    Filtering_ = true;
    Rows_->BeginChange();
    View = Order_ != nullptr ? Order_->Filter(Filter) : std::vector<int32_t>();
    Rows_->EndChange();
    const int row = ReselectRow(View, previous);
    if (row >= 0)
        ListBox1->setCurrentIndex(Rows_->index(row));
    else
        ListBox1->clearSelection();
    Filtering_ = false;
    ShowSheetSpell();
}

void TSpellSheetForm::RestartFilterTimer() {
    Timer1->stop();
    Timer1->start();
}

void TSpellSheetForm::Timer1Timer() {
    Timer1->stop();
    ApplyFilter();
}

int TSpellSheetForm::SelectedSpellIndex() const {
    // The current row is the selected one of this single-selection list.
    const QModelIndex current = ListBox1->currentIndex();
    if (!current.isValid())
        return -1;
    const auto row = static_cast<size_t>(current.row());
    return row < View.size() ? View[row] : -1;
}

int TSpellSheetForm::ViewPosition(int spellIndex) const {
    return ovr::ViewPosition(View, spellIndex);
}

void TSpellSheetForm::ShowSheetSpell() {
    const int index = SelectedSpellIndex();
    if (index < 0 || SpellList == nullptr) {
        HtmlViewer1->Clear();
        return;
    }
    TSpellInfo& spell = *(*SpellList)[static_cast<size_t>(index)];
    HtmlViewer1->SetServerRoot(BaseDir);
    HtmlViewer1->LoadFromString(spell.MakeHtml(BaseDir + "Spells"), BaseDir);
    HtmlViewer1->Relayout();
}

// --- settings ----------------------------------------------------------------------------------

void TSpellSheetForm::SpeedButton13Click() {
    const bool byLevel = SpeedButton13->isChecked();
    SpeedButton1->setEnabled(byLevel);
    SpeedButton2->setEnabled(byLevel);
    Edit1->setEnabled(byLevel);
    Filter.ByLevel = byLevel;
    ApplyFilter();
}

void TSpellSheetForm::SpeedButton1Click() {
    if (!Filter.LowerMaxLevel())
        return;
    Edit1->setText(QString::number(Filter.MaxLevel));
    RestartFilterTimer();
}

void TSpellSheetForm::SpeedButton2Click() {
    if (!Filter.RaiseMaxLevel())
        return;
    Edit1->setText(QString::number(Filter.MaxLevel));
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

void TSpellSheetForm::Edit1Typed() {
    // A number being typed takes effect as it stands; the field shows the level in force when it
    // is left.
    const std::optional<int32_t> level = ParseLevelText(FromQString(Edit1->text()));
    if (level && Filter.SetMaxLevel(*level))
        RestartFilterTimer();
}

void TSpellSheetForm::LimitTyped(int element) {
    const std::optional<int32_t> limit = ParseLimitText(FromQString(LimitEdits[element]->text()));
    if (limit && Filter.SetLimit(element, *limit))
        RestartFilterTimer();
}

void TSpellSheetForm::ShowHelp() {
    Main.ShowBookEntry("magic");
    Main.HostWindow()->raise();
    Main.HostWindow()->activateWindow();
}

void TSpellSheetForm::ShowLimit(int element) {
    LimitEdits[element]->setText(ToQString(LimitText(Filter.DifficultyLimit[element])));
}

void TSpellSheetForm::PaintToggles(QPainter& painter, QWidget* box,
                                   const std::array<bool, kElementCount>& flags) {
    painter.setBrush(Qt::white);
    painter.setPen(palette().color(QPalette::Dark));
    for (int i = 0; i < kElementCount; ++i) {
        const QRect row(0, kToggleRow * i, box->width(), kToggleRow - 1);
        painter.drawRect(row.adjusted(0, 0, -1, -1));
        if (flags[i])
            painter.drawPixmap(4, kToggleRow * i + 2, ImageList1);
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
    const int row = y / kToggleRow;
    if (row < 0 || row >= kElementCount)
        return;
    auto& flags = box == PaintBox1 ? Filter.ElementOn : Filter.SpecialOn;
    flags[row] = !flags[row];
    box->update();
    RestartFilterTimer();
}

// --- table -------------------------------------------------------------------------------------

QString TSpellSheetForm::ListBox1Data(int row) const {
    if (SpellList == nullptr || row < 0 || static_cast<size_t>(row) >= View.size())
        return {};
    return ToQString((*SpellList)[static_cast<size_t>(View[row])]->Name);
}

QRect TSpellSheetForm::ColumnRect(int column, const QRect& itemRect) const {
    int left = itemRect.left();
    for (int i = 0; i < column; ++i)
        left += Header1->sectionSize(i);
    QRect rect(left, itemRect.top(), Header1->sectionSize(column), itemRect.height());
    if (column == Header1->count() - 1)
        rect.setRight(itemRect.right());
    return rect;
}

void TSpellSheetForm::ListBox1DrawItem(QPainter& painter, int row, const QRect& rect, bool highlighted) {
    if (SpellList == nullptr || row < 0 || static_cast<size_t>(row) >= View.size())
        return;
    const TSpellInfo& spell = *(*SpellList)[static_cast<size_t>(View[row])];
    const QPalette& colours = ListBox1->palette();
    QColor background = colours.color(QPalette::Base);
    if (highlighted)
        background = colours.color(QPalette::Highlight);
    else if (spell.Special)
        background = kSpecialRowColour;
    else if (spell.Level == 0)
        background = kExtendedRowColour;
    painter.fillRect(rect, background);
    painter.setPen(highlighted ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text));

    const int oneLine = Qt::TextSingleLine | Qt::AlignVCenter;
    const QFontMetrics& metrics = painter.fontMetrics();
    auto elided = [&](const std::string& text, const QRect& cell) {
        return metrics.elidedText(ToQString(text), Qt::ElideRight, cell.width());
    };
    painter.drawText(ColumnRect(0, rect), oneLine | Qt::AlignRight, ToQString(SheetLevelText(spell)));
    const QRect name = ColumnRect(1, rect);
    painter.drawText(name, oneLine | Qt::AlignLeft, elided(spell.Name, name));
    const QRect element = ColumnRect(2, rect);
    painter.drawText(element, oneLine | Qt::AlignLeft, elided(ElementLowerName(spell.Element), element));
    painter.drawText(ColumnRect(3, rect), oneLine | Qt::AlignHCenter, QString::number(spell.Difficulty));
    if (spell.Special)
        painter.drawText(ColumnRect(4, rect), oneLine | Qt::AlignHCenter, QStringLiteral("да"));
}

void TSpellSheetForm::ListBox1Click() {
    if (!Filtering_)
        ShowSheetSpell();
}

void TSpellSheetForm::Header1Sized() {
    ListBox1->viewport()->update();
}

// --- window ------------------------------------------------------------------------------------

void TSpellSheetForm::Button1Click() {
    close();
}

void TSpellSheetForm::HtmlViewer1HotSpotClick(const QString& link, bool& handled) {
    handled = Main.RouteLink(link, true);
}

void TSpellSheetForm::changeEvent(QEvent* event) {
    Guarded([&] {
        QWidget::changeEvent(event);
        // Minimising hides the sheet instead; "Подбор" shows it again as it was.
        if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
            QMetaObject::invokeMethod(this, GuardedSlot([this] {
                                          setWindowState(windowState() & ~Qt::WindowMinimized);
                                          hide();
                                      }),
                                      Qt::QueuedConnection);
        }
    });
}

} // namespace ovr
