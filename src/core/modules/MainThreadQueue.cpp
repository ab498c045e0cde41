/*
 * Holds the installed main-thread queue behind its own mutex. TPumpedQueue is a locked deque whose
 * tasks run outside the lock, so a running task may post more.
 */
#include "core/modules/MainThreadQueue.h"

namespace ovr {
namespace {
std::mutex gQueueLock;
std::shared_ptr<TMainThreadQueue> gQueue;
} // namespace

void SetMainThreadQueue(std::shared_ptr<TMainThreadQueue> queue) {
    std::lock_guard guard(gQueueLock);
    gQueue = std::move(queue);
}

std::shared_ptr<TMainThreadQueue> MainThreadQueue() {
    std::lock_guard guard(gQueueLock);
    return gQueue;
}

void TPumpedQueue::Post(std::function<void()> task) {
    {
        std::lock_guard guard(lock_);
        tasks_.push_back(std::move(task));
    }
    // Notified after the lock is released; this wakes PumpUntil and WaitForPending.
    posted_.notify_all();
}

bool TPumpedQueue::RunOne() {
    std::function<void()> task;
    {
        std::lock_guard guard(lock_);
        if (tasks_.empty())
            return false;
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    // Run unlocked: a task that calls Post would otherwise block on lock_, which std::mutex cannot
    // take twice.
    task();
    return true;
}

size_t TPumpedQueue::Pump() {
    size_t count = 0;
    while (RunOne())
        ++count;
    return count;
}

bool TPumpedQueue::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Pump();
        if (done())
            return true;
        std::unique_lock guard(lock_);
        // Waits for a new task or the deadline. A task posted between Pump and this lock makes the
        // predicate true at once. On timeout, done() gets one last check.
        if (!posted_.wait_until(guard, deadline, [this] { return !tasks_.empty(); }))
            return done();
    }
}

bool TPumpedQueue::WaitForPending(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    return posted_.wait_for(guard, timeout, [&] { return tasks_.size() >= count; });
}

} // namespace ovr
