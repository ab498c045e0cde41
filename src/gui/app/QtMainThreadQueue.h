#pragma once
// The main-thread queue of module loading on Qt's event loop: a task posted from a loading thread
// runs on the main thread as a queued call, in posting order.
#include "core/modules/MainThreadQueue.h"

namespace ovr {

class TQtMainThreadQueue : public TMainThreadQueue {
public:
    void Post(std::function<void()> task) override;
};

} // namespace ovr
