#pragma once
// The fighter list of the fight page: the sides as groups, each fighter a row with its life as a
// coloured bar and its numbers, its marks as rows under it.
#include "core/combat/Fight.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <vector>

namespace ovr {

class TFighterList : public QTreeWidget {
    Q_OBJECT
public:
    enum TColumn {
        kNameColumn,
        kLifeColumn,
        kArmourColumn,
        kProtectionColumn,
        kMoraleColumn,
        kInitiativeColumn
    };
    // Item data: the fighter's index (fighter and mark rows), the mark's index (mark rows, else -1).
    static constexpr int kFighterRole = Qt::UserRole;
    static constexpr int kMarkRole = Qt::UserRole + 1;

    explicit TFighterList(QWidget* parent);

    // Shows the fight, the fighters in `selected` selected and `current` current. Rows are
    // changed in place, only those whose fighter changed; rows are added or taken away only as
    // fighters are; the scroll position stays.
    void Show(const TFight& fight, const std::vector<int32_t>& selected, int32_t current);
    // The fighters of the selected rows (a mark row selects its fighter), in list order.
    std::vector<int32_t> SelectedFighters() const;
    // The fighter of the current row, or -1.
    int32_t CurrentFighter() const;
    // The mark row that is current: its fighter and mark, or false.
    bool CurrentMark(int32_t& fighter, int32_t& mark) const;
    // The row of the fighter, or null.
    QTreeWidgetItem* FighterItem(int32_t fighter) const;
    void SelectFighters(const std::vector<int32_t>& fighters, int32_t current);
    // The marks' colour for the theme in place.
    void ShowInks();

private:
    // What a fighter's row shows: the fighter and its turn this round (0: none).
    struct TShownRow {
        TFighter Fighter;
        int32_t Index = -1;
        int Turn = 0;
        bool operator==(const TShownRow&) const = default;
    };
    QTreeWidgetItem* Group(TFightSide side);
    void FillRow(QTreeWidgetItem* item, const TShownRow& row, const TShownRow* before);

    std::vector<QTreeWidgetItem*> Rows_; // the fighter's row by index
    std::vector<TShownRow> Shown_[2];    // per side, what each row of its group shows
};

// Draws a fighter's life: current / full over a bar, green while most of it is left, yellow,
// then red; grey for one who is down.
class TLifeBarDelegate : public QStyledItemDelegate {
public:
    static constexpr int kLifeRole = Qt::UserRole + 2;
    static constexpr int kFullLifeRole = Qt::UserRole + 3;
    static constexpr int kStandingRole = Qt::UserRole + 4;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The bar's colour for `life` of `full`.
QColor LifeBarColour(int32_t life, int32_t full, bool standing);

} // namespace ovr
