/*
 * Shows spells by level in three columns: the level list, the chosen level's spells under a strip
 * of count boxes, and the chosen spell's card. Choosing a level refills the spell list, which
 * selects its first row and shows its card. Refills run with the list's signals blocked and the
 * next step called directly, so the row-changed handlers do not run the same chain a second time.
 * Spell items carry pointers into the library's spells. The page draws the list rows and the count
 * strip itself, through a delegate and a small widget that call back into it.
 */
#include "gui/pages/SpellLevelsPage.h"

#include "core/app/ContentLibrary.h"
#include "core/content/ListRules.h"
#include "core/content/SpellLists.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "gui/pages/PagePanels.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/ListColours.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/NightTheme.h"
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

// Row height of both lists. The spell delegate returns it as its size hint, and the level items
// set it directly.
constexpr int kItemHeight = 16;
// Fixed height of the count strip; the count boxes fill it, less a pixel of margin on each side.
constexpr int kCountsHeight = 27;
constexpr int kElementMargin = 55; // ordinary spells leave it empty, special ones name their element

QFont ListFont() {
    QFont font(QStringLiteral("Verdana"));
    // If Verdana is missing, the sans-serif hint lets Qt choose another sans face.
    font.setStyleHint(QFont::SansSerif);
    // A pixel size, not a point size, so CountsBoxFont can step pixelSize down one pixel at a
    // time.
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
    // Drawing is left to the page, which holds the counts and the selected level; the widget
    // supplies only its size and font.
    void paintEvent(QPaintEvent*) override {
        Guarded([&] {
            QPainter painter(this);
            Page.CountsHeaderPaint(painter);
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
        // A row that only has focus is drawn like a selected one.
        const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        // The page changes the pen and font freely; save and restore keep those changes out of the
        // next row's painting.
        painter->save();
        Page.SpellListDrawItem(*painter, index.row(), option.rect, highlighted);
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
    // Expanding lets the two buttons at the foot of the level column share its width equally.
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
    // Columns cannot be dragged shut, so none of the three can vanish.
    splitter->setChildrenCollapsible(false);
    row->addWidget(splitter);

    // Reused for each column in turn; MakeColumn points it at the new column's layout.
    QVBoxLayout* layout = nullptr;
    LevelsHeader = MakeHeaderBar(QStringLiteral("Уровни заклинаний"), this);
    QWidget* levels = MakeColumn(splitter, LevelsHeader, layout);
    LevelList = new QListWidget(levels);
    LevelList->setItemDelegate(new TListRowDelegate(LevelList));
    LevelList->setObjectName(QStringLiteral("LevelList"));
    LevelList->setFont(ListFont());
    LevelList->setUniformItemSizes(true);
    layout->addWidget(LevelList, 1);
    HelpButton = MakePageButton(levels, QStringLiteral("Справка"), PageGlyph(TPageGlyph::Help));
    SpellSheetButton = MakePageButton(levels, QStringLiteral("Подбор"), PageGlyph(TPageGlyph::Filter));
    HelpButton->setToolTip(QStringLiteral("Магия в книге правил"));
    AddButtonShortcut(HelpButton, QKeySequence(Qt::Key_F1), this); // the page's key, not the button's menu
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(2);
    buttons->addWidget(HelpButton);
    buttons->addWidget(SpellSheetButton);
    layout->addLayout(buttons);

    SpellsHeader = MakeHeaderBar(QStringLiteral("Заклинания выбранного уровня (общие и специальные)"), this);
    QWidget* spells = MakeColumn(splitter, SpellsHeader, layout);
    CountsHeader = new TCountsHeader(*this, spells);
    CountsHeader->setObjectName(QStringLiteral("CountsHeader"));
    layout->addWidget(CountsHeader);
    SpellList = new QListWidget(spells);
    SpellList->setObjectName(QStringLiteral("SpellList"));
    SpellList->setFont(ListFont());
    SpellList->setUniformItemSizes(true);
    SpellList->setItemDelegate(new TSpellItemDelegate(*this, SpellList));
    layout->addWidget(SpellList, 1);

    CardHeader = MakeHeaderBar(QStringLiteral("Описание заклинания"), this);
    QWidget* card = MakeColumn(splitter, CardHeader, layout);
    CardViewer = new THtmlViewer(card);
    CardViewer->setObjectName(QStringLiteral("CardViewer"));
    layout->addWidget(CardViewer, 1);

    splitter->addWidget(levels);
    splitter->addWidget(spells);
    splitter->addWidget(card);
    // With stretch 0, the level column keeps its width when the window grows; the spell list and
    // the card share the extra room.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 1);
    splitter->setSizes({150, 450, 270});

    connect(LevelList, &QListWidget::currentRowChanged, this, GuardedSlot([this] { LevelListClick(); }));
    connect(SpellList, &QListWidget::currentRowChanged, this, GuardedSlot([this] { SpellListClick(); }));
    connect(HelpButton, &QToolButton::clicked, this, GuardedSlot([this] { HelpClick(); }));
    connect(SpellSheetButton, &QToolButton::clicked, this, GuardedSlot([this] { SpellSheetClick(); }));
    connect(
        CardViewer, &THtmlViewer::HotSpotClick, this,
        GuardedSlot([this](const QString& link, bool& handled) { CardViewerHotSpotClick(link, handled); }));
}

// --- lists -------------------------------------------------------------------------------------

void TSpellLevelsPage::FillLevelList() {
    {
        // With signals blocked, clearing and selecting row 0 do not call LevelListClick;
        // RefreshLevel at the end does that work once.
        const QSignalBlocker batch(LevelList);
        LevelList->clear();
        for (const TLevelListItem& level : LevelListItems()) {
            auto* item = new QListWidgetItem(ToQString(level.Text), LevelList);
            // The level number goes in the item's data, and SelectedLevel reads it back from
            // there.
            item->setData(Qt::UserRole, level.Level);
            item->setSizeHint(QSize(0, kItemHeight));
        }
        LevelList->setCurrentRow(0);
    }
    // The level list is as wide as its longest entry ("Дополнительные заклинания") at any size.
    const QStyle* style = LevelList->style();
    const QFontMetrics metrics(LevelList->font());
    int widest = 0;
    for (int row = 0; row < LevelList->count(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(LevelList->item(row)->text()));
    // Example: with a widest text of 180, a focus margin of 1, a frame of 1 and a scroll bar of
    // 16, the minimum width is 180 + 4 + 2 + 16 = 202.
    const int textMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, LevelList) + 1);
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, LevelList);
    LevelList->setMinimumWidth(widest + textMargins + 2 * LevelList->frameWidth() + scrollBar);
    RefreshLevel();
}

int TSpellLevelsPage::SelectedLevel() const {
    // The current item is the selected one of these single-selection lists.
    const QListWidgetItem* item = LevelList->currentItem();
    // With no current item, level 0 is used.
    return item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
}

void TSpellLevelsPage::RefreshLevel() {
    FillSpellList();
    // The count strip depends on the selected level, so it is repainted together with the refill.
    CountsHeader->update();
}

void TSpellLevelsPage::FillSpellList() {
    {
        const QSignalBlocker batch(SpellList);
        SpellList->clear();
        for (const TSpellListEntry& entry : LevelSpellEntries(Main.Library().Spells, SelectedLevel())) {
            auto* item = new QListWidgetItem(ToQString(entry.Text), SpellList);
            // Each item stores a raw pointer to its spell in the library; SpellAt casts it back.
            // The list must be refilled when the library's spells are replaced.
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry.Spell)));
        }
        // An empty level leaves no current row, and ShowSelectedSpell then clears the card.
        if (SpellList->count() > 0)
            SpellList->setCurrentRow(0);
    }
    ShowSelectedSpell();
}

