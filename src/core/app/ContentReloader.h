#pragma once
// Reading changed content files again while the program runs. The files are read on a worker
// thread with the loaders start-up uses; the results are handed to the library on its own thread
// through the main-thread queue. A file read again replaces its record and writes "Reloaded " +
// its path to the log; a file that no longer reads writes "Exception: " + the message, as at
// start-up, and the record read before stays. A removed file takes its record out of its list.
#include "core/app/ContentChanges.h"
#include "core/app/ContentLibrary.h"
#include "core/modules/MainThreadQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ovr {

struct TReloadedFile {
    enum class TOutcome { Read, Removed, Failed };
    TContentChange Change;
    TOutcome Outcome = TOutcome::Read;
    std::unique_ptr<TGameInfo> Record;  // a creature, spell, character class, module or room read
    std::unique_ptr<TModuleInfo> Owner; // a room's stand-in module, holding what its reading reported
    std::unique_ptr<TRuleBook> Book;    // the book structure read
    std::vector<std::string> Lines;     // the log lines of the reading, its exception last
};

// Whether a changed file of the kind is read again: every content file (creatures, spells, character
// classes, the book structure, the files pages are made from, and module files).
bool ReadAgainWhileRunning(TContentFileKind kind);

// Reads the changed file on the calling thread.
TReloadedFile ReadChangedFile(const TContentChange& change);

// What a batch changed in the library, for the window to show.
struct TReloadSummary {
    bool Creatures = false;  // the creature list changed
    bool Spells = false;     // the spell list changed
    bool Characters = false; // the character class list changed
    bool Book = false;       // the book structure changed
    bool Pages = false;      // a file a page is made from (a book page, a table, an include)
    size_t Files = 0;        // files handed over, failed ones too
    bool ModuleList = false; // a module came, went or changed its description
    bool Items = false;      // an item file changed
    // Play points into rooms that were replaced or removed: it is to be bound again
    // (RebindPlayState).
    bool Play = false;
    std::vector<TModuleInfo*> Modules; // modules whose rooms, description or maps changed
};

// Moves what was read into the library and writes the log lines, on the library's thread.
// Replaced and removed records go to the library's Retired list: a window may still show them.
// Changes to a module still loading go to `waiting`, to be read again once it has loaded.
TReloadSummary ApplyReloaded(TContentLibrary& library, std::vector<TReloadedFile>& files,
                             std::vector<TContentChange>* waiting = nullptr);

class TContentReloader {
public:
    TContentReloader(TContentLibrary& library, std::shared_ptr<TMainThreadQueue> queue);
    // Stops the worker after the file it is reading and waits for it; nothing more is handed over.
    ~TContentReloader();
    TContentReloader(const TContentReloader&) = delete;
    TContentReloader& operator=(const TContentReloader&) = delete;

    // Queues the files read again while running (ReadAgainWhileRunning) for the worker; each
    // batch is handed over as one task.
    void Reload(std::vector<TContentChange> changes);
    // Library's thread: no batch is queued, being read or waiting to be handed over.
    bool Idle() const;

    // Called on the library's thread after a batch has been moved into the library.
    std::function<void(const TReloadSummary&)> OnApplied;

private:
    void Work();
    struct TApplying {
        std::vector<TReloadedFile> Files;
        size_t Next = 0; // the first file not yet moved into the library
        TReloadSummary Summary;
    };
    void HandOver(std::vector<TReloadedFile> files);
    void ModuleLoaded(TModuleInfo* module);
    static void ApplyNext(std::weak_ptr<TContentReloader*> reloader, std::shared_ptr<TMainThreadQueue> queue,
                          std::shared_ptr<TApplying> applying);

    TContentLibrary& library_;
    std::shared_ptr<TMainThreadQueue> queue_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::vector<TContentChange>> batches_;
    std::atomic<size_t> unfinished_{0}; // batches queued and not yet handed over
    bool stop_ = false;
    std::vector<TContentChange> waiting_; // library's thread: changes to modules still loading
    std::shared_ptr<TContentReloader*> self_;
    std::thread worker_; // last: it starts once everything above exists
};

} // namespace ovr
