#pragma once
// Hooks that give existing controls extra behaviour without subclassing them. A handler filters
// its control's events: it sees each one before the control does and may keep it from the
// control (ControlEvent). A hook list owns its handlers, allows one per control and drops a
// control's handler when the control is destroyed.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

namespace ovr {

class TWndProcList;

class TWndProcHandler : public QObject {
public:
    TWndProcHandler() = default;
    ~TWndProcHandler() override;

    // Starts seeing the control's events.
    virtual void HookControl(QWidget* control);

    TWndProcList* List = nullptr;
    QPointer<QWidget> Control;

protected:
    // An event of the control, before the control handles it; true keeps it from the control.
    // The base keeps nothing.
    virtual bool ControlEvent(QEvent* event);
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