void TSpellLevelsPage::ContentChanged() {
    // The old spell is remembered by folder and name, not by pointer, because the refill below may
    // list different spell objects.
    const TSpellInfo* old = SelectedSpell();
    const std::string dir = old != nullptr ? old->Dir : std::string();
    const std::string name = old != nullptr ? old->Name : std::string();
    const int position = CardViewer->Position();
    CountsHeader->update();
    FillSpellList();
    std::vector<TSpellInfo*> spells;
    for (int row = 0; row < SpellList->count(); ++row)
        spells.push_back(SpellAt(row));
    const int same = IndexOfSameFile(spells, dir, name);
    // If the spell is gone, the list stays on row 0, which FillSpellList has already shown.
    if (same < 0)
        return;
    {
        const QSignalBlocker batch(SpellList);
        // The spell is selected quietly and shown once below, so the scroll position restored
        // after it is not lost to another reload.
        SpellList->setCurrentRow(same);
    }
    ShowSelectedSpell();
    CardViewer->SetPosition(position);
}

TSpellInfo* TSpellLevelsPage::SpellAt(int index) const {
    const QListWidgetItem* item = SpellList->item(index);
    return item != nullptr ? reinterpret_cast<TSpellInfo*>(item->data(Qt::UserRole).value<quintptr>())
                           : nullptr;
}

