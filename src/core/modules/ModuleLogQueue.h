#pragma once
// The modules whose loading has completed and whose reports still wait for the log. The window's
// timer (and shutdown) flushes them; the headless check flushes after each module.
#include <vector>

namespace ovr {

class TModuleInfo;

class TModuleLogQueue {
public:
    // QueueModuleLog: the module's Messages go to the log at the next Flush.
    void Queue(TModuleInfo* module);
    // FlushModuleLogs: every queued module's Messages, module by module in queue order.
    void Flush();
    bool Empty() const { return pending_.empty(); }

private:
    std::vector<TModuleInfo*> pending_; // not owned; flushed before the modules are destroyed
};

} // namespace ovr
