#include "core/app/ContentReloader.h"

#include "core/app/ModuleReloader.h"

#include "core/content/TableInfo.h"
#include "core/text/FilePaths.h"
#include "core/text/FileReading.h"
#include "core/text/ForeignNames.h"
#include "core/text/Log.h"
#include "core/text/NameMatching.h"

#include <algorithm>
#include <map>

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

// Puts the record read in place of the one read before from the same file (or last, when there was
// none); a removed file, or one that now holds no title, takes its record out.
template <class TRecord>
void Replace(std::vector<std::unique_ptr<TRecord>>& list, TReloadedFile& file, TContentLibrary& library) {
    const std::string dir = ExtractFileDir(file.Change.Path);
    std::string name = ExtractFileName(file.Change.Path);
    name.resize(name.size() - ExtractFileExt(name).size());
    auto found = list.end();
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->Name == name && (*it)->Dir == dir) {
            found = it;
            break;
        }
    TRecord* record = static_cast<TRecord*>(file.Record.get());
    const bool keep = file.Outcome == TOutcome::Read && record != nullptr && !record->Title.empty();
    if (found != list.end()) {
        library.Retired.push_back(std::move(*found));
        if (keep) {
            found->reset(record);
            file.Record.release();
        } else {
            list.erase(found);
        }
    } else if (keep) {
        list.emplace_back(record);
        file.Record.release();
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
    for (TReloadedFile& file : files) {
        ++summary.Files;
        if (file.Outcome != TOutcome::Failed)
            Log("Reloaded " + DisplayPath(file.Change.Path));
        if (!file.Lines.empty())
            LogLines(file.Lines);
        if (file.Outcome == TOutcome::Failed)
            continue; // the record read before stays
        switch (file.Change.Kind) {
        case TContentFileKind::Creature:
            Replace(library.Creatures, file, library);
            summary.Creatures = true;
            break;
        case TContentFileKind::Spell:
            Replace(library.Spells, file, library);
            summary.Spells = true;
            break;
        case TContentFileKind::CharacterClass:
            Replace(library.Characters, file, library);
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
            ApplyModuleFamilyFile(library, file, summary, waiting ? *waiting : unused);
            break;
        default:
            summary.Pages = true;
            break;
        }
    }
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
        HandOver(std::move(files));
    }
}

void TContentReloader::HandOver(std::vector<TReloadedFile> files) {
    auto shared = std::make_shared<std::vector<TReloadedFile>>(std::move(files));
    queue_->Post([reloader = std::weak_ptr<TContentReloader*>(self_), shared] {
        const auto alive = reloader.lock();
        if (!alive)
            return;
        TContentReloader& self = **alive;
        const TReloadSummary summary = ApplyReloaded(self.library_, *shared, &self.waiting_);
        --self.unfinished_;
        if (self.OnApplied)
            self.OnApplied(summary);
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
