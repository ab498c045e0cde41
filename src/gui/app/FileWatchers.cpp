#include "gui/app/FileWatchers.h"

#include "core/app/BackgroundThreads.h"
#include "gui/ui/Guarded.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QThread>

#include <utility>

namespace ovr {
namespace {

// Files in one watcher. A watcher looks through its list of files for each file added to it and
// each file that went, so a checkout of a thousand files costs each watcher its length a thousand
// times; but each watcher is one of the system's notification handles, of which a user has only a
// hundred or so.
constexpr qsizetype kFilesPerWatcher = 1024;

QStringList WrittenAfter(const QStringList& paths, qint64 since) {
    QStringList written;
    for (const QString& path : paths)
        if (QFileInfo(path).lastModified().toMSecsSinceEpoch() > since)
            written.push_back(path);
    return written;
}

} // namespace

// The watchers, on the watching thread: every call reaches it through that thread's event loop.
class TFileWatchers::THome : public QObject {
public:
    explicit THome(TFileWatchers* owner) : owner_(owner) {}

    // Each file goes to the watcher that had it before, or else to one with room. `again`: files
    // their watcher still watches are left alone.
    void Watch(const QStringList& paths, bool again) {
        QHash<QFileSystemWatcher*, QStringList> added;
        for (const QString& path : paths) {
            QFileSystemWatcher*& watcher = watchedBy_[path];
            if (watcher == nullptr)
                watcher = WatcherWithRoom();
            else if (again && watcher->files().contains(path))
                continue;
            added[watcher].push_back(path);
        }
        for (auto it = added.cbegin(); it != added.cend(); ++it)
            it.key()->addPaths(it.value());
    }

private:
    QFileSystemWatcher* WatcherWithRoom() {
        if (watchers_.empty() || lastWatcherFiles_ >= kFilesPerWatcher) {
            auto* watcher = new QFileSystemWatcher(this);
            connect(watcher, &QFileSystemWatcher::fileChanged, this,
                    [this](const QString& path) { Changed(path); });
            watchers_.push_back(watcher);
            lastWatcherFiles_ = 0;
        }
        ++lastWatcherFiles_;
        return watchers_.back();
    }

    // The reports of one look at the system's notes are gathered and sent once the look is over.
    void Changed(const QString& path) {
        changed_.push_back(path);
        if (changed_.size() == 1)
            QMetaObject::invokeMethod(
                this, [this] { Send(); }, Qt::QueuedConnection);
    }

    void Send() {
        QMetaObject::invokeMethod(
            owner_, [owner = owner_, paths = std::exchange(changed_, {})] { emit owner->Changed(paths); },
            Qt::QueuedConnection);
    }

    TFileWatchers* owner_; // only named as the receiver of calls to the window's thread
    std::vector<QFileSystemWatcher*> watchers_;
    qsizetype lastWatcherFiles_ = 0;
    QHash<QString, QFileSystemWatcher*> watchedBy_;
    QStringList changed_;
};

TFileWatchers::TFileWatchers(QObject* parent) : QObject(parent) {
    Thread_ = new QThread(this);
    Thread_->setObjectName(QStringLiteral("file watchers"));
    Home_ = new THome(this);
    Home_->moveToThread(Thread_);
    connect(Thread_, &QThread::finished, Home_, &QObject::deleteLater);
    Thread_->start();
    // Taking twenty thousand files to watch yields to the window on a machine of few cores.
    QMetaObject::invokeMethod(
        Home_, [] { LowerThisThreadPriority(); }, Qt::QueuedConnection);
}

TFileWatchers::~TFileWatchers() {
    Thread_->quit();
    Thread_->wait(); // the watchers are gone with it
}

void TFileWatchers::Watch(const QStringList& paths, std::function<void()> watched) {
    TAnswer answer;
    if (watched)
        answer = [watched = std::move(watched)](const QStringList&) { watched(); };
    Ask(paths, false, std::nullopt, std::move(answer));
}

void TFileWatchers::WatchAndFindWritten(const QStringList& paths, qint64 since, TAnswer found) {
    Ask(paths, false, since, std::move(found));
}

void TFileWatchers::Rewatch(const QStringList& paths) {
    Ask(paths, true, std::nullopt, {});
}

// The request is carried out on the watching thread, and answered on this one.
void TFileWatchers::Ask(const QStringList& paths, bool again, std::optional<qint64> since, TAnswer answer) {
    ++Asked_;
    QMetaObject::invokeMethod(
        Home_,
        [this, home = Home_, paths, again, since, answer = std::move(answer)]() mutable {
            QStringList written;
            try {
                home->Watch(paths, again);
                if (since)
                    written = WrittenAfter(paths, *since);
            } catch (...) {
                // out of memory: these files are not watched; the window goes on
            }
            QMetaObject::invokeMethod(
                this,
                [this, answer = std::move(answer), written = std::move(written)] {
                    --Asked_;
                    if (answer)
                        Guarded([&] { answer(written); });
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace ovr
