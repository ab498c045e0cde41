#pragma once
// What the windows of their own (creature and card windows) share: they come to the front when
// asked for, and are put away rather than minimised, the bookmarks menu bringing them back.
class QEvent;
class QWidget;

namespace ovr {

class THtmlViewer;

// Shows the window (restoring it when it was minimised), raised and active.
void ShowInFront(QWidget* window);
// From the window's changeEvent: a window being minimised is hidden once the minimising has
// finished (it may still make the window visible). It keeps its minimised state while hidden;
// ShowInFront restores it.
void PutAwayWhenMinimised(QWidget* window, const QEvent* event);
// Fills the window with one viewer (CardViewer), which wraps its text to the window's width;
// Escape closes the window and the page keys scroll the viewer.
THtmlViewer* AddCardViewer(QWidget* window);

} // namespace ovr
