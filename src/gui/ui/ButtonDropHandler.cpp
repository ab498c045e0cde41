/*
 * Lets a button drop down a check list and steer it. HookControl connects the button's click to
 * DropDown and the list's close request to CloseUp. ControlEvent takes the hooked control's events
 * and hands keys to HandleKey while the list is visible. DropDown sizes and places the list
 * against the button and the screen, shows it, and installs an application-wide filter so that
 * eventFilter can close the list on an outside click or on window deactivation. CloseUp hides the
 * list and removes that filter. The list's visibility is the only open state, and every path
 * checks it through IsOpen.
 */
#include "gui/ui/ButtonDropHandler.h"

#include "gui/ui/DropCheckListBox.h"
#include "gui/ui/Guarded.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace ovr {

// Rows is both the number of rows the open list is sized for (DropDown raises it to at least 4)
// and the step that Page Up and Page Down use.
TButtonDropHandler::TButtonDropHandler(TDropCheckListBox* dropList, int rows)
    : DropList(dropList), Rows(rows) {}

void TButtonDropHandler::HookControl(QWidget* control) {
    TWndProcHandler::HookControl(control);
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QObject::connect(button, &QAbstractButton::clicked, this, GuardedSlot([this] { DropDown(); }));
    // A click below the list's last item closes it.
    if (DropList)
        QObject::connect(DropList, &TDropCheckListBox::CloseRequested, this,
                         GuardedSlot([this] { CloseUp(); }));
}

// No separate open flag is kept, so a list hidden by any other means counts as closed too.
bool TButtonDropHandler::IsOpen() const {
    return DropList && DropList->isVisible();
}

bool TButtonDropHandler::ControlEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // While open every key belongs to the list: no shortcut of the window may take it.
        if (IsOpen()) {
            // Accepting the override makes Qt deliver the key to the button as a KeyPress rather
            // than fire a shortcut, so HandleKey sees it.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (IsOpen()) {
            HandleKey(static_cast<QKeyEvent*>(event));
            return true;
        }
        break;
    // The press went to HandleKey, so the release is swallowed as well and the button sees neither
    // half of a key stroke.
    case QEvent::KeyRelease:
        if (IsOpen()) {
            event->accept();
            return true;
        }
        break;
    case QEvent::FocusOut:
        // The list itself never takes the focus, so this fires only when focus really leaves the
        // button. Returning false still lets the button handle the event.
        CloseUp();
        break;
    default:
        break;
    }
    return false;
}

void TButtonDropHandler::HandleKey(QKeyEvent* event) {
    event->accept(); // every key is kept from the button while the list is open
    // Space is matched by its typed text, not its key code. It toggles the current row and leaves
    // the list open.
    if (event->text() == QLatin1String(" ")) {
        DropList->ToggleSelected();
        return;
    }
    const int selected = DropList->currentRow();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        CloseUp();
        break;
    case Qt::Key_Up:
        SelectRow(selected - 1);
        break;
    case Qt::Key_Down:
        SelectRow(selected + 1);
        break;
    case Qt::Key_PageUp:
        // A page moves one row less than Rows, so the old edge row stays in view. For example,
        // Rows 8 from row 10 goes to row 3. SelectRow clamps any overshoot.
        SelectRow(selected - Rows + 1);
        break;
    case Qt::Key_PageDown:
        SelectRow(selected + Rows - 1);
        break;
    case Qt::Key_Home:
        SelectRow(0);
        break;
    case Qt::Key_End:
        SelectRow(DropList->count() - 1);
        break;
    default:
        break;
    }
}

void TButtonDropHandler::SelectRow(int index) {
    if (!DropList || DropList->count() == 0)
        return;
    // After the early return the list has at least one item, so the clamp range is never empty.
    index = std::clamp(index, 0, DropList->count() - 1);
    // top is the first shown row. A row above it becomes the first row. A row at or past the last
    // shown row becomes the last: with Rows 8 and top 0, row 8 sets top to 1, while row 7 leaves
    // top at 0.
    int top = DropList->TopIndex();
    if (index < top)
        top = index;
    else if (index >= top + Rows - 1)
        top = index - Rows + 1;
    // Each setter is called only on a change, so a row already shown and current leaves the list
    // untouched.
    if (top != DropList->TopIndex())
        DropList->SetTopIndex(top);
    if (index != DropList->currentRow())
        DropList->setCurrentRow(index);
}

