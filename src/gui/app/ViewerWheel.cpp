/*
 * Watches every wheel event in the application and, for events aimed at one window, finds the
 * THtmlViewer under the cursor. If that viewer sits directly in a scroll area's content, it
 * scrolls that area by the wheel's vertical turn and consumes the event. Otherwise the event goes
 * on as usual.
 */
#include "gui/app/ViewerWheel.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace ovr {

namespace {

// The first HTML viewer, searching from `control` down through its visible children in child
// order, whose bounds contain `point` (in the control's coordinates).
THtmlViewer* FindViewerAt(QWidget* control, const QPoint& point) {
    // A point outside this widget cannot be in any of its children, so the search returns at once
    // without walking the subtree.
    if (!QRect(QPoint(0, 0), control->size()).contains(point))
        return nullptr;
    if (auto* viewer = qobject_cast<THtmlViewer*>(control))
        return viewer;
    for (QObject* object : control->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Hidden children and separate windows do not cover the point inside this window, so they
        // are skipped.
        if (child == nullptr || !child->isVisible() || child->isWindow())
            continue;
        // The point moves into the child's coordinates: (100, 50) over a child placed at (20, 10)
        // becomes (80, 40).
        if (THtmlViewer* found = FindViewerAt(child, point - child->pos()))
            return found;
    }
    return nullptr;
}

// The scroll area whose content the viewer sits directly in, or null.
QScrollArea* ScrollBoxOf(QWidget* viewer) {
    QWidget* parent = viewer->parentWidget();
    if (parent == nullptr || parent->parentWidget() == nullptr)
        return nullptr;
    // A QScrollArea holds its content widget inside its viewport, so the area is the content's
    // grandparent. Checking widget() confirms the viewer's parent is that content.
    auto* area = qobject_cast<QScrollArea*>(parent->parentWidget()->parentWidget());
    if (area != nullptr && area->widget() == parent)
        return area;
    return nullptr;
}

} // namespace

TViewerWheel::TViewerWheel(QWidget& window) : Window(window) {
    // The filter is installed on the application object, so it sees events for every object, not
    // only this window's.
    qApp->installEventFilter(this);
}

TViewerWheel::~TViewerWheel() {
    if (QCoreApplication* application = QCoreApplication::instance()) // a window may outlive it
        application->removeEventFilter(this);
}

bool TViewerWheel::eventFilter(QObject* receiver, QEvent* event) {
    return GuardedAnswer([&]() -> bool { return event->type() == QEvent::Wheel && Scroll(receiver, event); });
}

bool TViewerWheel::Scroll(QObject* receiver, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    // Only events for widgets of the watched window are handled; others pass unchanged.
    if (widget == nullptr || widget->window() != &Window)
        return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint point = Window.mapFromGlobal(wheel->globalPosition().toPoint());
    THtmlViewer* viewer = FindViewerAt(&Window, point);
    QScrollArea* box = viewer != nullptr ? ScrollBoxOf(viewer) : nullptr;
    if (box == nullptr)
        return false;
    QScrollBar* bar = box->verticalScrollBar();
    // angleDelta().y() is positive when the wheel turns away from the user, so subtracting it
    // scrolls up. One notch is 120, and QScrollBar keeps the value within its range.
    bar->setValue(bar->value() - wheel->angleDelta().y());
    // Returning true stops the event here, so a focused widget elsewhere does not scroll as well.
    return true;
}

} // namespace ovr
