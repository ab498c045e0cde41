#include "gui/pages/FightList.h"

#include "core/combat/FightReport.h"
#include "gui/ui/QtText.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace ovr {

namespace {

QString NumberText(const std::optional<int32_t>& number) {
    return number ? QString::number(*number) : QStringLiteral("—");
}

} // namespace

TFighterList::TFighterList(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(6);
    setHeaderLabels({QStringLiteral("Боец"), QStringLiteral("Жизнь"), QStringLiteral("КД"),
                     QStringLiteral("ПБ"), QStringLiteral("Мораль"), QStringLiteral("Иниц. (ход)")});
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setRootIsDecorated(false);
    setIndentation(0); // no branch marks: the rows indent their own text
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setItemDelegateForColumn(kLifeColumn, new TLifeBarDelegate(this));
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    for (int column = kLifeColumn; column <= kInitiativeColumn; ++column)
        header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    headerItem()->setToolTip(kArmourColumn, QStringLiteral("Класс доспехов"));
    headerItem()->setToolTip(kProtectionColumn, QStringLiteral("Бросок защиты"));
    headerItem()->setToolTip(kInitiativeColumn,
                             QStringLiteral("Свой бросок 1...8 в этом раунде и очередь хода"));
}

void TFighterList::Show(const TFight& fight, const std::vector<int32_t>& selected, int32_t current) {
    setUpdatesEnabled(false);
    clear();
    const QColor grey(128, 128, 128);
    // Each fighter's turn this round when each threw for himself (0: none).
    std::vector<int> turn(fight.Fighters().size(), 0);
    if (fight.Round().PerFighter) {
        int place = 0;
        for (const int32_t fighter : fight.ActingOrder())
            turn[static_cast<size_t>(fighter)] = ++place;
    }
    for (const TFightSide side : {TFightSide::Party, TFightSide::Foes}) {
        auto* group = new QTreeWidgetItem(this);
        group->setText(kNameColumn, ToQString(FightSideName(side)));
        group->setFlags(Qt::ItemIsEnabled);
        group->setFirstColumnSpanned(true);
        QFont bold = font();
        bold.setBold(true);
        group->setFont(kNameColumn, bold);
        group->setData(kNameColumn, kFighterRole, -1);
        const std::vector<TFighter>& fighters = fight.Fighters();
        for (int32_t i = 0; i < static_cast<int32_t>(fighters.size()); ++i) {
            const TFighter& fighter = fighters[static_cast<size_t>(i)];
            if (fighter.Side != side)
                continue;
            auto* item = new QTreeWidgetItem(group);
            QString name = QStringLiteral("  ") + ToQString(fighter.Name);
            if (const std::string state = FighterStateText(fighter); !state.empty())
                name += QStringLiteral(" (") + ToQString(state) + QLatin1Char(')');
            item->setText(kNameColumn, name);
            item->setText(kLifeColumn, QStringLiteral("%1 / %2").arg(fighter.Life).arg(fighter.FullLife));
            item->setData(kLifeColumn, TLifeBarDelegate::kLifeRole, fighter.Life);
            item->setData(kLifeColumn, TLifeBarDelegate::kFullLifeRole, fighter.FullLife);
            item->setData(kLifeColumn, TLifeBarDelegate::kStandingRole, fighter.Standing());
            item->setText(kArmourColumn, NumberText(fighter.ArmourClass));
            item->setText(kProtectionColumn, NumberText(fighter.Protection));
            item->setText(kMoraleColumn, NumberText(fighter.Morale));
            const int place = turn[static_cast<size_t>(i)];
            item->setText(kInitiativeColumn,
                          place > 0 ? QStringLiteral("%1 (%2-й)").arg(fighter.Initiative).arg(place)
                                    : QString());
            for (int column : {kArmourColumn, kProtectionColumn, kMoraleColumn, kInitiativeColumn})
                item->setTextAlignment(column, Qt::AlignCenter);
            item->setData(kNameColumn, kFighterRole, i);
            item->setData(kNameColumn, kMarkRole, -1);
            if (fighter.IsCreature())
                item->setToolTip(kNameColumn, QStringLiteral("Двойной щелчок открывает описание существа"));
            if (!fighter.Standing())
                for (int column = 0; column < columnCount(); ++column)
                    item->setForeground(column, grey);
            for (size_t m = 0; m < fighter.Marks.size(); ++m) {
                const TFightMark& mark = fighter.Marks[m];
                auto* markItem = new QTreeWidgetItem(item);
                QString text = QStringLiteral("      • ") + ToQString(mark.Text);
                if (mark.RoundsLeft > 0)
                    text += QStringLiteral(" (ещё %1 р.)").arg(mark.RoundsLeft);
                markItem->setText(kNameColumn, text);
                markItem->setFirstColumnSpanned(true);
                markItem->setForeground(kNameColumn, QColor(0x30, 0x50, 0x90));
                markItem->setData(kNameColumn, kFighterRole, i);
                markItem->setData(kNameColumn, kMarkRole, static_cast<int>(m));
            }
        }
    }
    expandAll();
    setColumnHidden(kInitiativeColumn, !fight.Round().PerFighter);
    SelectFighters(selected, current);
    setUpdatesEnabled(true);
}

