#pragma once
// The content families read at start-up (creatures, characters, the book, spells, modules), each
// read in two halves: the reading, which may run on a worker thread and split a folder of many
// files into chunks, and the hand-over into the library, which runs on the thread that owns it.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ovr {

class TContentLibrary;
class TStartupObserver;

// The families in the order start-up hands them over.
enum class TContentFamily { Creatures, Characters, Book, Spells, Modules };
constexpr size_t kContentFamilyCount = 5;

class TFamilyReader {
public:
    virtual ~TFamilyReader() = default;

    // Finds what there is to read; returns how many chunks ReadChunk then reads (at least one).
    virtual size_t List() = 0;
    // Reads one chunk. Stops before the next file once `stop` is set.
    virtual void ReadChunk(size_t index, const std::atomic<bool>& stop) = 0;
    // Once every chunk has been read, on the thread that read the last one: shows the records to
    // the observer's hook for read records, if the family has one.
    virtual void Prepare(TStartupObserver& observer) { (void)observer; }
    // Moves what was read into the library, writes the family's log lines (those of the reading
    // in `lines`) and calls the observer's hook, as start-up does for the family.
    virtual void HandOver(TContentLibrary& library, TStartupObserver& observer,
                          const std::vector<std::string>& lines) = 0;
};

// The reader of one family; `library` only lends its module report queue to the modules.
std::unique_ptr<TFamilyReader> MakeFamilyReader(TContentFamily family, TContentLibrary& library);

// Reads the family on this thread and hands it over at once.
void ReadFamilyNow(TContentFamily family, TContentLibrary& library, TStartupObserver& observer);

} // namespace ovr
