/*
 * Holds the modules whose loading has finished, ignoring null ones, and writes each one's Messages
 * to the log when flushed.
 */
#include "core/modules/ModuleLogQueue.h"

#include "core/modules/ModuleInfo.h"

#include "core/text/Log.h"

namespace ovr {

void TModuleLogQueue::Queue(TModuleInfo* module) {
    if (module)
        pending_.push_back(module);
}

void TModuleLogQueue::Flush() {
    std::vector<TModuleInfo*> modules;
    modules.swap(pending_);
    for (TModuleInfo* module : modules)
        LogLines(module->Messages);
}

} // namespace ovr
