#pragma once
// Threads that work in the background (start-up, files read again, folders listed) yield the
// processor to the window's thread, so that it paints and answers first on a machine of few cores.

namespace ovr {

// How far below the other threads a background thread runs (a nice value).
inline constexpr int kBackgroundNice = 10;

// Lowers the calling thread's priority by `nice` (the thread's own nice value on Linux). A failure
// only leaves the thread at the usual priority.
void LowerThisThreadPriority(int nice = kBackgroundNice);

} // namespace ovr
