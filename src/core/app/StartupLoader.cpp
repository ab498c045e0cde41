#include "core/app/StartupLoader.h"

#include "core/app/BackgroundThreads.h"

#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ovr {
namespace {

constexpr unsigned kMaxWorkers = 8;

// The workers' reading leaves freed memory behind in their own malloc arenas and between the
// records that stay; handing it back keeps the resident size close to what the records hold.
void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

unsigned WorkerCount(unsigned asked) {
    if (asked != 0)
        return asked;
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
}

} // namespace

TStartupLoader::TStartupLoader(TContentLibrary& library, TStartupObserver& observer,
                               std::shared_ptr<TMainThreadQueue> queue, unsigned threads)
    : library_(library), observer_(observer), queue_(std::move(queue)), threads_(WorkerCount(threads)),
      self_(std::make_shared<TStartupLoader*>(this)) {
    for (size_t family = 0; family < kContentFamilyCount; ++family)
        slots_[family].reader = MakeFamilyReader(static_cast<TContentFamily>(family), library_);
}

TStartupLoader::~TStartupLoader() {
    Stop();
    for (std::thread& worker : workers_)
        worker.join();
    self_.reset(); // a hand-over task still queued finds no loader
}

void TStartupLoader::Start() {
    CreateFolders(SavesDir()); // a saves folder that cannot be made only fails saving later
    for (unsigned i = 0; i < threads_; ++i)
        workers_.emplace_back([this] { Work(); });
}

void TStartupLoader::Stop() {
    stop_ = true;
    {
        const std::lock_guard lock(lock_); // a worker about to wait sees the flag first
    }
    jobs_.notify_all();
}

void TStartupLoader::Work() {
    LowerThisThreadPriority(workerNice_);
    const TSharedFileCache sharedFiles; // includes and tables shared by many records: read once
    TJob job;
    while (TakeJob(job)) {
        std::exception_ptr error;
        try {
            RunJob(job);
        } catch (...) { // out of memory too: it ends start-up when this family's turn comes
            error = std::current_exception();
        }
        FinishJob(job, error);
    }
}

// The listing of the first family not yet listed or the next chunk of the first family with
// chunks left; waits while a family is being listed and nothing else is left. False when there
// is nothing more to do.
bool TStartupLoader::TakeJob(TJob& job) {
    std::unique_lock lock(lock_);
    for (;;) {
        if (stop_)
            return false;
        bool listingElsewhere = false;
        for (size_t family = 0; family < slots_.size(); ++family) {
            TSlot& slot = slots_[family];
            if (!slot.listing) {
                slot.listing = true;
                job = {family, true, 0};
                return true;
            }
            if (slot.listed && slot.nextChunk < slot.chunks) {
                job = {family, false, slot.nextChunk++};
                return true;
            }
            listingElsewhere = listingElsewhere || !slot.listed;
        }
        if (!listingElsewhere)
            return false;
        jobs_.wait(lock);
    }
}

void TStartupLoader::RunJob(TJob& job) {
    TSlot& slot = slots_[job.family];
    if (job.list) {
        const TLogCapture capture(slot.listLines);
        job.chunk = slot.reader->List();
        return;
    }
    const TLogCapture capture(slot.chunkLines[job.chunk]);
    slot.reader->ReadChunk(job.chunk, stop_);
}

void TStartupLoader::FinishJob(const TJob& job, std::exception_ptr error) {
    TSlot& slot = slots_[job.family];
    bool last = false;
    {
        const std::lock_guard lock(lock_);
        if (error && !slot.error)
            slot.error = error;
        if (job.list) {
            slot.chunks = error ? 0 : job.chunk;
            slot.chunkLines.resize(slot.chunks);
            slot.listed = true;
        } else {
            ++slot.chunksRead;
        }
        if (!slot.preparing && slot.listed && slot.chunksRead == slot.chunks) {
            slot.preparing = true;
            last = true;
        }
    }
    jobs_.notify_all();
    if (!last)
        return;
    Prepare(slot);
    {
        const std::lock_guard lock(lock_);
        slot.read = true;
    }
    PostHandOver();
}

// The family's records are complete and no other thread touches them until the hand-over.
void TStartupLoader::Prepare(TSlot& slot) {
    if (slot.error || stop_)
        return;
    try {
        const TLogCapture capture(slot.prepareLines);
        slot.reader->Prepare(observer_);
    } catch (...) { // ends start-up when this family's turn comes, as a reading error does
        slot.error = std::current_exception();
    }
}

void TStartupLoader::PostHandOver() {
    queue_->Post([loader = std::weak_ptr<TStartupLoader*>(self_)] {
        if (const auto alive = loader.lock())
            (*alive)->HandOverArrived();
    });
}

bool TStartupLoader::NextFamilyRead() {
    const std::lock_guard lock(lock_);
    return handedOver_ < kContentFamilyCount && slots_[handedOver_].read;
}

// Hands over the next family when it has been read, one family per task so that the owning
// thread's queue gets its turn between the families.
void TStartupLoader::HandOverArrived() {
    // Re-entered from a hook that ran the event loop: the outer call posts the next family.
    if (handingOver_ || stop_ || Failed() || finished_ || !NextFamilyRead())
        return;
    handingOver_ = true;
    TSlot& slot = slots_[handedOver_];
    try {
        if (slot.error)
            std::rethrow_exception(slot.error);
        HandOver(slot, static_cast<TContentFamily>(handedOver_));
        ++handedOver_;
    } catch (...) {
        error_ = std::current_exception();
        Stop();
    }
    handingOver_ = false;
    if (!Failed() && handedOver_ == kContentFamilyCount) {
        Log("Initialization OK");
        finished_ = true;
        ReturnFreedMemory();
    }
    if (Failed() || finished_) {
        if (OnDone)
            OnDone();
    } else if (NextFamilyRead()) {
        PostHandOver();
    }
}

void TStartupLoader::HandOver(TSlot& slot, TContentFamily family) {
    std::vector<std::string> lines = std::move(slot.listLines);
    for (std::vector<std::string>& chunk : slot.chunkLines)
        std::move(chunk.begin(), chunk.end(), std::back_inserter(lines));
    std::move(slot.prepareLines.begin(), slot.prepareLines.end(), std::back_inserter(lines));
    slot.chunkLines.clear();
    slot.reader->HandOver(library_, observer_, lines);
    slot.reader.reset();
    if (family == TContentFamily::Book)
        observer_.DiceStep();
    else if (family == TContentFamily::Spells)
        library_.LogSpellStatistics();
}

} // namespace ovr
