#pragma once
// TDropCheckListBox: a check list that floats as a window of its own, hidden until a button drops
// it down (TButtonDropHandler). It never takes the keyboard focus: the button keeps it and steers
// the list. A left click on an item's check box or its text toggles the mark and leaves the list
// open; a click below the last item asks to close the list (CloseRequested).
// Right and middle clicks do nothing.
#include <QListWidget>
#include <QPointer>

namespace ovr {

class TDropCheckListBox : public QListWidget {
    Q_OBJECT
public:
    // `window`: the window the list floats over (it stays on top of it).
    explicit TDropCheckListBox(QWidget* window);

    // The control the list drops down from; not owned.
    QPointer<QWidget> OwnerControl;

    // Adds an item with a check box.
    void AddCheckItem(const QString& text, bool checked);
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    // Toggles the mark of the selected item, if any, and raises CheckClicked.
    void ToggleSelected();

    // The first row shown.
    int TopIndex() const;
    void SetTopIndex(int row);
    // The height of one row.
    int ItemHeight() const;
    // The check box of the item in `row`, in the list's viewport coordinates.
    QRect CheckBoxRect(int row) const;
    // The room an item's check box takes at the left of the item.
    int CheckBoxWidth() const;

signals:
    // The user toggled the mark of the item in `row` (mouse or space key).
    void CheckClicked(int row);
    // A click below the last item: the list asks its owner to close it.
    void CloseRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Runs a mouse event through the list and raises CheckClicked if it toggled a mark.
    template <class Handler> void WatchToggle(QMouseEvent* event, Handler handler);
};

} // namespace ovr
