#include "gui/pages/SpellLevelsPage.h"

#include "core/app/ContentLibrary.h"
#include "core/content/SpellLists.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/ListColours.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/PageHost.h"
#include "gui/ui/QtText.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ovr {

namespace {

constexpr int kItemHeight = 16;
constexpr int kCountsHeight = 27;
constexpr int kElementMargin = 55; // ordinary spells leave it empty, special ones name their element

QFont ListFont() {
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    return font;
}

// The six boxes share the width of the spell list; where Verdana is missing, a narrow face keeps
// "Воздух: 12" whole in a sixth of it.
QFont HeaderFont() {
    QFont font = ListFont();
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans Condensed")});
    return font;
}

// The counts header above the spell list.
class TCountsHeader : public QWidget {
public:
    TCountsHeader(TSpellLevelsPage& page, QWidget* parent) : QWidget(parent), Page(page) {
        setFixedHeight(kCountsHeight);
        setFont(HeaderFont());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        Guarded([&] {
            QPainter painter(this);
            Page.PaintBox1Paint(painter);
        });
    }

private:
    TSpellLevelsPage& Page;
};

// Draws the spell list's items through the page.
class TSpellItemDelegate : public QStyledItemDelegate {
public:
    TSpellItemDelegate(TSpellLevelsPage& page, QObject* parent) : QStyledItemDelegate(parent), Page(page) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        painter->save();
        Page.ListBox3DrawItem(*painter, index.row(), option.rect, highlighted);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, kItemHeight};
    }

private:
    TSpellLevelsPage& Page;
};

QToolButton* MakePageButton(QWidget* parent, const QString& caption, const QIcon& icon) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(28);
    return button;
}

// A column of the page: its header bar above the content.
QWidget* MakeColumn(QWidget* parent, QLabel* header, QVBoxLayout*& layout) {
    auto* column = new QWidget(parent);
    layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header->setParent(column);
    layout->addWidget(header);
    return column;
}

} // namespace

TSpellLevelsPage::TSpellLevelsPage(TPageHost& main, QWidget* parent) : QWidget(parent), Main(main) {
    CreateControls();
}

void TSpellLevelsPage::CreateControls() {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    row->addWidget(splitter);

    QVBoxLayout* layout = nullptr;
    Panel21 = MakeHeaderBar(QStringLiteral("Уровни заклинаний"), this);
    QWidget* levels = MakeColumn(splitter, Panel21, layout);
    ListBox4 = new QListWidget(levels);
    ListBox4->setItemDelegate(new TListRowDelegate(ListBox4));
    ListBox4->setObjectName(QStringLiteral("ListBox4"));
    ListBox4->setFont(ListFont());
    ListBox4->setUniformItemSizes(true);
    layout->addWidget(ListBox4, 1);
    SpeedButton19 = MakePageButton(levels, QStringLiteral("Справка"), PageGlyph(TPageGlyph::Help));
    SpeedButton33 = MakePageButton(levels, QStringLiteral("Подбор"), PageGlyph(TPageGlyph::Filter));
    SpeedButton19->setToolTip(QStringLiteral("Магия в книге правил"));
    AddButtonShortcut(SpeedButton19, QKeySequence(Qt::Key_F1), this); // the page's key, not the button's menu
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(2);
    buttons->addWidget(SpeedButton19);
    buttons->addWidget(SpeedButton33);
    layout->addLayout(buttons);

    Panel20 = MakeHeaderBar(QStringLiteral("Заклинания выбранного уровня (общие и специальные)"), this);
    QWidget* spells = MakeColumn(splitter, Panel20, layout);
    PaintBox1 = new TCountsHeader(*this, spells);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    layout->addWidget(PaintBox1);
    ListBox3 = new QListWidget(spells);
    ListBox3->setObjectName(QStringLiteral("ListBox3"));
    ListBox3->setFont(ListFont());
    ListBox3->setUniformItemSizes(true);
    ListBox3->setItemDelegate(new TSpellItemDelegate(*this, ListBox3));
    layout->addWidget(ListBox3, 1);

    Panel22 = MakeHeaderBar(QStringLiteral("Описание заклинания"), this);
    QWidget* card = MakeColumn(splitter, Panel22, layout);
    HtmlViewer3 = new THtmlViewer(card);
    HtmlViewer3->setObjectName(QStringLiteral("HtmlViewer3"));
    layout->addWidget(HtmlViewer3, 1);

    splitter->addWidget(levels);
    splitter->addWidget(spells);
    splitter->addWidget(card);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 1);
    splitter->setSizes({150, 450, 270});

    connect(ListBox4, &QListWidget::currentRowChanged, this, GuardedSlot([this] { ListBox4Click(); }));
    connect(ListBox3, &QListWidget::currentRowChanged, this, GuardedSlot([this] { ListBox3Click(); }));
    connect(SpeedButton19, &QToolButton::clicked, this, GuardedSlot([this] { SpeedButton19Click(); }));
    connect(SpeedButton33, &QToolButton::clicked, this, GuardedSlot([this] { SpeedButton33Click(); }));
    connect(
        HtmlViewer3, &THtmlViewer::HotSpotClick, this,
        GuardedSlot([this](const QString& link, bool& handled) { HtmlViewer3HotSpotClick(link, handled); }));
}

