/*
 * Keeps a two-level tree of fighters in step with a TFight. Show walks the fighters once per side,
 * reuses each side's rows by position, and calls FillRow with the last shown state so that only
 * changed cells are rewritten. Rows_ maps fighter index to row, and Shown_ remembers what each row
 * shows. Both are rebuilt on each Show, and FighterItem, SelectFighters and ShowInks read them.
 * Item data roles carry fighter and mark indexes so that selection and the current row can be
 * turned back into fight indexes. TLifeBarDelegate draws the life column from three extra roles
 * that FillRow sets.
 */
#include "gui/pages/FightList.h"

#include "core/combat/FightReport.h"
#include "gui/pages/FightInk.h"
#include "gui/ui/NightTheme.h"
#include "gui/ui/QtText.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace ovr {

namespace {

// The names and numbers of a fighter who is down.
QColor FallenInk() {
    // Used both when a row is filled and when ShowInks restyles after a theme change, so fallen
    // rows get the same colour either way.
    return ThemedColour(QColor(0x6E, 0x6E, 0x6E), QColor(0x9A, 0x9A, 0x9A));
}

QString NumberText(const std::optional<int32_t>& number) {
    // An absent value shows as a dash instead of a number, so a missing stat cannot be taken for
    // 0.
    return number ? QString::number(*number) : QStringLiteral("—");
}

} // namespace

// The column order here must match TColumn, because every later call addresses columns by those
// enumerators.
TFighterList::TFighterList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(6);
    setHeaderLabels({QStringLiteral("Боец"), QStringLiteral("Жизнь"), QStringLiteral("КД"),
                     QStringLiteral("ПБ"), QStringLiteral("Мораль"), QStringLiteral("Иниц. (ход)")});
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setRootIsDecorated(false);
    // Sub-rows indent their text with leading spaces, so a zero indentation keeps mark rows from
    // shifting twice.
    setIndentation(0); // no branch marks: the rows indent their own text
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // The list is passed as parent, so it owns the delegate; only the life column gets bars.
    setItemDelegateForColumn(kLifeColumn, new TLifeBarDelegate(this));
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    // Only the name column stretches; the number columns shrink to their widest text, and Show
    // temporarily turns this off while it fills rows.
    for (int column = kLifeColumn; column <= kInitiativeColumn; ++column)
        header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    headerItem()->setToolTip(kArmourColumn, QStringLiteral("Класс доспехов"));
    headerItem()->setToolTip(kProtectionColumn, QStringLiteral("Бросок защиты"));
    headerItem()->setToolTip(kInitiativeColumn,
                             QStringLiteral("Свой бросок 1...8 в этом раунде и очередь хода"));
}

// Group 0 is always the party and group 1 the foes; missing groups are created in that order, so
// asking for the foes first also creates the party group.
QTreeWidgetItem* TFighterList::Group(TFightSide side) {
    const int index = side == TFightSide::Party ? 0 : 1;
    while (topLevelItemCount() <= index) {
        // The side is chosen from the current count rather than the argument, so the group made at
        // position 0 is always the party even when the foes were asked for.
        const TFightSide made = topLevelItemCount() == 0 ? TFightSide::Party : TFightSide::Foes;
        auto* group = new QTreeWidgetItem(this);
        group->setText(kNameColumn, ToQString(FightSideName(made)));
        // Enabled but not selectable, so a click on a group heading never enters SelectedFighters.
        group->setFlags(Qt::ItemIsEnabled);
        group->setFirstColumnSpanned(true);
        QFont bold = font();
        bold.setBold(true);
        group->setFont(kNameColumn, bold);
        // A fighter role of -1 marks this as a heading, not a fighter.
        group->setData(kNameColumn, kFighterRole, -1);
        group->setExpanded(true);
    }
    return topLevelItem(index);
}

