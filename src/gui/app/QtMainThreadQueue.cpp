#include "gui/app/QtMainThreadQueue.h"

#include "gui/ui/Guarded.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ovr {

void TQtMainThreadQueue::Post(std::function<void()> task) {
    // The application object lives on the main thread; a queued call to it runs there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [task = std::move(task)] { Guarded(task); }, Qt::QueuedConnection);
}

TInstalledMainThreadQueue::TInstalledMainThreadQueue() : Queue_(std::make_shared<TQtMainThreadQueue>()) {
    SetMainThreadQueue(Queue_);
}

TInstalledMainThreadQueue::~TInstalledMainThreadQueue() {
    if (MainThreadQueue() == Queue_)
        SetMainThreadQueue(nullptr);
}

} // namespace ovr