void TButtonDropHandler::CloseUp() {
    // Closing a closed list does nothing, so FocusOut, the keys, the close request and the filter
    // can all call this without checking.
    if (!IsOpen())
        return;
    DropList->hide();
    WatchApplication(false);
}

void TButtonDropHandler::DropDown() {
    QWidget* button = Control.data();
    if (IsOpen() || button == nullptr || !DropList)
        return;
    TDropCheckListBox& list = *DropList;
    const int count = list.count();
    // Every opening starts the selection on the first row.
    if (count > 0)
        list.setCurrentRow(0);

    // Rows to show: the requested number, at least 4, at most all items.
    int rows = std::min(std::max(Rows, 4), count);
    const int itemHeight = list.ItemHeight();
    int height = itemHeight * rows + 2;

    const QPoint origin = button->mapToGlobal(QPoint(0, 0));
    const QScreen* screen = button->screen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);

    // The list goes below the button if it fits; otherwise it goes above with a 2-pixel gap. If it
    // fits neither way, it shrinks into the larger side. Example: screen 0..767, item 20, button
    // at y 500, 40 rows (height 802) fits neither below nor above. The button is in the lower
    // half, so rows become 500 / 20 − 1 = 24, height 482 and top 16.
    int top = origin.y() + button->height();
    if (top + height > area.bottom() + 1) {
        top = origin.y() - height - 2;
        if (top < area.top()) {
            if (origin.y() > area.height() / 2) {
                rows = (origin.y() - area.top()) / itemHeight - 1;
                height = itemHeight * rows + 2;
                top = origin.y() - height - 2;
            } else {
                top = origin.y() + button->height();
                rows = (area.bottom() + 1 - top) / itemHeight - 1;
                height = itemHeight * rows + 2;
            }
        }
    }

    // Each item needs its text advance plus the check box column plus 8 pixels. The button's width
    // is the minimum.
    int widest = button->width();
    const QFontMetrics metrics = list.fontMetrics();
    const int checkBox = list.CheckBoxWidth();
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(list.item(i)->text()) + checkBox + 8);
    // The list hangs from the button's left edge and stays on the screen: a wide list moves left
    // only as far as the screen's right edge asks.
    int width = button->width() + 2;
    if (widest > button->width()) {
        width = widest + 4;
        if (rows < count)
            width += list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    }
    width = std::min(width, area.width());
    // A list no wider than the button starts 2 pixels left of it with the button's width plus 2.
    int left = widest > button->width() ? origin.x() : origin.x() - 2;
    left = std::max(std::min(left, area.right() + 1 - width), area.left());

    list.setGeometry(left, top, width, height);
    list.show();
    list.raise();
    WatchApplication(true);
    // The focus is put back on the button because its key events are what steer the list.
    button->setFocus(Qt::PopupFocusReason);
}

bool TButtonDropHandler::IsOutsideClick(QObject* watched, QEvent* event) const {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    // Only mouse presses and double clicks count, so moves and releases elsewhere leave the list
    // open.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || !widget->isWidgetType())
        return false;
    const QWidget* button = Control.data();
    const QWidget* list = DropList.data();
    // Walking up the parent chain treats any child of the button or of the list as inside.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (w == button || w == list)
            return false;
    return true;
}

void TButtonDropHandler::WatchApplication(bool on) {
    // The flag makes repeated calls with the same value do nothing, so each install is matched by
    // exactly one remove.
    if (on == WatchingApplication_ || qApp == nullptr)
        return;
    WatchingApplication_ = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// The same object filters the hooked control, through the base class, and the whole application
// while the list is open.
bool TButtonDropHandler::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        if (watched == Control.data())
            return TWndProcHandler::eventFilter(watched, event);
        // Watching the whole application while open: another control taking the mouse, or the
        // window losing activation, cancels the list.
        if (IsOutsideClick(watched, event) ||
            (event->type() == QEvent::WindowDeactivate && Control && watched == Control->window()))
            CloseUp();
        // False lets every watched event go on to its target, so an outside click still reaches
        // the widget it hit after the list closes.
        return false;
    });
}

void AttachDropList(QAbstractButton* button, TDropCheckListBox* dropList, int rows) {
    // dropList must not be null here, because it is dereferenced before anything else.
    dropList->OwnerControl = button;
    ToolsWndProcList().Add(button, new TButtonDropHandler(dropList, rows));
}

} // namespace ovr
