/*
 * Each handler watches one control through a Qt event filter and routes that control's events to
 * the virtual ControlEvent. A list owns its handlers as unique_ptr. Add sets the handler's List,
 * connects the control's destroyed signal and only then hooks the control. When that signal fires,
 * the list nulls the handler's Control and deletes the handler.
 */
#include "gui/ui/WndProcHooks.h"

#include "gui/ui/Guarded.h"

#include <algorithm>

namespace ovr {

TWndProcHandler::~TWndProcHandler() {
    Unhook();
}

void TWndProcHandler::HookControl(QWidget* control) {
    Control = control;
    control->installEventFilter(this);
}

bool TWndProcHandler::ControlEvent(QEvent*) {
    return false;
}

bool TWndProcHandler::eventFilter(QObject* watched, QEvent* event) {
    // Events of any other watched object pass untouched; Control is a QPointer, so once the
    // control is deleted it reads null and matches nothing.
    return GuardedAnswer([&]() -> bool { return watched == Control.data() && ControlEvent(event); });
}

void TWndProcHandler::Unhook() {
    if (Control)
        Control->removeEventFilter(this);
    Control = nullptr;
}

TWndProcList::~TWndProcList() {
    Handlers.clear();
}

void TWndProcList::Add(QWidget* control, TWndProcHandler* handler) {
    // Ownership is taken first, so a handler rejected for a null or already hooked control is
    // deleted when owned leaves scope.
    std::unique_ptr<TWndProcHandler> owned(handler);
    if (control == nullptr || IndexOfControl(control) != -1)
        return;
    TWndProcHandler* raw = owned.get();
    Handlers.push_back(std::move(owned));
    raw->List = this;
    // The handler is the context: when it goes first, the connection goes with it.
    QObject::connect(control, &QObject::destroyed, raw, GuardedSlot([this, raw] { ControlDestroyed(raw); }));
    raw->HookControl(control);
}

int TWndProcList::IndexOfControl(const QWidget* control) const {
    if (control == nullptr)
        return -1;
    for (size_t i = 0; i < Handlers.size(); ++i) {
        if (Handlers[i]->Control.data() == control)
            return static_cast<int>(i);
    }
    return -1;
}

void TWndProcList::ControlDestroyed(TWndProcHandler* handler) {
    // The control is going away: nothing may be handed to it any more.
    handler->Control = nullptr;
    const auto found = std::find_if(Handlers.begin(), Handlers.end(),
                                    [handler](const auto& owned) { return owned.get() == handler; });
    if (found == Handlers.end())
        return;
    // The handler is moved out and outlives the erase until the end of this function. Control is
    // already null, so its destructor's Unhook touches no filter on the dying control.
    const std::unique_ptr<TWndProcHandler> doomed = std::move(*found);
    Handlers.erase(found);
}

TWndProcList& ToolsWndProcList() {
    static TWndProcList list;
    return list;
}

} // namespace ovr