// --- lists -------------------------------------------------------------------------------------

void TSpellLevelsPage::FillLevelList() {
    {
        const QSignalBlocker batch(ListBox4);
        ListBox4->clear();
        for (const TLevelListItem& level : LevelListItems()) {
            auto* item = new QListWidgetItem(ToQString(level.Text), ListBox4);
            item->setData(Qt::UserRole, level.Level);
            item->setSizeHint(QSize(0, kItemHeight));
        }
        ListBox4->setCurrentRow(0);
    }
    // The level list is as wide as its longest entry ("Дополнительные заклинания") at any size.
    const QStyle* style = ListBox4->style();
    const QFontMetrics metrics(ListBox4->font());
    int widest = 0;
    for (int row = 0; row < ListBox4->count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(ListBox4->item(row)->text()));
    const int textMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListBox4) + 1);
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListBox4);
    ListBox4->setMinimumWidth(widest + textMargins + 2 * ListBox4->frameWidth() + scrollBar);
    RefreshLevel();
}

int TSpellLevelsPage::SelectedLevel() const {
    // The current item is the selected one of these single-selection lists.
    const QListWidgetItem* item = ListBox4->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
}

void TSpellLevelsPage::RefreshLevel() {
    FillSpellList();
    PaintBox1->update();
}

void TSpellLevelsPage::FillSpellList() {
    {
        const QSignalBlocker batch(ListBox3);
        ListBox3->clear();
        for (const TSpellListEntry& entry : LevelSpellEntries(Main.Library().Spells, SelectedLevel())) {
            auto* item = new QListWidgetItem(ToQString(entry.Text), ListBox3);
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry.Spell)));
        }
        if (ListBox3->count() > 0)
            ListBox3->setCurrentRow(0);
    }
    ShowSelectedSpell();
}

TSpellInfo* TSpellLevelsPage::SpellAt(int index) const {
    const QListWidgetItem* item = ListBox3->item(index);
    return item != nullptr ? reinterpret_cast<TSpellInfo*>(item->data(Qt::UserRole).value<quintptr>())
                           : nullptr;
}

TSpellInfo* TSpellLevelsPage::SelectedSpell() const {
    const int row = ListBox3->currentRow();
    return row >= 0 ? SpellAt(row) : nullptr;
}

void TSpellLevelsPage::ShowSelectedSpell() {
    TSpellInfo* spell = SelectedSpell();
    if (spell == nullptr) {
        HtmlViewer3->Clear();
        return;
    }
    HtmlViewer3->SetServerRoot(AppDir());
    HtmlViewer3->LoadFromString(spell->MakeHtml(AppDir() + "Spells"), AppDir());
    HtmlViewer3->Relayout();
}

