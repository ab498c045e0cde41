#include "gui/ui/SecondaryWindows.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace ovr {

void ShowInFront(QWidget* window) {
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void PutAwayWhenMinimised(QWidget* window, const QEvent* event) {
    if (event->type() != QEvent::WindowStateChange || !window->isMinimized())
        return;
    QMetaObject::invokeMethod(
        window,
        [window] {
            if (window->isMinimized())
                window->hide();
        },
        Qt::QueuedConnection);
}

} // namespace ovr
