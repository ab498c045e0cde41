/*
 * Reads the start-up content families through one interface: a template for folders of record
 * files, a reader for the rules book and one for modules, chosen by MakeFamilyReader. Each reader
 * is driven in order: List, then ReadChunk for every index below List's result, then Prepare, then
 * HandOver. The reading steps write only into the reader's own members, and HandOver moves them
 * into the library, logs the family heading and the lines captured while reading, and calls the
 * observer's hook. ReadFamilyNow runs this whole order on the calling thread.
 */
#include "core/app/ContentFamilies.h"

#include "core/app/ContentLibrary.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <algorithm>

namespace ovr {
namespace {

// Files per chunk of a record folder: small enough to share a large folder between the workers
// and to stop soon, large enough to keep the hand-over between them cheap.
constexpr size_t kChunkFiles = 128;

void LogException(const char* message) {
    Log(std::string("Exception: ") + message);
}

void LogFound(size_t count, const char* what) {
    Log("Found " + std::to_string(count) + " " + what);
}

void LogCaptured(const std::vector<std::string>& lines) {
    if (!lines.empty())
        LogLines(lines);
}

// Reads the listed file into a new record and keeps it, without the text its page shows, unless
// its Title is empty. A record that cannot be read is logged and dropped: the others are read on.
template <class TRecord>
void ReadRecord(const std::string& dir, const DirEntry& entry, std::vector<std::unique_ptr<TRecord>>& list) {
    auto record = std::make_unique<TRecord>();
    record->ReleaseText();
    // Only std::exception is caught here; any other exception leaves the function.
    try {
        record->LoadListedFile(dir, entry);
    } catch (const std::exception& error) {
        LogException(error.what());
        return;
    }
    // A record with an empty Title is dropped without a log line.
    if (!record->Title.empty())
        list.push_back(std::move(record));
}

// Every file of one folder (not its sub-folders) with the extension, in file-system order.
template <class TRecord> class TRecordFamily : public TFamilyReader {
public:
    using TList = std::vector<std::unique_ptr<TRecord>>;
    // Pointers to members let one template serve every record family: List names the library
    // vector to fill, and Hook and ReadHook name the observer methods to call.
    struct TInfo {
        const char* Reading; // the log line before the family
        const char* Counted; // what the count line counts
        const char* Extension;
        TList TContentLibrary::*List;
        void (TStartupObserver::*Hook)();
        void (TStartupObserver::*ReadHook)(const std::vector<TRecord*>&); // may be null
    };

    TRecordFamily(std::string dir, const TInfo& info) : dir_(std::move(dir)), info_(info) {}

    size_t List() override {
        entries_ = ListFilesWithExtension(dir_, info_.Extension);
        // Rounds up, with at least one chunk, so an empty folder still gives one chunk that reads
        // nothing. For example, 300 files give (300 + 127) / 128 = 3 chunks, covering files 0-127,
        // 128-255 and 256-299.
        chunks_.resize(std::max<size_t>(1, (entries_.size() + kChunkFiles - 1) / kChunkFiles));
        return chunks_.size();
    }

    // Each chunk appends only to its own list, chunks_[index], so different chunks can be read on
    // different threads without sharing a vector. The stop flag is tested before every file.
    void ReadChunk(size_t index, const std::atomic<bool>& stop) override {
        const size_t end = std::min(entries_.size(), (index + 1) * kChunkFiles);
        for (size_t i = index * kChunkFiles; i < end && !stop; ++i)
            ReadRecord(dir_, entries_[i], chunks_[index]);
    }

    void Prepare(TStartupObserver& observer) override {
        if (info_.ReadHook == nullptr)
            return;
        // Records are gathered chunk by chunk, the same order HandOver moves them in, so the hook
        // sees the order the library list will have.
        std::vector<TRecord*> records;
        for (const TList& chunk : chunks_)
            for (const std::unique_ptr<TRecord>& record : chunk)
                records.push_back(record.get());
        (observer.*info_.ReadHook)(records);
    }

    void HandOver(TContentLibrary& library, TStartupObserver& observer,
                  const std::vector<std::string>& lines) override {
        Log(info_.Reading);
        LogCaptured(lines);
        // The library list is replaced, not appended to.
        TList& list = library.*info_.List;
        list.clear();
        size_t count = 0;
        for (const TList& chunk : chunks_)
            count += chunk.size();
        list.reserve(count);
        for (TList& chunk : chunks_)
            std::move(chunk.begin(), chunk.end(), std::back_inserter(list));
        // The reader keeps no records or listing after this; everything it read now lives only in
        // the library.
        chunks_.clear();
        entries_ = {};
        (observer.*info_.Hook)();
        LogFound(list.size(), info_.Counted);
    }

private:
    std::string dir_;
    TInfo info_;
    std::vector<DirEntry> entries_;
    std::vector<TList> chunks_;
};

// Only the creatures have a read hook, so only their Prepare does any work.
const TRecordFamily<TCreatureInfo>::TInfo kCreatures{"Reading creatures...",
                                                     "creature(s)",
                                                     ".creature",
                                                     &TContentLibrary::Creatures,
                                                     &TStartupObserver::CreaturesLoaded,
                                                     &TStartupObserver::CreaturesRead};
const TRecordFamily<TCharacterInfo>::TInfo kCharacters{"Reading characters...",
                                                       "character(s)",
                                                       ".character",
                                                       &TContentLibrary::Characters,
                                                       &TStartupObserver::CharactersLoaded,
                                                       nullptr};
const TRecordFamily<TSpellInfo>::TInfo kSpells{"Reading spells...",
                                               "spell(s)",
                                               ".spell",
                                               &TContentLibrary::Spells,
                                               &TStartupObserver::SpellsLoaded,
                                               nullptr};

// The book structure and the check of its page files.
class TBookFamily : public TFamilyReader {
public:
    // The whole book is one chunk, so ReadChunk ignores its index.
    size_t List() override { return 1; }

