#include "gui/app/ContentWatch.h"

#include "core/app/BackgroundThreads.h"
#include "core/text/Folders.h"
#include "gui/app/FileWatchers.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/QtText.h"
#include "gui/ui/UserSettings.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ovr {
namespace {

const QString kSettingKey = QStringLiteral("Content/WatchFiles");
// Below the content folders: a folder tree deeper than this is not followed.
constexpr int kMaxDepth = 16;
// How long the window hands folders to the watcher at a time before it lets other work run.
constexpr qint64 kSliceMs = 6;
// Files handed to the watchers in one request.
constexpr qsizetype kPathsAtOnce = 64;

QStringList ContentFolders() {
    QStringList folders;
    for (const std::string& folder :
         {CreaturesDir(), CharactersDir(), RulesBookDir(), SpellsDir(), ModulesDir()})
        folders.push_back(QDir::cleanPath(NativePathText(folder)));
    return folders;
}

} // namespace

// Lists folder trees on a worker thread, one request after another, and hands each listing to the
// watch on its thread. Stopping waits for the folder being listed.
class TContentWatch::TLister {
public:
    explicit TLister(TContentWatch* owner) : owner_(owner), worker_([this] { Work(); }) {}
    ~TLister() {
        {
            std::lock_guard lock(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    TLister(const TLister&) = delete;
    TLister& operator=(const TLister&) = delete;

    void List(quint64 generation, QStringList roots, bool report) {
        Ask({generation, std::move(roots), report, false, {}});
    }
    // The folder alone, not what is below it, compared with what it held (`before`): its files that
    // came or changed and those that went (Relisted).
    void Relist(quint64 generation, const QString& folder, TFolder before) {
        Ask({generation, {folder}, false, true, std::move(before)});
    }

private:
    struct TRequest {
        quint64 Generation = 0;
        QStringList Roots;
        bool Report = false;
        bool Relist = false;
        TFolder Before; // what a folder listed again held
    };

    void Ask(TRequest request) {
        {
            std::lock_guard lock(lock_);
            requests_.push_back(std::move(request));
        }
        wake_.notify_one();
    }

    void Work() {
        LowerThisThreadPriority();
        for (;;) {
            TRequest request;
            {
                std::unique_lock lock(lock_);
                wake_.wait(lock, [this] { return stop_ || !requests_.empty(); });
                if (stop_)
                    return;
                request = std::move(requests_.front());
                requests_.pop_front();
            }
            if (request.Relist) {
                Relist(request);
                continue;
            }
            std::vector<TListedFolder> folders;
            try {
                for (const QString& root : request.Roots)
                    ListTree(root, request.Report, folders);
            } catch (...) {
                // A folder that cannot be listed is not watched; what was listed before it is.
            }
            if (stop_)
                return;
            auto listing = std::make_shared<std::vector<TListedFolder>>(std::move(folders));
            QMetaObject::invokeMethod(
                owner_,
                [owner = owner_, generation = request.Generation, roots = request.Roots, listing] {
                    Guarded([&] { owner->Listed(generation, roots, std::move(*listing)); });
                },
                Qt::QueuedConnection);
        }
    }

    void Relist(const TRequest& request) {
        auto listed = std::make_shared<TListedFolder>();
        try {
            *listed = ListFolder(request.Roots.front(), false);
            Compare(request.Before, *listed);
        } catch (...) {
            return; // out of memory: the folder is looked at again when it next changes
        }
        if (stop_)
            return;
        QMetaObject::invokeMethod(
            owner_,
            [owner = owner_, generation = request.Generation, listed] {
                Guarded([&] { owner->Relisted(generation, std::move(*listed)); });
            },
            Qt::QueuedConnection);
    }

    // The folder, its files with their stamps and its sub-folders (not through links), the
    // folder before what is in it.
    void ListTree(const QString& root, bool report, std::vector<TListedFolder>& folders) const {
        std::vector<std::pair<QString, int>> pending{{root, 0}};
        while (!pending.empty() && !stop_) {
            auto [current, depth] = std::move(pending.back());
            pending.pop_back();
            TListedFolder listed = ListFolder(current, true);
            if (!listed.Exists)
                continue;
            listed.Report = report;
            if (depth < kMaxDepth)
                for (const QString& subfolder : listed.Subfolders)
                    pending.emplace_back(subfolder, depth + 1);
            folders.push_back(std::move(listed));
        }
    }

    static void Compare(const TFolder& before, TListedFolder& listed) {
        qsizetype stayed = 0; // files that were there before
        for (auto it = listed.Files.cbegin(); it != listed.Files.cend(); ++it) {
            const auto old = before.constFind(it.key());
            stayed += old != before.cend() ? 1 : 0;
            if (old == before.cend() || !(*old == it.value()))
                listed.Changed.push_back(it.key());
        }
        if (stayed < before.size())
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                if (!listed.Files.contains(it.key()))
                    listed.Gone.push_back(it.key());
    }

    // With `content`, the folder's content files are named apart, to be watched.
    TListedFolder ListFolder(const QString& path, bool content) const {
        TListedFolder listed;
        listed.Path = path;
        const QDir dir(path);
        listed.Exists = dir.exists();
        if (!listed.Exists)
            return listed;
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString file = entry.absoluteFilePath();
            if (entry.isDir()) {
                if (!entry.isSymLink())
                    listed.Subfolders.push_back(file);
                continue;
            }
            listed.Files.insert(entry.fileName(), {entry.lastModified().toMSecsSinceEpoch(), entry.size()});
            if (content && ClassifyContentFile(PathFromNativeText(file), appDir_) != TContentFileKind::Other)
                listed.Content.push_back(file);
        }
        return listed;
    }

    TContentWatch* owner_;
    const std::string appDir_ = AppDir();
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<TRequest> requests_;
    std::atomic<bool> stop_ = false;
    std::thread worker_; // last: it starts once everything above exists
};

TContentWatch::TContentWatch(TContentLibrary& library, std::shared_ptr<TMainThreadQueue> queue,
                             std::function<void(const TReloadSummary&)> applied, qint64 readSince,
                             QObject* parent)
    : QObject(parent), Applied_(std::move(applied)),
      Reloader_(std::make_unique<TContentReloader>(library, std::move(queue))), Gatherer_(AppDir()),
      UnwatchedSince_(readSince) {
    Reloader_->OnApplied = [this](const TReloadSummary& summary) {
        if (Applied_)
            Applied_(summary);
        emit Reloaded();
    };
    Timer_ = new QTimer(this);
    Timer_->setSingleShot(true);
    connect(Timer_, &QTimer::timeout, this, GuardedSlot([this] { Flush(); }));
    SliceTimer_ = new QTimer(this);
    SliceTimer_->setInterval(0);
    connect(SliceTimer_, &QTimer::timeout, this, GuardedSlot([this] { WatchSlice(); }));
    Action = new QAction(QStringLiteral("Следить за изменениями файлов"), this);
    Action->setObjectName(QStringLiteral("WatchFilesAction"));
    Action->setCheckable(true);
    Action->setChecked(SettingOn());
    connect(Action, &QAction::toggled, this, GuardedSlot([this](bool on) {
                TUserSettings().setValue(kSettingKey, on);
                SetWatching(on);
            }));
}

TContentWatch::~TContentWatch() {
    Lister_.reset();
    Reloader_->OnApplied = nullptr;
}

bool TContentWatch::Ready() const {
    return Expected_.isEmpty() && Pending_.empty() && Recheck_.isEmpty() && Relisting_.isEmpty() &&
           (Files_ == nullptr || Files_->Settled());
}

bool TContentWatch::SettingOn() {
    return TUserSettings().value(kSettingKey, true).toBool();
}

void TContentWatch::SetWatching(bool on) {
    if (on == Watching())
        return;
    if (!on) {
        delete Watcher_; // the files' watchers with it
        Watcher_ = nullptr;
        Files_ = nullptr;
        Recheck_.clear();
        Folders_.clear();
        Expected_.clear();
        Relisting_.clear();
        RelistAgain_.clear();
        SeenWhileRelisting_.clear();
        Pending_.clear();
        ++Generation_;
        Timer_->stop();
        SliceTimer_->stop();
        UnwatchedSince_ = QDateTime::currentMSecsSinceEpoch();
        return;
    }
    if (!Lister_)
        Lister_ = std::make_unique<TLister>(this);
    Watcher_ = new QFileSystemWatcher(this);
    connect(Watcher_, &QFileSystemWatcher::directoryChanged, this,
            GuardedSlot(this, &TContentWatch::FolderChanged));
    Files_ = new TFileWatchers(Watcher_);
    connect(Files_, &TFileWatchers::Changed, this, GuardedSlot(this, &TContentWatch::FilesChanged));
    for (const QString& folder : ContentFolders())
        if (QFileInfo(folder).isDir())
            WatchTree(folder, false);
    // A content folder made later (Modules in a new installation) is seen from the installation's.
    const QString app = QDir::cleanPath(NativePathText(AppDir()));
    if (QFileInfo(app).isDir())
        Watcher_->addPath(app);
}

// Watches the folder, its content files and its sub-folders; with `report`, every content file
// found is reported as added (a folder that appeared, with what it brought). The tree is listed on
// the worker; the window hands it to the watcher a slice at a time (WatchSlice).
void TContentWatch::WatchTree(const QString& folder, bool report) {
    if (Known(folder))
        return;
    Expected_.insert(folder);
    Lister_->List(Generation_, {folder}, report);
}

void TContentWatch::Listed(quint64 generation, const QStringList& roots, std::vector<TListedFolder> folders) {
    if (generation != Generation_ || Watcher_ == nullptr)
        return;
    for (const QString& root : roots)
        Expected_.remove(root);
    for (TListedFolder& folder : folders) {
        if (Known(folder.Path))
            continue; // watched already, or coming with another listing
        Expected_.insert(folder.Path);
        Pending_.push_back(std::move(folder));
    }
    if (!Pending_.empty() && !SliceTimer_->isActive())
        SliceTimer_->start();
}

// Hands listed folders and their content files to the watcher for a few milliseconds; the timer
// brings the next slice once the window has done its other work.
void TContentWatch::WatchSlice() {
    QElapsedTimer clock;
    clock.start();
    QStringList rewatch;
    while (!Recheck_.isEmpty() && Watcher_ != nullptr && clock.elapsed() < kSliceMs) {
        const QString path = *Recheck_.cbegin();
        Recheck_.erase(Recheck_.cbegin());
        LookAtChangedFile(path, rewatch);
    }
    if (!rewatch.isEmpty() && Files_ != nullptr)
        Files_->Rewatch(rewatch);
    while (!Pending_.empty() && Watcher_ != nullptr && clock.elapsed() < kSliceMs) {
        TListedFolder& folder = Pending_.front();
        if (!folder.Registered) {
            Expected_.remove(folder.Path);
            if (Folders_.contains(folder.Path)) {
                Pending_.pop_front();
                continue;
            }
            Folders_.insert(folder.Path, std::move(folder.Files));
            Watcher_->addPath(folder.Path);
            folder.Registered = true;
            continue;
        }
        const qsizetype count = std::min(kPathsAtOnce, folder.Content.size() - folder.Next);
        if (count > 0) {
            const QStringList paths = folder.Content.mid(folder.Next, count);
            folder.Next += count;
            WatchFiles(folder, paths);
            continue;
        }
        const QString path = folder.Path;
        const bool report = folder.Report;
        Pending_.pop_front();
        // A new folder may have been given more files while it was listed: look at it again.
        if (report)
            FolderChanged(path);
    }
    if ((Pending_.empty() && Recheck_.isEmpty()) || Watcher_ == nullptr)
        SliceTimer_->stop();
}

// Watches the folder's files. Those of a new folder are reported once watched; the others if they
// were written while nothing watched them (a file written as its watch came may be reported twice:
// the gathering reads it once).
void TContentWatch::WatchFiles(const TListedFolder& folder, const QStringList& paths) {
    if (folder.Reported) { // reported when the folder was looked at again
        Files_->Watch(paths);
    } else if (folder.Report) {
        Files_->Watch(paths, [this, paths] {
            for (const QString& path : paths)
                Report(path);
        });
    } else {
        Files_->WatchAndFindWritten(paths, UnwatchedSince_, [this](const QStringList& written) {
            for (const QString& path : written)
                Report(path);
        });
    }
}

// A file came, went or was renamed in the folder (a file written in place reports itself). The
// folder is listed again on the worker: a folder of twenty thousand files takes a while.
void TContentWatch::FolderChanged(const QString& folder) {
    if (Watcher_ == nullptr)
        return;
    if (!Folders_.contains(folder)) { // the installation folder: a content folder may have come
        for (const QString& content : ContentFolders())
            if (!Known(content) && QFileInfo(content).isDir())
                WatchTree(content, true);
        return;
    }
    if (Relisting_.contains(folder)) {
        RelistAgain_.insert(folder);
        return;
    }
    Relisting_.insert(folder);
    Lister_->Relist(Generation_, folder, Folders_.value(folder)); // shared, not copied
}

// What the folder holds now against what it held: what came, changed or went is reported, new
// sub-folders are watched, and so are new content files (a file renamed into place is another file
// than the one watched before).
void TContentWatch::Relisted(quint64 generation, TListedFolder listed) {
    if (generation != Generation_ || Watcher_ == nullptr)
        return;
    const QString folder = listed.Path;
    Relisting_.remove(folder);
    const TFolder seen = SeenWhileRelisting_.take(folder);
    const auto known = Folders_.find(folder);
    if (known == Folders_.end())
        return;
    const QDir dir(folder);
    if (!listed.Exists) {
        for (auto it = known->cbegin(); it != known->cend(); ++it)
            Report(dir.filePath(it.key()));
        Folders_.erase(known);
        RelistAgain_.remove(folder);
        return;
    }
    for (const QString& subfolder : listed.Subfolders)
        if (!Known(subfolder))
            WatchTree(subfolder, true);
    QStringList content;
    for (const QString& name : listed.Changed) {
        const QString path = dir.filePath(name);
        // A file saved through a rename reported itself: reported again, it would wait once more.
        const auto looked = seen.constFind(name);
        if (looked == seen.cend() || !(*looked == listed.Files.value(name)))
            Report(path);
        if (ClassifyContentFile(PathFromNativeText(path), AppDir()) != TContentFileKind::Other)
            content.push_back(path);
    }
    for (const QString& name : listed.Gone)
        Report(dir.filePath(name));
    *known = std::move(listed.Files);
    if (!content.isEmpty()) {
        TListedFolder toWatch;
        toWatch.Path = folder;
        toWatch.Content = std::move(content);
        toWatch.Registered = true;
        toWatch.Reported = true;
        Pending_.push_back(std::move(toWatch));
        if (!SliceTimer_->isActive())
            SliceTimer_->start();
    }
    if (RelistAgain_.remove(folder))
        FolderChanged(folder);
}

// A file written in place reports itself; a checkout reports a thousand at once. They are looked
// at a few at a time (WatchSlice).
void TContentWatch::FilesChanged(const QStringList& paths) {
    if (Watcher_ == nullptr)
        return;
    for (const QString& path : paths)
        Recheck_.insert(path);
    if (!SliceTimer_->isActive())
        SliceTimer_->start();
}

// `rewatch` gathers the files to be watched again.
void TContentWatch::LookAtChangedFile(const QString& path, QStringList& rewatch) {
    Report(path);
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // Keep the folder's record of the file current, so that its folder does not report it again.
    // While the folder is listed again the worker shares the record: the file is noted apart, and
    // the listing reports it only if it changed once more.
    const QString folderPath = QDir::cleanPath(info.absolutePath());
    const TStamp stamp{info.lastModified().toMSecsSinceEpoch(), info.size()};
    if (Relisting_.contains(folderPath)) {
        SeenWhileRelisting_[folderPath].insert(info.fileName(), stamp);
    } else if (const auto folder = Folders_.find(folderPath); folder != Folders_.end()) {
        folder->insert(info.fileName(), stamp);
    }
    // A file renamed into place is another file than the one watched before.
    rewatch.push_back(path);
}

void TContentWatch::Report(const QString& path) {
    const auto now = TChangeGatherer::TClock::now();
    Gatherer_.Add(PathFromNativeText(path), now);
    if (const auto due = Gatherer_.Due()) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - now);
        Timer_->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
    }
}

void TContentWatch::Flush() {
    const auto now = TChangeGatherer::TClock::now();
    std::vector<TContentChange> changes = Gatherer_.Take(now);
    if (changes.empty()) {
        if (const auto due = Gatherer_.Due())
            Timer_->start(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*due - now).count()) +
                          1);
        return;
    }
    Reloader_->Reload(std::move(changes));
}

} // namespace ovr
