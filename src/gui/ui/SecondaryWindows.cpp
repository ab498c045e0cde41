/*
 * Helpers shared by separate windows. One brings a window forward, restoring it if minimised. One
 * hides a window once minimising has been handled, through a queued call. One fills a window with
 * a single card viewer and wires up its keys.
 */
#include "gui/ui/SecondaryWindows.h"

#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>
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
    // The hide is queued until after the state change is handled. The check inside runs again
    // because the window may have been restored by then.
    QMetaObject::invokeMethod(
        window,
        [window] {
            if (window->isMinimized())
                window->hide();
        },
        Qt::QueuedConnection);
}

THtmlViewer* AddCardViewer(QWidget* window) {
    // The layout and the viewer both take the window as parent, so the window owns them.
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* viewer = new THtmlViewer(window);
    viewer->setObjectName(QStringLiteral("CardViewer"));
    viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(viewer);
    CloseOnEscape(window);
    AddPageKeys(window, [viewer] { return viewer; });
    return viewer;
}

} // namespace ovr