    void ReadChunk(size_t, const std::atomic<bool>& stop) override {
        const std::string dir = RulesBookDir();
        try {
            book_.LoadFromFile(dir + "RulesBook.info");
        } catch (const std::exception& error) {
            // Without its structure the book stays empty; the rest of the content is read on.
            book_.Clear();
            LogException(error.what());
        }
        // If the structure failed to load, the list is empty here and no page file is checked.
        for (const auto& item : book_.Items) {
            if (stop)
                return;
            // Items of kind ikDoc or ikFile, and items without a file name, are skipped. The file
            // of any other item is looked for on disk, and a missing one is only logged.
            if (item->Kind == TRuleBookItemKind::ikDoc || item->Kind == TRuleBookItemKind::ikFile ||
                item->FileName.empty())
                continue;
            const std::string path = dir + item->FileName;
            if (!FileExists(path))
                Log("Book file not exsists: " + DisplayPath(path));
        }
    }

    void HandOver(TContentLibrary& library, TStartupObserver& observer,
                  const std::vector<std::string>& lines) override {
        Log("Reading book structure...");
        LogCaptured(lines);
        library.RuleBook = std::move(book_);
        observer.BookLoaded();
    }

private:
    TRuleBook book_;
};

// Every module description under the modules folder; their rooms load later.
class TModuleFamily : public TFamilyReader {
public:
    explicit TModuleFamily(TContentLibrary& library) : library_(library) {}

    size_t List() override { return 1; }

    void ReadChunk(size_t, const std::atomic<bool>& stop) override {
        // The handler runs on the main thread once a module's rooms have loaded.
        ScanModules(ModulesDir(), modules_, library_.ModuleLoadedHandler(), [&stop] { return stop.load(); });
    }

    void HandOver(TContentLibrary& library, TStartupObserver& observer,
                  const std::vector<std::string>& lines) override {
        Log("Reading modules...");
        // Queued module reports are written before this family's captured lines.
        library.FlushModuleLogs();
        LogCaptured(lines);
        library.Modules = std::move(modules_);
        observer.ModulesLoaded();
        LogFound(library.Modules.size(), "module(s)");
    }

private:
    TContentLibrary& library_;
    TModuleList modules_;
};

} // namespace

// A value outside the enumeration gives a null reader.
std::unique_ptr<TFamilyReader> MakeFamilyReader(TContentFamily family, TContentLibrary& library) {
    switch (family) {
    case TContentFamily::Creatures:
        return std::make_unique<TRecordFamily<TCreatureInfo>>(CreaturesDir(), kCreatures);
    case TContentFamily::Characters:
        return std::make_unique<TRecordFamily<TCharacterInfo>>(CharactersDir(), kCharacters);
    case TContentFamily::Book:
        return std::make_unique<TBookFamily>();
    case TContentFamily::Spells:
        return std::make_unique<TRecordFamily<TSpellInfo>>(SpellsDir(), kSpells);
    case TContentFamily::Modules:
        return std::make_unique<TModuleFamily>(library);
    }
    return nullptr;
}

void ReadFamilyNow(TContentFamily family, TContentLibrary& library, TStartupObserver& observer) {
    const std::unique_ptr<TFamilyReader> reader = MakeFamilyReader(family, library);
    // Nothing else can stop this read, so the flag is never set.
    const std::atomic<bool> never{false};
    std::vector<std::string> lines;
    {
        const TLogCapture capture(lines);
        const size_t chunks = reader->List();
        for (size_t chunk = 0; chunk < chunks; ++chunk)
            reader->ReadChunk(chunk, never);
        reader->Prepare(observer);
    }
    reader->HandOver(library, observer, lines);
}

} // namespace ovr
