#pragma once
// Colours of list rows the pages draw themselves, and the elided-entry tooltips of item views.
#include <QColor>
#include <QPalette>
#include <QStyledItemDelegate>

namespace ovr {

// The contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

struct TRowColours {
    QColor Fill;
    QColor Ink;
};
// A selected row: the highlight colours while its list has focus; without focus the shadow colour
// with whichever of the palette's two text colours reads better on it (white on grey does not).
TRowColours SelectedRowColours(const QPalette& colours, bool listHasFocus);

// Draws items as the standard delegate does, but a selected row of a list without focus in the
// colours of SelectedRowColours: the style's highlight with white reads poorly.
class TListRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A TListRowDelegate whose entries cut short show their full text as a tooltip (entries shown
// whole show none).
class TElidedTipDelegate : public TListRowDelegate {
public:
    using TListRowDelegate::TListRowDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Whether the item's text does not fit the room the view gives it.
    bool IsElided(const QAbstractItemView* view, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const;
};

} // namespace ovr
