#pragma once
// Hooks that give existing controls extra behaviour without subclassing them. A handler sees every
// event of its control before the control does and decides what reaches the control's own
// handling (DefaultWndProc). A hook list owns its handlers, allows one per control and drops a
// control's handler when the control is destroyed.
//
// Private window messages travel as TWindowMessage events; a window's event() is its window
// procedure.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace ovr {

// Private messages between the windows of the program.
constexpr int WM_DROPLIST_CLOSE = 0x1B70;      // drop-down check list -> its owner control
constexpr int WM_ENTRANCE_CHOSEN = 0x1D00;     // entrance viewer hook -> main window
constexpr int WM_CHOICE_CHOSEN = 0x1D01;       // choice viewer hook -> main window
constexpr int WM_SHOW_BOOKMARKS_MENU = 0x0B08; // "Закладки" button -> main window
constexpr int WM_COMMAND = 0x0111;             // a menu command: wParam = command id
constexpr int WM_MENUSELECT = 0x011F;          // wParam 0xFFFF0000: the menu has closed

class TWindowMessage : public QEvent {
public:
    TWindowMessage(int msg, intptr_t wParam, intptr_t lParam);
    static QEvent::Type EventType();

    int Msg;
    intptr_t WParam;
    intptr_t LParam;
    intptr_t Result = 0;
};

// Queues a message for the receiver; it arrives after the current event has been handled.
void PostWindowMessage(QObject* receiver, int msg, intptr_t wParam = 0, intptr_t lParam = 0);
// Delivers a message at once; returns the message's Result.
intptr_t SendWindowMessage(QObject* receiver, int msg, intptr_t wParam = 0, intptr_t lParam = 0);

class TWndProcList;

class TWndProcHandler : public QObject {
public:
    TWndProcHandler() = default;
    ~TWndProcHandler() override;

    // Starts seeing the control's events.
    virtual void HookControl(QWidget* control);
    // Every event of the control comes here first. The base passes it to the control's own
    // handling; an override that does not call it keeps the event from the control.
    virtual void WndProc(QEvent* event);

    TWndProcList* List = nullptr;
    QPointer<QWidget> Control;

protected:
    // The control's own handling of the event; false when the control did not recognise it.
    bool DefaultWndProc(QEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TWndProcList;
    void Unhook();
};

class TWndProcList {
public:
    TWndProcList() = default;
    ~TWndProcList();
    TWndProcList(const TWndProcList&) = delete;
    TWndProcList& operator=(const TWndProcList&) = delete;

    // Hooks the control with the handler, which the list then owns. A control that already has a
    // handler in this list keeps it; the new handler is freed.
    void Add(QWidget* control, TWndProcHandler* handler);
    int IndexOfControl(const QWidget* control) const;
    int Count() const { return static_cast<int>(Handlers.size()); }
    TWndProcHandler* Handler(int index) const { return Handlers[static_cast<size_t>(index)].get(); }

private:
    void ControlDestroyed(TWndProcHandler* handler);

    std::vector<std::unique_ptr<TWndProcHandler>> Handlers;
};

// The process-wide hook list of the tools (the drop-down lists of buttons use it).
TWndProcList& ToolsWndProcList();

} // namespace ovr