TSpellInfo* TSpellLevelsPage::SelectedSpell() const {
    const int row = SpellList->currentRow();
    return row >= 0 ? SpellAt(row) : nullptr;
}

void TSpellLevelsPage::ShowSelectedSpell() {
    TSpellInfo* spell = SelectedSpell();
    if (spell == nullptr) {
        CardViewer->Clear();
        return;
    }
    CardViewer->SetServerRoot(AppDir());
    // Both the card's server root and its base location are the application folder; the spell
    // builds its HTML using the Spells folder under it.
    CardViewer->LoadFromString(spell->MakeHtml(AppDir() + "Spells"), AppDir());
    CardViewer->Relayout();
}

void TSpellLevelsPage::ShowSpell(const std::string& target) {
    for (const auto& spell : Main.Library().Spells) {
        // Spells are searched in library order. If a match is not listed under its own level, the
        // search goes on to the next match.
        if (!SpellMatchesTarget(*spell, target))
            continue;
        {
            const QSignalBlocker quiet(LevelList);
            // The level is switched quietly, and RefreshLevel then refills the spell list in one
            // step.
            LevelList->setCurrentRow(LevelListRow(spell->Level));
        }
        RefreshLevel();
        for (int index = 0; index < SpellList->count(); ++index) {
            if (SpellAt(index) != spell.get())
                continue;
            {
                const QSignalBlocker quiet(SpellList);
                SpellList->setCurrentRow(index);
            }
            ShowSelectedSpell();
            Main.SetPage(kSpellLevelsPage);
            return;
        }
    }
    // Reached when no spell matches, or when no matching spell could be found in its level's list.
    ShowErrorBox(Main.HostWindow(), QStringLiteral("Описание для такого заклинания не найдено"));
    Log("Not found spell link: " + target);
}

// --- buttons and links -------------------------------------------------------------------------

void TSpellLevelsPage::HelpClick() {
    Main.ShowBookEntry("magic");
}

void TSpellLevelsPage::SpellSheetClick() {
    Main.ShowSpellSheet();
}

void TSpellLevelsPage::CardViewerHotSpotClick(const QString& link, bool& handled) {
    // The hot spot counts as handled only when the host routed the link.
    handled = Main.RouteLink(link, true);
}

// --- painting ----------------------------------------------------------------------------------

QColor SpecialSpellColour() {
    // One colour is shared by the special count boxes and the special spell rows, so the two
    // match.
    return ThemedColour(QColor(238, 255, 238), QColor(0x1f, 0x3a, 0x26));
}

