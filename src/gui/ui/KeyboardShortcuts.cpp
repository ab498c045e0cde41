/*
 * Wires key presses to actions for windows and pages. Each shortcut is a QAction owned by its
 * scope widget, in window context, whose slot is wrapped by GuardedSlot and tied to the scope. A
 * button gets such an action that clicks it, and its keys are added to its tooltip. Enter handling
 * uses an event filter owned by the watched widget instead. The page keys pick their viewer at
 * each press (the focused one, else the caller's choice), and the zoom keys change the one shared
 * TViewerZoom.
 */
#include "gui/ui/KeyboardShortcuts.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/ViewerZoom.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace ovr {

namespace {

// Runs an action on Enter or Return in the widget it watches.
class TEnterKeyFilter : public QObject {
public:
    // Parented to the widget, so the filter lives and dies with it and OnEnterKey needs no other
    // owner.
    TEnterKeyFilter(QWidget* widget, std::function<void()> action)
        : QObject(widget), Action(std::move(action)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return GuardedAnswer([&]() -> bool {
            if (event->type() != QEvent::KeyPress)
                return QObject::eventFilter(watched, event);
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // The keypad's Enter carries KeypadModifier, so that modifier is masked off; Enter
            // with Shift, Ctrl or Alt passes on to the widget untouched.
            if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
                return QObject::eventFilter(watched, event);
            Action();
            // True swallows the key, so the widget itself never sees this Enter.
            return true;
        });
    }

private:
    std::function<void()> Action;
};

// Searches the widget tree depth-first, skipping hidden widgets and separate windows along with
// everything under them. The strict comparison keeps the first viewer found among equal sizes: of
// two 400x300 viewers, the earlier child wins.
THtmlViewer* LargestIn(QWidget* area, THtmlViewer* best) {
    for (QObject* child : area->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow() || !widget->isVisible())
            continue;
        auto* viewer = qobject_cast<THtmlViewer*>(widget);
        const auto area2 = [](const QWidget* w) { return w->width() * w->height(); };
        if (viewer != nullptr && (best == nullptr || area2(viewer) > area2(best)))
            best = viewer;
        // Viewers nested deeper are searched too, with the best so far carried down.
        best = LargestIn(widget, best);
    }
    return best;
}

} // namespace

QString HintWithKeys(const QString& hint, const QKeySequence& keys) {
    return hint + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

void AddWindowShortcut(QWidget* scope, const QKeySequence& keys, std::function<void()> action) {
    auto* shortcut = new QAction(scope);
    shortcut->setShortcut(keys);
    shortcut->setShortcutContext(Qt::WindowShortcut);
    scope->addAction(shortcut);
    // With scope as the context object, the connection ends when the scope is destroyed.
    QObject::connect(shortcut, &QAction::triggered, scope,
                     GuardedSlot([action = std::move(action)] { action(); }));
}

void AddButtonShortcut(QAbstractButton* button, const QKeySequence& keys, QWidget* scope) {
    AddWindowShortcut(scope, keys, [button] { button->click(); });
    button->setToolTip(HintWithKeys(button->toolTip(), keys));
}

void CloseOnEscape(QWidget* window) {
    AddWindowShortcut(window, QKeySequence(Qt::Key_Escape), [window] { window->close(); });
}

void OnEnterKey(QWidget* widget, std::function<void()> action) {
    new TEnterKeyFilter(widget, std::move(action));
}

void AddPageKeys(QWidget* window, std::function<THtmlViewer*()> shownViewer) {
    // The viewer is chosen at each key press rather than now, so focus changes after setup are
    // followed.
    auto viewer = [window, shownViewer] {
        THtmlViewer* focused = THtmlViewer::FocusedViewer(window);
        return focused != nullptr ? focused : shownViewer();
    };
    AddWindowShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_P), [viewer] {
        if (THtmlViewer* shown = viewer())
            shown->PrintPage();
    });
    AddWindowShortcut(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [viewer] {
        if (THtmlViewer* shown = viewer())
            shown->SavePageAsPdf();
    });
    TViewerZoom& zoom = TViewerZoom::Instance();
    // Ctrl+= zooms in as well, since on many layouts plus needs Shift.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        AddWindowShortcut(window, keys, [&zoom] { zoom.ZoomIn(); });
    AddWindowShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_Minus), [&zoom] { zoom.ZoomOut(); });
    AddWindowShortcut(window, QKeySequence(Qt::CTRL | Qt::Key_0), [&zoom] { zoom.Reset(); });
}

THtmlViewer* LargestShownViewer(QWidget* area) {
    return area != nullptr ? LargestIn(area, nullptr) : nullptr;
}

} // namespace ovr