// With before null every cell is written; otherwise each block runs only when the fields it shows
// differ from before, so unchanged rows are not repainted or re-measured.
void TFighterList::FillRow(QTreeWidgetItem* item, const TShownRow& row, const TShownRow* before) {
    const TFighter& fighter = row.Fighter;
    const int32_t i = row.Index;
    if (before == nullptr || before->Fighter.Name != fighter.Name ||
        before->Fighter.State() != fighter.State()) {
        // Two leading spaces indent fighter rows under their group heading, and mark rows indent
        // further.
        QString name = QStringLiteral("  ") + ToQString(fighter.Name);
        if (const std::string state = FighterStateText(fighter); !state.empty())
            name += QStringLiteral(" (") + ToQString(state) + QLatin1Char(')');
        item->setText(kNameColumn, name);
    }
    if (before == nullptr || before->Fighter.Life != fighter.Life ||
        before->Fighter.FullLife != fighter.FullLife || before->Fighter.Standing() != fighter.Standing()) {
        item->setText(kLifeColumn, QStringLiteral("%1 / %2").arg(fighter.Life).arg(fighter.FullLife));
        // These roles are what TLifeBarDelegate reads, and the text above is what it prints over
        // the bar.
        item->setData(kLifeColumn, TLifeBarDelegate::kLifeRole, fighter.Life);
        item->setData(kLifeColumn, TLifeBarDelegate::kFullLifeRole, fighter.FullLife);
        item->setData(kLifeColumn, TLifeBarDelegate::kStandingRole, fighter.Standing());
    }
    if (before == nullptr || before->Fighter.ArmourClass != fighter.ArmourClass ||
        before->Fighter.Protection != fighter.Protection || before->Fighter.Morale != fighter.Morale) {
        item->setText(kArmourColumn, NumberText(fighter.ArmourClass));
        item->setText(kProtectionColumn, NumberText(fighter.Protection));
        item->setText(kMoraleColumn, NumberText(fighter.Morale));
    }
    // Turn 0 means the round has no per-fighter order, so the cell is left empty rather than
    // showing a stale number.
    if (before == nullptr || before->Turn != row.Turn || before->Fighter.Initiative != fighter.Initiative)
        item->setText(kInitiativeColumn,
                      row.Turn > 0 ? QStringLiteral("%1 (%2-й)").arg(fighter.Initiative).arg(row.Turn)
                                   : QString());
    // Done once, when the item is new; later fills keep the alignment and the -1 that marks this
    // as a fighter row and not a mark row.
    if (before == nullptr) {
        for (int column : {kArmourColumn, kProtectionColumn, kMoraleColumn, kInitiativeColumn})
            item->setTextAlignment(column, Qt::AlignCenter);
        item->setData(kNameColumn, kMarkRole, -1);
    }
    // When fighters before this one are removed, the row's index shifts, and its mark children
    // must carry the new index too, or selecting a mark would point at the wrong fighter.
    if (before == nullptr || before->Index != i) {
        item->setData(kNameColumn, kFighterRole, i);
        for (int m = 0; m < item->childCount(); ++m)
            item->child(m)->setData(kNameColumn, kFighterRole, i);
    }
    if (before == nullptr || before->Fighter.IsCreature() != fighter.IsCreature())
        item->setToolTip(kNameColumn, fighter.IsCreature()
                                          ? QStringLiteral("Двойной щелчок открывает описание существа")
                                          : QString());
    // Standing fighters get an empty foreground so the theme's normal text colour applies;
    // ShowInks relies on a valid foreground meaning the fighter is down.
    if (before == nullptr || before->Fighter.Standing() != fighter.Standing())
        for (int column = 0; column < columnCount(); ++column)
            item->setData(column, Qt::ForegroundRole,
                          fighter.Standing() ? QVariant() : QVariant(QBrush(FallenInk())));
    // A new row is compared against an empty mark list, so each of its marks counts as changed.
    const std::vector<TFightMark> none;
    const std::vector<TFightMark>& marksBefore = before != nullptr ? before->Fighter.Marks : none;
    // Marks are unchanged: the rest only rebuilds mark rows.
    if (before != nullptr && marksBefore == fighter.Marks)
        return;
    // Surplus mark rows are removed from the end, so the rows that stay keep their positions and
    // their indexes.
    while (item->childCount() > static_cast<int>(fighter.Marks.size()))
        delete item->takeChild(item->childCount() - 1);
    for (size_t m = 0; m < fighter.Marks.size(); ++m) {
        const TFightMark& mark = fighter.Marks[m];
        // A mark row is skipped only when it exists and the mark at the same position is equal;
        // for example, changing the second of three marks rewrites only child 1.
        if (m < marksBefore.size() && static_cast<int>(m) < item->childCount() && marksBefore[m] == mark)
            continue;
        QTreeWidgetItem* markItem =
            static_cast<int>(m) < item->childCount() ? item->child(static_cast<int>(m)) : nullptr;
        if (markItem == nullptr) {
            markItem = new QTreeWidgetItem(item);
            markItem->setFirstColumnSpanned(true);
            markItem->setForeground(kNameColumn, FightInkColour(TFightInk::Mark));
            markItem->setData(kNameColumn, kFighterRole, i);
            markItem->setData(kNameColumn, kMarkRole, static_cast<int>(m));
        }
        QString text = QStringLiteral("      • ") + ToQString(mark.Text);
        // A RoundsLeft of 0 means no limit, so no remaining count is added.
        if (mark.RoundsLeft > 0)
            text += QStringLiteral(" (ещё %1 р.)").arg(mark.RoundsLeft);
        markItem->setText(kNameColumn, text);
    }
    // Expanded each time marks change, so a newly added mark row is visible.
    item->setExpanded(true);
}

