/*
 * Sets the calling thread's nice value through setpriority, by its Linux thread id.
 */
#include "core/app/BackgroundThreads.h"

#include <sys/resource.h>
#include <unistd.h>

namespace ovr {

void LowerThisThreadPriority(int nice) {
    if (nice != 0)
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice);
}

} // namespace ovr
