/*
 * Makes HTML viewers act as menu entries. TMenuViewerHandler hooks a viewer and its viewport.
 * Entering and leaving the viewer switch its background between the hot colour and the palette's
 * base colour. A press and release on the viewport choose it and report its tag, which is kept as
 * a dynamic property. CreateMenuViewer sets up such a viewer, and StackViewers lays a scroll box's
 * viewers out one below the next.
 */
#include "gui/ui/MenuViewerHooks.h"

#include "core/text/Folders.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/NightTheme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollArea>
#include <QVariant>

namespace ovr {

namespace {
const char* const kTagProperty = "ovrTag";

QColor WindowColour(const QWidget* widget) {
    return QApplication::palette(widget).color(QPalette::Base);
}
} // namespace

void SetViewerTag(QWidget* viewer, int tag) {
    viewer->setProperty(kTagProperty, tag);
}

int ViewerTag(const QWidget* viewer) {
    // A widget never tagged reads as 0, since an absent property converts to 0.
    return viewer->property(kTagProperty).toInt();
}

THtmlViewer* TMenuViewerHandler::Viewer() const {
    return qobject_cast<THtmlViewer*>(Control.data());
}

void TMenuViewerHandler::HookControl(QWidget* control) {
    TWndProcHandler::HookControl(control);
    // The mouse reaches a viewer through its viewport.
    if (THtmlViewer* viewer = Viewer())
        viewer->viewport()->installEventFilter(this);
}

bool TMenuViewerHandler::ControlEvent(QEvent* event) {
    THtmlViewer* viewer = Viewer();
    if (viewer == nullptr)
        return false;
    // At night the dark hot colour keeps the light page text readable.
    if (event->type() == QEvent::Enter) {
        Hot = true;
        viewer->SetDefBackground(
            QColor::fromRgb(TNightTheme::Instance().IsNight() ? kNightHotViewerColour : kHotViewerColour));
    } else if (event->type() == QEvent::Leave) {
        Hot = false;
        viewer->SetDefBackground(WindowColour(viewer));
    }
    return false;
}

bool TMenuViewerHandler::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        THtmlViewer* viewer = Viewer();
        if (viewer != nullptr && watched == viewer->viewport()) {
            ViewportMouse(event);
            return false; // the viewer goes on as usual
        }
        return TWndProcHandler::eventFilter(watched, event);
    });
}

void TMenuViewerHandler::ViewportMouse(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // Any button counts, and the press may land anywhere in the viewport.
        Pressed = true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A release outside the viewer, for example after dragging away, chooses nothing; only a
        // press followed by a release inside does.
        const bool inside = Pressed && QRect(QPoint(0, 0), Control->size()).contains(point);
        // Cleared on every release, so the next choice needs a fresh press.
        Pressed = false;
        if (inside && Chosen)
            Chosen(ViewerTag(Control.data()));
    }
}

THtmlViewer* CreateMenuViewer(QWidget* box, int tag) {
    auto* viewer = new THtmlViewer(box);
    viewer->SetDefBackground(WindowColour(viewer));
    viewer->setFrameShape(QFrame::NoFrame);
    viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewer->setTextInteractionFlags(Qt::NoTextInteraction);
    viewer->viewport()->setCursor(Qt::ArrowCursor);
    viewer->setFocusPolicy(Qt::NoFocus);
    viewer->SetZoomable(false); // sized to its text when stacked
    viewer->SetServerRoot(AppDir());
    SetViewerTag(viewer, tag);
    return viewer;
}

void StackViewers(QScrollArea* box) {
    QWidget* content = box->widget();
    const int width = box->viewport()->width();
    int top = 0;
    for (QObject* child : content->children()) {
        auto* viewer = qobject_cast<THtmlViewer*>(child);
        if (viewer == nullptr)
            continue;
        // The width is set before the relayout, so DocumentHeight is measured at the width the
        // viewer will get.
        viewer->resize(width, viewer->height());
        viewer->Relayout();
        const int height = viewer->DocumentHeight();
        viewer->setGeometry(0, top, width, height);
        // Heights of 40, 60 and 30 give tops of 0, 40 and 100, and the content ends up 130 high.
        top += height;
    }
    // The content takes the total height, so the scroll area scrolls over all the viewers.
    content->resize(width, top);
}

} // namespace ovr