void TFighterList::SelectFighters(const std::vector<int32_t>& fighters, int32_t current) {
    clearSelection();
    for (const int32_t fighter : fighters)
        if (QTreeWidgetItem* item = FighterItem(fighter))
            item->setSelected(true);
    if (QTreeWidgetItem* item = FighterItem(current))
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

QTreeWidgetItem* TFighterList::FighterItem(int32_t fighter) const {
    if (fighter < 0)
        return nullptr;
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c)
            if (group->child(c)->data(kNameColumn, kFighterRole).toInt() == fighter)
                return group->child(c);
    }
    return nullptr;
}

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
    return item != nullptr && item->parent() != nullptr ? item->data(kNameColumn, kFighterRole).toInt() : -1;
}

bool TFighterList::CurrentMark(int32_t& fighter, int32_t& mark) const {
    const QTreeWidgetItem* item = currentItem();
    if (item == nullptr || item->parent() == nullptr || item->data(kNameColumn, kMarkRole).toInt() < 0)
        return false;
    fighter = item->data(kNameColumn, kFighterRole).toInt();
    mark = item->data(kNameColumn, kMarkRole).toInt();
    return true;
}

QColor LifeBarColour(int32_t life, int32_t full, bool standing) {
    if (!standing || full <= 0)
        return QColor(170, 170, 170);
    const double share = static_cast<double>(life) / full;
    if (share > 0.5)
        return QColor(90, 180, 90);
    if (share > 0.25)
        return QColor(225, 195, 60);
    return QColor(215, 80, 70);
}

void TLifeBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QVariant full = index.data(kFullLifeRole);
    if (!full.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    const QWidget* view = option.widget;
    QStyle* style = view != nullptr ? view->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, view); // the selection only
    const int32_t life = index.data(kLifeRole).toInt();
    const int32_t fullLife = full.toInt();
    const bool standing = index.data(kStandingRole).toBool();
    const QRect frame = option.rect.adjusted(3, 3, -4, -3);
    painter->save();
    painter->setPen(QColor(150, 150, 150));
    painter->setBrush(QColor(245, 245, 245));
    painter->drawRect(frame);
    const double share = fullLife > 0 ? std::clamp(static_cast<double>(life) / fullLife, 0.0, 1.0) : 0.0;
    QRect bar = frame.adjusted(1, 1, 0, 0);
    bar.setWidth(static_cast<int>(bar.width() * share));
    if (bar.width() > 0)
        painter->fillRect(bar, LifeBarColour(life, fullLife, standing));
    painter->setPen(standing ? QColor(20, 20, 20) : QColor(90, 90, 90));
    painter->drawText(frame, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize TLifeBarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(std::max(size.width() + 16, 90));
    return size;
}

} // namespace ovr
