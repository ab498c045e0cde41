#pragma once
// Keys of the windows and their tool bars: a button's shortcut shown in its tooltip, Escape
// closing a window, Enter in a list, and the page keys of a window (print, zoom) for when the
// keyboard is not in a viewer.
#include <QKeySequence>
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

namespace ovr {

class THtmlViewer;

// "hint (keys)", the keys as the desktop writes them.
QString HintWithKeys(const QString& hint, const QKeySequence& keys);
// The keys click the button while `scope` (the page or window, never the button: a tool button
// offers its actions as a drop-down menu) is on screen in the active window; its tooltip names them.
void AddButtonShortcut(QAbstractButton* button, const QKeySequence& keys, QWidget* scope);
// The keys run `action` while `scope` is on screen in the active window.
void AddWindowShortcut(QWidget* scope, const QKeySequence& keys, std::function<void()> action);
// Escape closes the window.
void CloseOnEscape(QWidget* window);
// Enter or Return pressed in the widget runs `action` (the key goes no further).
void OnEnterKey(QWidget* widget, std::function<void()> action);
// Ctrl+P, Ctrl+Shift+P, Ctrl+plus, Ctrl+minus and Ctrl+0 in `window`: the viewer the keyboard
// is in, else `shownViewer()`, is printed; the zoom of all viewers changes.
void AddPageKeys(QWidget* window, std::function<THtmlViewer*()> shownViewer);
// The largest viewer on screen within `area`, or null: a page's own viewer is its largest (the
// entrance and choice viewers are small).
THtmlViewer* LargestShownViewer(QWidget* area);

} // namespace ovr
