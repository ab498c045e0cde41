#pragma once
// Draws the rows of the search result list: headings of the kinds in bold on a tinted band, each
// result as its title (with its note in grey) over a line of excerpt with the hit in bold.
#include <QStyledItemDelegate>

namespace ovr {

class TSearchResultDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void PaintHeading(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void PaintResult(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

} // namespace ovr
