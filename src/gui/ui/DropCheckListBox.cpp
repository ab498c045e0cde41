/*
 * Implements the check list a button drops down: a frameless tool window that never takes the
 * focus and holds checkable rows. Its mouse handlers pass left-button events to QListWidget
 * through WatchToggle. WatchToggle compares a row's mark before and after, and emits CheckClicked
 * only when the mark really changed. A release on a row's text also toggles the mark, and a
 * release below every row emits CloseRequested. TopIndex, ItemHeight and CheckBoxWidth expose the
 * scrolling and geometry the dropping handler needs to place and steer the list.
 */
#include "gui/ui/DropCheckListBox.h"

#include "gui/ui/Guarded.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace ovr {

TDropCheckListBox::TDropCheckListBox(QWidget* window) : QListWidget(window) {
    // A window of its own, so that it may reach beyond the window it drops over, and one that
    // is never activated: the keyboard stays with the button that steers it.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::X11BypassWindowManagerHint);
    // Showing without activation keeps the button's window active, so opening the list does not
    // itself deactivate that window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Scrolling per item makes the scroll bar's value a row index, and TopIndex and SetTopIndex
    // rely on that.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With uniform sizes the first row's height holds for every row, which ItemHeight assumes.
    setUniformItemSizes(true);
    setToolTipDuration(0);

    // The selection looks focused although the list never has the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    colours.setColor(QPalette::Base, colours.color(QPalette::Active, QPalette::Base));
    setPalette(colours);

    // The list starts empty and hidden until a dropping handler places and shows it.
    setGeometry(0, 0, 0, 0);
    hide();
}

void TDropCheckListBox::AddCheckItem(const QString& text, bool checked) {
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // Width 0 leaves the width to the view. Only the height of the row is set.
    item->setSizeHint(QSize(0, fontMetrics().height() + 6)); // room to aim at a row
}

bool TDropCheckListBox::Checked(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry != nullptr && entry->checkState() == Qt::Checked;
}

void TDropCheckListBox::SetChecked(int row, bool checked) {
    if (QListWidgetItem* entry = item(row))
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TDropCheckListBox::ToggleSelected() {
    // With no current row nothing happens. Otherwise the toggle is reported through CheckClicked,
    // just like a mouse toggle.
    const int row = currentRow();
    if (row < 0 || row >= count())
        return;
    SetChecked(row, !Checked(row));
    emit CheckClicked(row);
}

int TDropCheckListBox::TopIndex() const {
    return verticalScrollBar()->value();
}

void TDropCheckListBox::SetTopIndex(int row) {
    verticalScrollBar()->setValue(row);
}

int TDropCheckListBox::ItemHeight() const {
    if (count() > 0)
        return std::max(1, sizeHintForRow(0));
    // An empty list has no row to measure, so the font height plus 2 is used.
    return fontMetrics().height() + 2;
}

QRect TDropCheckListBox::CheckBoxRect(int row) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QListWidgetItem* entry = item(row);
    option.rect = entry != nullptr ? visualItemRect(entry) : QRect();
    if (!option.rect.isValid()) // not laid out yet (the list is hidden)
        option.rect = QRect(0, 0, 200, ItemHeight());
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

int TDropCheckListBox::CheckBoxWidth() const {
    const QListWidgetItem* first = item(0);
    const QRect firstRect = first != nullptr ? visualItemRect(first) : QRect();
    const int itemLeft = firstRect.isValid() ? firstRect.left() : 0;
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // This is the distance from a row's left edge to just past its check box, plus the style's
    // margin. Clicks to the right of it land on the text.
    return CheckBoxRect(0).right() + 1 - itemLeft + textMargin;
}

template <class Handler> void TDropCheckListBox::WatchToggle(QMouseEvent* event, Handler handler) {
    // A miss gives row −1, where Checked is false, and the range check below then keeps the signal
    // from firing.
    const int row = indexAt(event->position().toPoint()).row();
    const bool before = Checked(row);
    handler();
    if (row >= 0 && row < count() && Checked(row) != before)
        emit CheckClicked(row);
}

void TDropCheckListBox::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            event->accept(); // right and middle buttons do nothing at all
            return;
        }
        WatchToggle(event, [&] { QListWidget::mousePressEvent(event); });
    });
}

void TDropCheckListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            event->accept();
            return;
        }
        WatchToggle(event, [&] { QListWidget::mouseDoubleClickEvent(event); });
    });
}

void TDropCheckListBox::mouseReleaseEvent(QMouseEvent* event) {
    Guarded([&] {
        if (event->button() != Qt::LeftButton) {
            event->accept();
            return;
        }
        // A click on the box is toggled by QListWidget inside WatchToggle. It lies left of
        // CheckBoxWidth, so the text branch does not toggle it a second time.
        WatchToggle(event, [&] { QListWidget::mouseReleaseEvent(event); });
        const QPoint point = event->position().toPoint();
        const QListWidgetItem* hit = itemAt(point);
        if (hit == nullptr) {
            // A release below the last row lands on no item, and that asks the dropping handler to
            // close the list.
            emit CloseRequested();
        } else if (point.x() - visualItemRect(hit).left() >= CheckBoxWidth()) {
            // A click on the text toggles the mark as a click on the box does.
            const int row = this->row(hit);
            SetChecked(row, !Checked(row));
            emit CheckClicked(row);
        }
    });
}

} // namespace ovr