void TSpellLevelsPage::ShowSpell(const std::string& target) {
    for (const auto& spell : Main.Library().Spells) {
        if (!SpellMatchesTarget(*spell, target))
            continue;
        {
            const QSignalBlocker quiet(ListBox4);
            ListBox4->setCurrentRow(LevelListRow(spell->Level));
        }
        RefreshLevel();
        for (int index = 0; index < ListBox3->count(); ++index) {
            if (SpellAt(index) != spell.get())
                continue;
            {
                const QSignalBlocker quiet(ListBox3);
                ListBox3->setCurrentRow(index);
            }
            ShowSelectedSpell();
            Main.SetPage(kSpellLevelsPage);
            return;
        }
    }
    ShowErrorBox(Main.HostWindow(), QStringLiteral("Описание для такого заклинания не найдено"));
    Log("Not found spell link: " + target);
}

// --- buttons and links -------------------------------------------------------------------------

void TSpellLevelsPage::SpeedButton19Click() {
    Main.ShowBookEntry("magic");
}

void TSpellLevelsPage::SpeedButton33Click() {
    Main.ShowSpellSheet();
}

void TSpellLevelsPage::HtmlViewer3HotSpotClick(const QString& link, bool& handled) {
    handled = Main.RouteLink(link, true);
}

// --- painting ----------------------------------------------------------------------------------

QFont TSpellLevelsPage::CountsBoxFont(const QFont& font, const QString& text, int room) {
    // A narrow window makes the letters smaller rather than cutting "Общие: 12" short.
    constexpr int kSmallestPixelSize = 9;
    QFont fitted = font;
    // Measured as the box draws it: a text the elision would cut is too wide.
    auto cut = [&] { return QFontMetrics(fitted).elidedText(text, Qt::ElideRight, room) != text; };
    while ((QFontMetrics(fitted).horizontalAdvance(text) > room || cut()) &&
           fitted.pixelSize() > kSmallestPixelSize)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    return fitted;
}

void TSpellLevelsPage::PaintBox1Paint(QPainter& painter) {
    const QColor window = palette().color(QPalette::Base);
    for (const TCountsBox& box :
         CountsHeaderBoxes(Main.Library().SpellLevelCounts, SelectedLevel(), PaintBox1->width())) {
        // The box one pixel inside its share of the header, its text inside the frame.
        const QRect frame = QRect(box.Left, 0, box.Width, PaintBox1->height()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::black);
        painter.setBrush(box.Special ? kSpecialSpellColour : window);
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        const QRect text = frame.adjusted(1 + 4, 1, -1 - 1, -1);
        const QString whole = ToQString(box.Text);
        const QFont fitted = CountsBoxFont(PaintBox1->font(), whole, text.width());
        painter.setFont(fitted);
        const QString caption = QFontMetrics(fitted).elidedText(whole, Qt::ElideRight, text.width());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }
}

void TSpellLevelsPage::ListBox3DrawItem(QPainter& painter, int index, const QRect& rect, bool highlighted) {
    const QPalette& colours = ListBox3->palette();
    const TSpellInfo* spell = SpellAt(index);
    const TRowColours selected = SelectedRowColours(colours, ListBox3->hasFocus());
    QColor background;
    if (highlighted)
        background = selected.Fill;
    else if (spell != nullptr && spell->Special)
        background = kSpecialSpellColour;
    else
        background = colours.color(QPalette::Base);
    painter.fillRect(rect, background);
    if (spell == nullptr)
        return;

    painter.setFont(ListBox3->font());
    const QFontMetrics metrics(painter.font());
    const int textHeight = metrics.height(); // the height of "Ag"
    const int y = rect.top() + (rect.height() - textHeight) / 2;
    const QColor ink = highlighted ? selected.Ink : colours.color(QPalette::Text);
    painter.setPen(ink);
    painter.drawText(QRect(rect.left() + kElementMargin, y, rect.width() - kElementMargin, textHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ListBox3->item(index)->text());
    if (spell->Special) {
        painter.setPen(highlighted ? selected.Ink : QColor(Qt::red));
        painter.drawText(QRect(rect.left() + 3, y, kElementMargin - 3, textHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         ToQString(LowerCase1251(spell->ElementName())));
    }
}

} // namespace ovr
