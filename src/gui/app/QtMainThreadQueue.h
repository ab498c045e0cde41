#pragma once
// The main-thread queue of module loading on Qt's event loop: a task posted from a loading thread
// runs on the main thread as a queued call, in posting order.
#include "core/modules/MainThreadQueue.h"

#include <memory>

namespace ovr {

class TQtMainThreadQueue : public TMainThreadQueue {
public:
    void Post(std::function<void()> task) override;
};

// A queue on Qt's event loop, the program's main-thread queue while this exists (unless another
// has been installed after it).
class TInstalledMainThreadQueue {
public:
    TInstalledMainThreadQueue();
    ~TInstalledMainThreadQueue();
    TInstalledMainThreadQueue(const TInstalledMainThreadQueue&) = delete;
    TInstalledMainThreadQueue& operator=(const TInstalledMainThreadQueue&) = delete;

    const std::shared_ptr<TMainThreadQueue>& Queue() const { return Queue_; }

private:
    std::shared_ptr<TMainThreadQueue> Queue_;
};

} // namespace ovr