// Rows are reused by their position within each side, not by fighter identity: removing the first
// foe shifts the rest up one row, and the last row of the group is deleted.
void TFighterList::Show(const TFight& fight, const std::vector<int32_t>& selected, int32_t current) {
    // Each fighter's turn this round when each threw for himself (0: none).
    const std::vector<TFighter>& fighters = fight.Fighters();
    // For example, an acting order of 2, 0, 1 gives turn[2] = 1, turn[0] = 2, turn[1] = 3, and
    // every other fighter keeps 0.
    std::vector<int> turn(fighters.size(), 0);
    if (fight.Round().PerFighter) {
        int place = 0;
        for (const int32_t fighter : fight.ActingOrder())
            turn[static_cast<size_t>(fighter)] = ++place;
    }
    // Painting is held back while rows change, and the earlier state is put back at the end so a
    // caller that had already disabled updates keeps them off.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    // The columns that fit their contents are measured once after the rows change, not after
    // each text put in.
    for (int column = kLifeColumn; column <= kInitiativeColumn; ++column)
        header()->setSectionResizeMode(column, QHeaderView::Interactive);
    // Every fighter of either side gets its row stored here by index, so FighterItem can find a
    // row without a search.
    Rows_.assign(fighters.size(), nullptr);
    for (const TFightSide side : {TFightSide::Party, TFightSide::Foes}) {
        QTreeWidgetItem* group = Group(side);
        std::vector<TShownRow>& shown = Shown_[side == TFightSide::Party ? 0 : 1];
        // The side's rows in list order take the side's fighters in list order.
        size_t row = 0;
        for (int32_t i = 0; i < static_cast<int32_t>(fighters.size()); ++i) {
            const TFighter& fighter = fighters[static_cast<size_t>(i)];
            if (fighter.Side != side)
                continue;
            TShownRow now{fighter, i, turn[static_cast<size_t>(i)]};
            QTreeWidgetItem* item = nullptr;
            if (row < shown.size()) {
                item = group->child(static_cast<int>(row));
                // A row that shows the same fighter, index and turn as before is left untouched.
                if (!(shown[row] == now))
                    FillRow(item, now, &shown[row]);
                shown[row] = std::move(now);
            } else {
                item = new QTreeWidgetItem(group);
                FillRow(item, now, nullptr);
                shown.push_back(std::move(now));
            }
            Rows_[static_cast<size_t>(i)] = item;
            ++row;
        }
        // A side with fewer fighters than shown rows loses its last rows, keeping Shown_ and the
        // group's children the same length.
        while (shown.size() > row) {
            delete group->takeChild(group->childCount() - 1);
            shown.pop_back();
        }
    }
    // The initiative column is visible only in per-fighter rounds; setColumnHidden is called only
    // when the column's state differs from that.
    if (isColumnHidden(kInitiativeColumn) == fight.Round().PerFighter)
        setColumnHidden(kInitiativeColumn, !fight.Round().PerFighter);
    // Setting ResizeToContents again makes the header measure all rows once, now that they are
    // final.
    for (int column = kLifeColumn; column <= kInitiativeColumn; ++column)
        header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Selection is applied after the rows exist, because it looks up rows through Rows_.
    SelectFighters(selected, current);
    setUpdatesEnabled(updates);
}

