#pragma once
// TButtonDropHandler hooks a button that drops down a TDropCheckListBox. A click on the button
// opens the list below it (or above it when the screen ends); while it is open the button keeps
// the keyboard focus and its keys steer the list: arrows, Page Up/Down, Home, End move the
// selection, space toggles the selected mark, Enter and Escape close it. Losing the focus, a
// click elsewhere or the list's own close request close it too.
#include "gui/ui/WndProcHooks.h"

#include <QPointer>

class QAbstractButton;
class QKeyEvent;

namespace ovr {

class TDropCheckListBox;

class TButtonDropHandler : public TWndProcHandler {
public:
    TButtonDropHandler(TDropCheckListBox* dropList, int rows);

    void HookControl(QWidget* control) override;

    bool IsOpen() const;
    void DropDown();
    void CloseUp();
    // Selects a row, clamped to the list, scrolling it into the shown rows.
    void SelectRow(int index);

    QPointer<TDropCheckListBox> DropList; // not owned
    int Rows = 0;

protected:
    bool ControlEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HandleKey(QKeyEvent* event);
    // A press of a mouse button outside the button and the list closes the list.
    bool IsOutsideClick(QObject* watched, QEvent* event) const;
    void WatchApplication(bool on);

    bool WatchingApplication_ = false;
};

// Makes the button the list's owner control and hooks it with a TButtonDropHandler in the tools'
// hook list; `rows` is the number of rows the open list shows.
void AttachDropList(QAbstractButton* button, TDropCheckListBox* dropList, int rows);

} // namespace ovr
