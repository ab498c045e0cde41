#include "core/app/ContentReloader.h"

#include "core/app/BackgroundThreads.h"
#include "core/app/ModuleReloader.h"

#include "core/content/TableInfo.h"
#include "core/text/FilePaths.h"
#include "core/text/FileReading.h"
#include "core/text/FolderListings.h"
#include "core/text/ForeignNames.h"
#include "core/text/Log.h"
#include "core/text/NameMatching.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

namespace ovr {
namespace {

using TOutcome = TReloadedFile::TOutcome;

template <class TRecord> std::unique_ptr<TGameInfo> ReadRecord(const std::string& path) {
    auto record = std::make_unique<TRecord>();
    record->ReleaseText();
    record->LoadFromFile(path);
    return record;
}

void Read(TReloadedFile& file) {
    const std::string& path = file.Change.Path;
    switch (file.Change.Kind) {
    case TContentFileKind::Creature:
        file.Record = ReadRecord<TCreatureInfo>(path);
        break;
    case TContentFileKind::Spell:
        file.Record = ReadRecord<TSpellInfo>(path);
        break;
    case TContentFileKind::CharacterClass:
        file.Record = ReadRecord<TCharacterInfo>(path);
        break;
    case TContentFileKind::BookStructure:
        file.Book = std::make_unique<TRuleBook>();
        file.Book->LoadFromFile(path);
        break;
    case TContentFileKind::Table: {
        TGameInfo owner; // hears the table's faults, which the log has too
        TTableInfo table(&owner);
        table.LoadFromFile(path);
        break;
    }
    case TContentFileKind::Module:
    case TContentFileKind::Room:
    case TContentFileKind::Item:
    case TContentFileKind::Map:
        ReadModuleFamilyFile(file);
        break;
    default: // pages and includes are read where they are shown
        (void)ReadFileBytes(path);
        break;
    }
}

// Where the records of a list are, by file name, so that a batch of a thousand files finds each
// record at once. The names are looked up, not copied: a list of twenty thousand records is mapped
// in a moment. A record taken out leaves its place empty until the batch is done.
template <class TRecord> class TRecordPlaces {
public:
    explicit TRecordPlaces(std::vector<std::unique_ptr<TRecord>>& list) : list_(list) {}
    ~TRecordPlaces() {
        if (emptied_)
            std::erase_if(list_, [](const std::unique_ptr<TRecord>& record) { return !record; });
    }
    TRecordPlaces(const TRecordPlaces&) = delete;
    TRecordPlaces& operator=(const TRecordPlaces&) = delete;

    // Puts the record read in place of the one read before from the same file (or last, when there
    // was none); a removed file, or one that now holds no title, takes its record out.
    void Replace(TReloadedFile& file, TContentLibrary& library) {
        Build();
        std::string name = ExtractFileName(file.Change.Path);
        name.resize(name.size() - ExtractFileExt(name).size());
        const std::string dir = ExtractFileDir(file.Change.Path);
        const auto found = Find(dir, name);
        TRecord* record = static_cast<TRecord*>(file.Record.get());
        const bool keep = file.Outcome == TOutcome::Read && record != nullptr && !record->Title.empty();
        if (found != places_.end()) {
            const size_t at = found->second;
            places_.erase(found); // its name may belong to the record taken out
            std::unique_ptr<TRecord>& place = list_[at];
            library.Retired.push_back(std::move(place));
            if (keep) {
                place.reset(record);
                file.Record.release();
                places_.emplace(Keep(std::move(name)), at);
            } else {
                emptied_ = true;
            }
        } else if (keep) {
            list_.emplace_back(record);
            file.Record.release();
            places_.emplace(Keep(std::move(name)), list_.size() - 1);
        }
    }

private:
    using TPlaces = std::unordered_multimap<std::string_view, size_t>;

    void Build() {
        if (built_)
            return;
        places_.reserve(list_.size() + 256);
        for (size_t i = 0; i < list_.size(); ++i)
            places_.emplace(list_[i]->Name, i);
        built_ = true;
    }

    // The first record in the list of that name in that folder.
    TPlaces::iterator Find(const std::string& dir, const std::string& name) {
        auto [first, last] = places_.equal_range(name);
        auto found = places_.end();
        for (auto it = first; it != last; ++it)
            if (list_[it->second]->Dir == dir && (found == places_.end() || it->second < found->second))
                found = it;
        return found;
    }

    // Names of records put in during the batch live here, where nothing moves them.
    std::string_view Keep(std::string name) { return keys_.emplace_back(std::move(name)); }

    std::vector<std::unique_ptr<TRecord>>& list_;
    TPlaces places_;
    std::deque<std::string> keys_;
    bool built_ = false;
    bool emptied_ = false;
};

// The listings of the folders the files are in are read again here, not where the window waits for
// them: a card that names a missing picture looks through its folder.
void WarmFoldersOf(const std::vector<TContentChange>& batch) {
    std::set<std::string> folders;
    for (const TContentChange& change : batch)
        folders.insert(ExtractFileDir(change.Path));
    for (const std::string& folder : folders) {
        try {
            WarmFolderListing(NativePath(folder));
        } catch (...) { // out of memory: the folder is listed when it is first looked in
        }
    }
}

} // namespace

bool ReadAgainWhileRunning(TContentFileKind kind) {
    return kind != TContentFileKind::Other;
}

TReloadedFile ReadChangedFile(const TContentChange& change) {
    TReloadedFile file;
    file.Change = change;
    const TLogCapture capture(file.Lines);
    if (!FileExists(change.Path)) {
        file.Outcome = TOutcome::Removed;
        return file;
    }
    try {
        Read(file);
    } catch (const std::exception& error) {
        file.Outcome = TOutcome::Failed;
        file.Record.reset();
        file.Book.reset();
        file.Owner.reset();
        Log(std::string("Exception: ") + error.what());
    }
    return file;
}

TReloadSummary ApplyReloaded(TContentLibrary& library, std::vector<TReloadedFile>& files,
                             std::vector<TContentChange>* waiting) {
    TReloadSummary summary;
    std::vector<TContentChange> unused;
    TRecordPlaces creatures(library.Creatures);
    TRecordPlaces spells(library.Spells);
    TRecordPlaces characters(library.Characters);
    TModuleFileApplier moduleFiles(library, waiting ? *waiting : unused);
    std::vector<std::string> lines; // written at once: a batch may be a thousand files
    for (TReloadedFile& file : files) {
        ++summary.Files;
        if (file.Outcome != TOutcome::Failed)
            lines.push_back("Reloaded " + DisplayPath(file.Change.Path));
        lines.insert(lines.end(), file.Lines.begin(), file.Lines.end());
        if (file.Outcome == TOutcome::Failed)
            continue; // the record read before stays
        switch (file.Change.Kind) {
        case TContentFileKind::Creature:
            creatures.Replace(file, library);
            summary.Creatures = true;
            break;
        case TContentFileKind::Spell:
            spells.Replace(file, library);
            summary.Spells = true;
            break;
        case TContentFileKind::CharacterClass:
            characters.Replace(file, library);
            summary.Characters = true;
            break;
        case TContentFileKind::BookStructure:
            if (file.Book) {
                file.Book->OnOpenPage = std::move(library.RuleBook.OnOpenPage);
                file.Book->OnOpenDocument = std::move(library.RuleBook.OnOpenDocument);
                library.RuleBook = std::move(*file.Book);
                summary.Book = true;
            }
            break;
        case TContentFileKind::Module:
        case TContentFileKind::Room:
        case TContentFileKind::Item:
        case TContentFileKind::Map:
            // What applying a module file logs comes after the lines before it.
            if (!lines.empty())
                LogLines(lines);
            lines.clear();
            moduleFiles.Apply(file, summary);
            break;
        default:
            summary.Pages = true;
            break;
        }
    }
    if (!lines.empty())
        LogLines(lines);
    if (summary.Spells)
        library.CountSpellLevels();
    return summary;
}

TContentReloader::TContentReloader(TContentLibrary& library, std::shared_ptr<TMainThreadQueue> queue)
    : library_(library), queue_(std::move(queue)), self_(std::make_shared<TContentReloader*>(this)),
      worker_([this] { Work(); }) {
    library_.AfterModuleLoaded = [this](TModuleInfo* module) { ModuleLoaded(module); };
}

TContentReloader::~TContentReloader() {
    library_.AfterModuleLoaded = nullptr;
    {
        const std::lock_guard lock(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    self_.reset(); // a hand-over still queued finds no reloader
}

void TContentReloader::Reload(std::vector<TContentChange> changes) {
    std::erase_if(changes, [](const TContentChange& change) { return !ReadAgainWhileRunning(change.Kind); });
    if (changes.empty())
        return;
    {
        const std::lock_guard lock(lock_);
        batches_.push_back(std::move(changes));
        ++unfinished_;
    }
    wake_.notify_all();
}

bool TContentReloader::Idle() const {
    return unfinished_ == 0;
}

void TContentReloader::Work() {
    LowerThisThreadPriority();
    for (;;) {
        std::vector<TContentChange> batch;
        {
            std::unique_lock lock(lock_);
            wake_.wait(lock, [this] { return stop_ || !batches_.empty(); });
            if (stop_)
                return;
            batch = std::move(batches_.front());
            batches_.pop_front();
        }
        std::vector<TReloadedFile> files;
        files.reserve(batch.size());
        for (const TContentChange& change : batch) {
            {
                const std::lock_guard lock(lock_);
                if (stop_)
                    return;
            }
            try {
                files.push_back(ReadChangedFile(change));
            } catch (...) { // out of memory: the file keeps its record
            }
        }
        WarmFoldersOf(batch);
        HandOver(std::move(files));
    }
}

void TContentReloader::HandOver(std::vector<TReloadedFile> files) {
    auto applying = std::make_shared<TApplying>();
    applying->Files = std::move(files);
    ApplyNext(std::weak_ptr<TContentReloader*>(self_), queue_, std::move(applying));
}

// A few hundred files at a time, one turn of the window's event loop each, so that a checkout of a
// thousand files never holds the window for long; the window hears of the batch once it is all in.
void TContentReloader::ApplyNext(std::weak_ptr<TContentReloader*> reloader,
                                 std::shared_ptr<TMainThreadQueue> queue,
                                 std::shared_ptr<TApplying> applying) {
    queue->Post([reloader, queue, applying] {
        const auto alive = reloader.lock();
        if (!alive)
            return;
        TContentReloader& self = **alive;
        constexpr size_t kFilesAtOnce = 200;
        const size_t end = std::min(applying->Files.size(), applying->Next + kFilesAtOnce);
        std::vector<TReloadedFile> part(std::make_move_iterator(applying->Files.begin() + applying->Next),
                                        std::make_move_iterator(applying->Files.begin() + end));
        applying->Next = end;
        const TReloadSummary summary = ApplyReloaded(self.library_, part, &self.waiting_);
        TReloadSummary& all = applying->Summary;
        all.Creatures |= summary.Creatures;
        all.Spells |= summary.Spells;
        all.Characters |= summary.Characters;
        all.Book |= summary.Book;
        all.Pages |= summary.Pages;
        all.Files += summary.Files;
        all.ModuleList |= summary.ModuleList;
        all.Items |= summary.Items;
        all.Play |= summary.Play;
        for (TModuleInfo* module : summary.Modules)
            if (std::find(all.Modules.begin(), all.Modules.end(), module) == all.Modules.end())
                all.Modules.push_back(module);
        if (applying->Next < applying->Files.size()) {
            ApplyNext(reloader, queue, applying);
            return;
        }
        --self.unfinished_;
        if (self.OnApplied)
            self.OnApplied(all);
    });
}

// Changes to the module's files met while it loaded: the loading may have read them before they
// were saved, so they are read once more.
void TContentReloader::ModuleLoaded(TModuleInfo* module) {
    std::vector<TContentChange> again;
    std::erase_if(waiting_, [&](const TContentChange& change) {
        if (ExtractFileDir(change.Path) != module->Dir)
            return false;
        if (std::find(again.begin(), again.end(), change) == again.end())
            again.push_back(change);
        return true;
    });
    Reload(std::move(again));
}

} // namespace ovr
