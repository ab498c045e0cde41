#pragma once
// The hand-over from a loading thread to the main thread. A loading thread posts one task when it
// has read its module; the main thread runs it. The window implements the queue with its event
// loop; tests, the headless modes and benchmarks use TPumpedQueue and empty it themselves.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace ovr {

class TMainThreadQueue {
public:
    virtual ~TMainThreadQueue() = default;
    // Called from any thread and never blocks for long; the task later runs on the main thread.
    // Tasks run in the order they were posted. Everything the posting thread wrote before Post is
    // visible to the task.
    virtual void Post(std::function<void()> task) = 0;
};

// The queue that module loading posts to. Installed by the program (or a test) before a module
// starts loading; a loading thread keeps the queue it started with alive until it ends.
void SetMainThreadQueue(std::shared_ptr<TMainThreadQueue> queue);
std::shared_ptr<TMainThreadQueue> MainThreadQueue();

// A queue the main thread empties by calling Pump or PumpUntil.
class TPumpedQueue : public TMainThreadQueue {
public:
    void Post(std::function<void()> task) override;
    // Runs the tasks waiting now (and those they post); returns how many ran.
    size_t Pump();
    // Runs tasks as they arrive until done() holds; false when the timeout passed first.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Waits (without running anything) until at least `count` tasks are waiting; false on timeout.
    bool WaitForPending(size_t count, std::chrono::milliseconds timeout);

private:
    bool RunOne();

    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

} // namespace ovr
