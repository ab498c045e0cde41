/*
 * Shows a read-only list with single selection over a QStringListModel it owns, and offers
 * list-widget-style calls in row numbers. SetTexts replaces the whole list at once. The view's
 * current-index and double-click signals are turned into row-number signals, with -1 meaning no
 * row.
 */
#include "gui/ui/NameListView.h"

#include "gui/ui/Guarded.h"

#include <QStringListModel>

namespace ovr {

// The model is parented to the view, so it is destroyed with it.
TNameListView::TNameListView(QWidget* parent) : QListView(parent), Texts_(new QStringListModel(this)) {
    setModel(Texts_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            GuardedSlot([this](const QModelIndex& current) {
                // An invalid current index is reported as row -1, the same value currentRow gives.
                emit currentRowChanged(current.isValid() ? current.row() : -1);
            }));
    connect(this, &QListView::doubleClicked, this, GuardedSlot([this](const QModelIndex& index) {
                if (index.isValid())
                    emit rowDoubleClicked(index.row());
            }));
}

void TNameListView::SetTexts(const QStringList& texts) {
    Texts_->setStringList(texts);
}

int TNameListView::count() const {
    return Texts_->rowCount();
}

QString TNameListView::ItemText(int row) const {
    return Texts_->index(row).data().toString();
}

int TNameListView::currentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TNameListView::setCurrentRow(int row) {
    // A row of -1, or one past the end, gives an invalid index, and ClearAndSelect then leaves no
    // current row and no selection.
    selectionModel()->setCurrentIndex(Texts_->index(row), QItemSelectionModel::ClearAndSelect);
}

QRect TNameListView::RowRect(int row) const {
    // An invalid row gives an empty rectangle.
    return visualRect(Texts_->index(row));
}

} // namespace ovr