// Indexes without a row are dropped; the selection is changed only when the selected set of rows
// differs, so an unchanged selection emits no selection signals.
void TFighterList::SelectFighters(const std::vector<int32_t>& fighters, int32_t current) {
    // The rows to select; nothing is done when they are selected already.
    QList<QTreeWidgetItem*> wanted;
    for (const int32_t fighter : fighters)
        if (QTreeWidgetItem* item = FighterItem(fighter))
            wanted << item;
    QList<QTreeWidgetItem*> now = selectedItems();
    // Both lists are sorted by pointer so that equal sets compare equal whatever their order;
    // duplicates in the request are removed first.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::sort(now.begin(), now.end());
    if (now != wanted) {
        QItemSelection selection;
        for (QTreeWidgetItem* item : wanted) {
            const QModelIndex index = indexFromItem(item);
            selection.select(index, index);
        }
        // ClearAndSelect replaces the old selection, and Rows makes each index select the whole
        // row.
        selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QTreeWidgetItem* item = FighterItem(current);
    // NoUpdate moves the current row without touching the selection just set; an index without a
    // row leaves the current row as it is.
    if (item != nullptr && item != currentItem())
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

// Both the mark colour and the fallen grey depend on the theme, so they are reapplied to every
// fighter row and its mark rows.
void TFighterList::ShowInks() {
    const QColor ink = FightInkColour(TFightInk::Mark);
    for (QTreeWidgetItem* row : Rows_) {
        for (int m = 0; m < row->childCount(); ++m)
            row->child(m)->setForeground(kNameColumn, ink);
        // FillRow gives a foreground only to a fighter who is down, so a valid foreground marks a
        // fallen row.
        if (row->data(kNameColumn, Qt::ForegroundRole).isValid()) // down
            for (int column = 0; column < columnCount(); ++column)
                row->setForeground(column, FallenInk());
    }
}

// Any index outside Rows_, including -1, yields null, so callers may pass "no fighter" without
// checking.
QTreeWidgetItem* TFighterList::FighterItem(int32_t fighter) const {
    if (fighter < 0 || fighter >= static_cast<int32_t>(Rows_.size()))
        return nullptr;
    return Rows_[static_cast<size_t>(fighter)];
}

// Mark rows carry their fighter's index, so a selected mark selects its fighter. Group rows are
// dropped by their missing parent. The result is sorted ascending without duplicates.
std::vector<int32_t> TFighterList::SelectedFighters() const {
    std::vector<int32_t> fighters;
    for (const QTreeWidgetItem* item : selectedItems()) {
        const int fighter = item->data(kNameColumn, kFighterRole).toInt();
        if (item->parent() != nullptr && fighter >= 0)
            fighters.push_back(fighter);
    }
    std::sort(fighters.begin(), fighters.end());
    fighters.erase(std::unique(fighters.begin(), fighters.end()), fighters.end());
    return fighters;
}

int32_t TFighterList::CurrentFighter() const {
    const QTreeWidgetItem* item = currentItem();
    // Group rows have no parent and give -1; a mark row gives its fighter.
    return item != nullptr && item->parent() != nullptr ? item->data(kNameColumn, kFighterRole).toInt() : -1;
}

// Fighter rows store -1 as mark index, so only a mark row passes; the outputs are written only
// when it returns true.
bool TFighterList::CurrentMark(int32_t& fighter, int32_t& mark) const {
    const QTreeWidgetItem* item = currentItem();
    if (item == nullptr || item->parent() == nullptr || item->data(kNameColumn, kMarkRole).toInt() < 0)
        return false;
    fighter = item->data(kNameColumn, kFighterRole).toInt();
    mark = item->data(kNameColumn, kMarkRole).toInt();
    return true;
}

// At night the bars are darker and their numbers light: the numbers read on the bar and beside it.
QColor LifeBarColour(int32_t life, int32_t full, bool standing) {
    // A fallen fighter or a full life of 0 or less gets the grey bar, whatever the share.
    if (!standing || full <= 0)
        return ThemedColour(QColor(170, 170, 170), QColor(85, 85, 85));
    // For a full life of 10, life 6 (0.6) is green, 5 (0.5) is yellow because the test is strict,
    // 3 (0.3) is yellow, and 2 (0.2) is red.
    const double share = static_cast<double>(life) / full;
    if (share > 0.5)
        return ThemedColour(QColor(90, 180, 90), QColor(47, 111, 47));
    if (share > 0.25)
        return ThemedColour(QColor(225, 195, 60), QColor(122, 100, 24));
    return ThemedColour(QColor(215, 80, 70), QColor(138, 58, 51));
}

// The frame is always drawn; the bar is drawn only when its width is above zero.
void TLifeBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QVariant full = index.data(kFullLifeRole);
    // Only fighter rows set the full-life role; any other cell in the column is drawn the normal
    // way.
    if (!full.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QWidget* view = option.widget;
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    // The panel is drawn with the item's own style option, so selection and hover backgrounds look
    // the same as in the other columns.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, view); // the selection only
    const int32_t life = index.data(kLifeRole).toInt();
    const int32_t fullLife = full.toInt();
    const bool standing = index.data(kStandingRole).toBool();
    // The frame is inset from the cell; its right edge is taken in one pixel more than the others.
    const QRect frame = option.rect.adjusted(3, 3, -4, -3);
    painter->save();
    painter->setPen(ThemedColour(QColor(150, 150, 150), QColor(110, 110, 110)));
    painter->setBrush(ThemedColour(QColor(245, 245, 245), QColor(42, 43, 46)));
    painter->drawRect(frame);
    // The share is clamped to 0...1, so life above full fills the bar and negative life leaves it
    // empty.
    const double share = fullLife > 0 ? std::clamp(static_cast<double>(life) / fullLife, 0.0, 1.0) : 0.0;
    QRect bar = frame.adjusted(1, 1, 0, 0);
    // The bar starts one pixel inside the frame; for a 79-pixel inner width and a share of 0.5 it
    // is 39 pixels wide, because the cast truncates.
    bar.setWidth(static_cast<int>(bar.width() * share));
    if (bar.width() > 0)
        painter->fillRect(bar, LifeBarColour(life, fullLife, standing));
    painter->setPen(standing ? ThemedColour(QColor(20, 20, 20), QColor(240, 240, 240))
                             : ThemedColour(QColor(90, 90, 90), QColor(170, 170, 170)));
    // The text is centred over the whole frame, bar and empty part alike, so the pen colour has to
    // read on both.
    painter->drawText(frame, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    // restore puts back the pen and brush set above, so the painter reaches the next cell
    // unchanged.
    painter->restore();
}

QSize TLifeBarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The extra 16 pixels leave room around the text inside the frame, and 90 keeps short values
    // from giving a sliver of a bar.
    size.setWidth(std::max(size.width() + 16, 90));
    return size;
}

} // namespace ovr
