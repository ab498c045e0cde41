#pragma once
// Start-up on worker threads. The families are read in parallel (a folder of many files in
// chunks shared by the workers, the earlier families first) while the owning thread goes on;
// each family is handed over on the owning thread through its main-thread queue, strictly in the
// order creatures, characters, book, spells, modules. A family's log lines are kept until it is
// handed over, so the log reads exactly as a start-up run in that order on one thread.
#include "core/app/ContentFamilies.h"
#include "core/app/ContentLibrary.h"
#include "core/modules/MainThreadQueue.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ovr {

class TStartupLoader {
public:
    // `threads`: how many workers read; 0: one per core (at least one, at most eight).
    TStartupLoader(TContentLibrary& library, TStartupObserver& observer,
                   std::shared_ptr<TMainThreadQueue> queue, unsigned threads = 0);
    // Stops the workers, each after the file it is reading, and waits for them.
    ~TStartupLoader();
    TStartupLoader(const TStartupLoader&) = delete;
    TStartupLoader& operator=(const TStartupLoader&) = delete;

    // Creates the saves folder and starts the workers.
    void Start();
    // Before Start: the workers run this much below the other threads' priority (a nice value),
    // so that a window's own thread gets the processor first while they read.
    void SetWorkerNice(int nice) { workerNice_ = nice; }
    // The workers stop after the file each is reading; nothing more is handed over.
    void Stop();

    // Owning thread: every family handed over and "Initialization OK" written.
    bool Finished() const { return finished_; }
    // Owning thread: a hand-over failed (Error holds why) and start-up ended there.
    bool Failed() const { return error_ != nullptr; }
    std::exception_ptr Error() const { return error_; }
    // Owning thread: whether the family has been handed over.
    bool Arrived(TContentFamily family) const { return static_cast<size_t>(family) < handedOver_; }

    // Called on the owning thread when start-up has finished or failed.
    std::function<void()> OnDone;

private:
    struct TSlot {
        std::unique_ptr<TFamilyReader> reader;
        bool listing = false; // a worker took the listing
        size_t chunks = 0;    // known once listed
        bool listed = false;
        size_t nextChunk = 0; // the next chunk a worker takes
        size_t chunksRead = 0;
        std::vector<std::string> listLines;
        std::vector<std::vector<std::string>> chunkLines;
        std::vector<std::string> prepareLines;
        std::exception_ptr error; // what the reading threw
        bool preparing = false;   // the last job has been done; its worker prepares the family
        bool read = false;        // every chunk read and prepared (or the reading failed)
    };
    struct TJob {
        size_t family = 0;
        bool list = false;
        size_t chunk = 0;
    };

    void Work();
    bool TakeJob(TJob& job);
    // A listing job leaves the family's chunk count in job.chunk.
    void RunJob(TJob& job);
    void FinishJob(const TJob& job, std::exception_ptr error);
    // On the worker that did the family's last job, before it may be handed over.
    void Prepare(TSlot& slot);
    void PostHandOver();
    bool NextFamilyRead();
    void HandOverArrived();
    void HandOver(TSlot& slot, TContentFamily family);

    TContentLibrary& library_;
    TStartupObserver& observer_;
    std::shared_ptr<TMainThreadQueue> queue_;
    unsigned threads_;
    int workerNice_ = 0;
    std::array<TSlot, kContentFamilyCount> slots_;

    std::mutex lock_;
    std::condition_variable jobs_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;

    // Owning thread only.
    size_t handedOver_ = 0;
    bool finished_ = false;
    bool handingOver_ = false;
    std::exception_ptr error_;
    // Tasks posted to the queue reach the loader only while it lives.
    std::shared_ptr<TStartupLoader*> self_;
};

} // namespace ovr
