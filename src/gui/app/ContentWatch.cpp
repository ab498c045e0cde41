#include "gui/app/ContentWatch.h"

#include "core/text/Folders.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/QtText.h"
#include "gui/ui/UserSettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace ovr {
namespace {

const QString kSettingKey = QStringLiteral("Content/WatchFiles");
// Below the content folders: a folder tree deeper than this is not followed.
constexpr int kMaxDepth = 16;

QStringList ContentFolders() {
    QStringList folders;
    for (const std::string& folder :
         {CreaturesDir(), CharactersDir(), RulesBookDir(), SpellsDir(), ModulesDir()})
        folders.push_back(QDir::cleanPath(NativePathText(folder)));
    return folders;
}

} // namespace

TContentWatch::TContentWatch(TContentLibrary& library, std::shared_ptr<TMainThreadQueue> queue,
                             std::function<void(const TReloadSummary&)> applied, QObject* parent)
    : QObject(parent), Applied_(std::move(applied)),
      Reloader_(std::make_unique<TContentReloader>(library, std::move(queue))), Gatherer_(AppDir()) {
    Reloader_->OnApplied = [this](const TReloadSummary& summary) {
        if (Applied_)
            Applied_(summary);
        emit Reloaded();
    };
    Timer_ = new QTimer(this);
    Timer_->setSingleShot(true);
    connect(Timer_, &QTimer::timeout, this, GuardedSlot([this] { Flush(); }));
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
    Reloader_->OnApplied = nullptr;
}

bool TContentWatch::SettingOn() {
    return TUserSettings().value(kSettingKey, true).toBool();
}

void TContentWatch::SetWatching(bool on) {
    if (on == Watching())
        return;
    if (!on) {
        delete Watcher_;
        Watcher_ = nullptr;
        Folders_.clear();
        Timer_->stop();
        return;
    }
    Watcher_ = new QFileSystemWatcher(this);
    connect(Watcher_, &QFileSystemWatcher::directoryChanged, this,
            GuardedSlot(this, &TContentWatch::FolderChanged));
    connect(Watcher_, &QFileSystemWatcher::fileChanged, this, GuardedSlot(this, &TContentWatch::FileChanged));
    for (const QString& folder : ContentFolders())
        WatchTree(folder, false);
    // A content folder made later (Modules in a new installation) is seen from the installation's.
    const QString app = QDir::cleanPath(NativePathText(AppDir()));
    if (QFileInfo(app).isDir())
        Watcher_->addPath(app);
}

// Watches the folder, its content files and its sub-folders; with `report`, every content file
// found is reported as added (a folder that appeared, with what it brought).
void TContentWatch::WatchTree(const QString& folder, bool report) {
    QStringList pending{folder};
    QHash<QString, int> depth{{folder, 0}};
    while (!pending.isEmpty()) {
        const QString current = pending.takeLast();
        const QDir dir(current);
        if (!dir.exists() || Folders_.contains(current))
            continue;
        TFolder& files = Folders_[current];
        QStringList watched{current};
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString path = entry.absoluteFilePath();
            if (entry.isDir()) {
                if (depth[current] < kMaxDepth && !entry.isSymLink()) {
                    depth[path] = depth[current] + 1;
                    pending.push_back(path);
                }
                continue;
            }
            files.insert(entry.fileName(), {entry.lastModified().toMSecsSinceEpoch(), entry.size()});
            if (ClassifyContentFile(PathFromNativeText(path), AppDir()) == TContentFileKind::Other)
                continue;
            watched.push_back(path);
            if (report)
                Report(path);
        }
        Watcher_->addPaths(watched);
    }
}

// A file came, went or was renamed in the folder (a file written in place reports itself).
void TContentWatch::FolderChanged(const QString& folder) {
    if (Watcher_ == nullptr)
        return;
    const auto known = Folders_.find(folder);
    if (known == Folders_.end()) { // the installation folder: a content folder may have come
        for (const QString& content : ContentFolders())
            if (!Folders_.contains(content))
                WatchTree(content, true);
        return;
    }
    TFolder before = std::move(*known);
    TFolder& now = *known;
    now.clear();
    const QDir dir(folder);
    if (!dir.exists()) {
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            Report(dir.filePath(it.key()));
        Folders_.erase(Folders_.find(folder));
        return;
    }
    QStringList added;
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString path = entry.absoluteFilePath();
        if (entry.isDir()) {
            if (!Folders_.contains(path) && !entry.isSymLink())
                WatchTree(path, true);
            continue;
        }
        const TStamp stamp{entry.lastModified().toMSecsSinceEpoch(), entry.size()};
        now.insert(entry.fileName(), stamp);
        const auto old = before.constFind(entry.fileName());
        if (old == before.cend() || !(*old == stamp)) {
            Report(path);
            added.push_back(path);
        }
        before.remove(entry.fileName());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        Report(dir.filePath(it.key()));
    // A file renamed into place is another file than the one watched before.
    QStringList content;
    for (const QString& path : added)
        if (ClassifyContentFile(PathFromNativeText(path), AppDir()) != TContentFileKind::Other)
            content.push_back(path);
    if (!content.isEmpty())
        Watcher_->addPaths(content);
}

void TContentWatch::FileChanged(const QString& path) {
    if (Watcher_ == nullptr)
        return;
    Report(path);
    const QFileInfo info(path);
    if (info.exists()) {
        // Keep the folder's record of the file current, so that its folder does not report it again.
        const auto folder = Folders_.find(QDir::cleanPath(info.absolutePath()));
        if (folder != Folders_.end())
            folder->insert(info.fileName(), {info.lastModified().toMSecsSinceEpoch(), info.size()});
        if (!Watcher_->files().contains(path))
            Watcher_->addPath(path);
    }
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
