#include "app/QtMainThreadQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ovr {

void TQtMainThreadQueue::Post(std::function<void()> task) {
    // The application object lives on the main thread; a queued call to it runs there.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

} // namespace ovr
