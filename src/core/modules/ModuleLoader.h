#pragma once
// Background loading of a module's rooms and sectors.
//
// One TModuleLoadingThread per loading module reads the location files into the module's Rooms.
// When it has read them it posts one task to the main-thread queue (MainThreadQueue.h); the task
// goes to the module's receiver, TModuleLoadingWnd, which completes the loading on the main thread
// (TModuleInfo::LoadingDone). The main thread does not look at Rooms before that.
//
// A module destroyed while its thread runs: the destructor calls StopLoading, which releases the
// receiver (a completion already queued then finds no module and does nothing) and asks the
// thread to stop. The thread checks that request before each file, so it stops after the file it
// is reading; the module waits for it there (joins) before any of its fields is freed. The thread
// therefore never touches a destroyed module, and program exit waits for one file at most.
//
// A location file that cannot be read (or whose reading fails in any other way) does not stop the
// loading: that location is left out, the module reports "Exception: " + the error message (as the
// program logs any file-open error), and the thread goes on with the next file. The completion is
// always posted, so a module never stays in the loading state.
#include <atomic>
#include <memory>
#include <string_view>
#include <thread>

namespace ovr {

class TMainThreadQueue;
class TModuleInfo;

// Receives the completion of one loading on the main thread. Shared by the module and the task
// the thread posts; Module is read and cleared on the main thread only.
class TModuleLoadingWnd {
public:
    explicit TModuleLoadingWnd(TModuleInfo* module) : Module(module) {}

    TModuleInfo* Module; // null once released

    // The thread has read every location file.
    void ModuleLoaded();
    // The module no longer waits for this loading (it completed or the module is going away).
    void Release() { Module = nullptr; }
};

class TModuleLoadingThread {
public:
    // Starts reading at once.
    TModuleLoadingThread(TModuleInfo* module, std::shared_ptr<TModuleLoadingWnd> receiver,
                         std::shared_ptr<TMainThreadQueue> queue);
    // Asks the thread to stop and waits for it.
    ~TModuleLoadingThread();
    TModuleLoadingThread(const TModuleLoadingThread&) = delete;
    TModuleLoadingThread& operator=(const TModuleLoadingThread&) = delete;

    TModuleInfo* const Module;

    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

private:
    void Execute();
    void LoadFiles(bool isRoom, std::string_view extension);

    std::atomic<bool> terminated_{false};
    std::shared_ptr<TModuleLoadingWnd> receiver_;
    std::shared_ptr<TMainThreadQueue> queue_;
    std::thread thread_; // last: it starts once everything above exists
};

// Loads the module's locations and returns when they have been handed over, running the hand-over
// on the calling thread through a queue of its own (the modes without a window). The module must
// not be loading already; a loaded module is left as it is.
void LoadModuleAndWait(TModuleInfo& module);

} // namespace ovr