QFont TSpellLevelsPage::CountsBoxFont(const QFont& font, const QString& text, int room) {
    // A narrow window makes the letters smaller rather than cutting "Общие: 12" short.
    constexpr int kSmallestPixelSize = 9;
    QFont fitted = font;
    // Measured as the box draws it: a text the elision would cut is too wide.
    auto cut = [&] { return QFontMetrics(fitted).elidedText(text, Qt::ElideRight, room) != text; };
    // Example: a text 70 pixels wide in 60 pixels of room goes 13, 12, 11 and so on, stopping at
    // the first size that fits. It never goes below 9; there the caller's elision cuts the text
    // instead.
    while ((QFontMetrics(fitted).horizontalAdvance(text) > room || cut()) &&
           fitted.pixelSize() > kSmallestPixelSize)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    return fitted;
}

void TSpellLevelsPage::CountsHeaderPaint(QPainter& painter) {
    const QColor window = palette().color(QPalette::Base);
    for (const TCountsBox& box :
         CountsHeaderBoxes(Main.Library().SpellLevelCounts, SelectedLevel(), CountsHeader->width())) {
        // The box one pixel inside its share of the header, its text inside the frame.
        const QRect frame = QRect(box.Left, 0, box.Width, CountsHeader->height()).adjusted(1, 1, -1, -1);
        painter.setPen(ThemedColour(Qt::black, palette().color(QPalette::Light)));
        painter.setBrush(box.Special ? SpecialSpellColour() : window);
        // The one-pixel pen draws past the right and bottom edges, so the rectangle is shrunk by
        // one to stay in the frame.
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        // Five pixels of left padding and two on the right; in the example above, the text gets x
        // 6, 91 pixels wide.
        const QRect text = frame.adjusted(1 + 4, 1, -1 - 1, -1);
        const QString whole = ToQString(box.Text);
        const QFont fitted = CountsBoxFont(CountsHeader->font(), whole, text.width());
        painter.setFont(fitted);
        const QString caption = QFontMetrics(fitted).elidedText(whole, Qt::ElideRight, text.width());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }
}

void TSpellLevelsPage::SpellListDrawItem(QPainter& painter, int index, const QRect& rect, bool highlighted) {
    const QPalette& colours = SpellList->palette();
    const TSpellInfo* spell = SpellAt(index);
    const TRowColours selected = SelectedRowColours(colours, SpellList->hasFocus());
    QColor background;
    // Selection wins over the special colour; other rows get the list's base colour.
    if (highlighted)
        background = selected.Fill;
    else if (spell != nullptr && spell->Special)
        background = SpecialSpellColour();
    else
        background = colours.color(QPalette::Base);
    painter.fillRect(rect, background);
    // The background is painted even for a row with no spell, so no stale pixels remain.
    if (spell == nullptr)
        return;

    painter.setFont(SpellList->font());
    const QFontMetrics metrics(painter.font());
    const int textHeight = metrics.height(); // the height of "Ag"
    // Centres the text line in the row. Example: a 16-pixel row with a 14-pixel font height gives
    // y = top + 1.
    const int y = rect.top() + (rect.height() - textHeight) / 2;
    const QColor ink = highlighted ? selected.Ink : colours.color(QPalette::Text);
    painter.setPen(ink);
    // The spell's name starts after the left margin for the element, so the names line up in one
    // column whether or not a row is special.
    painter.drawText(QRect(rect.left() + kElementMargin, y, rect.width() - kElementMargin, textHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, SpellList->item(index)->text());
    if (spell->Special) {
        // The element name is red, except in a highlighted row, where it takes the selection's ink
        // so it stays readable.
        painter.setPen(highlighted ? selected.Ink : QColor(Qt::red));
        painter.drawText(QRect(rect.left() + 3, y, kElementMargin - 3, textHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         ToQString(LowerCase1251(spell->ElementName())));
    }
}

} // namespace ovr
