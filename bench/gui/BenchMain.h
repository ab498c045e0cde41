#pragma once
// What the window benchmarks keep across benchmarks (a window, a generated installation) is let go
// through here before the application ends: no widget or pixmap may outlive it.
#include <functional>

namespace ovr::bench {

// Runs `release` after the last benchmark, while the application still exists.
void ReleaseBeforeApplicationEnds(std::function<void()> release);

// The calling thread's processor time so far, in milliseconds.
double ThreadCpuMs();

// OLVERNO_SLOW_EVENTS: events that hold their thread (and rounds of the main thread's event loop
// that hold it) this many milliseconds are written to standard error; 0 when it is not set.
int SlowEventMs();

} // namespace ovr::bench
