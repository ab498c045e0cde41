#pragma once
// Watching the installation's content folders while the window runs: what an author saves is
// gathered for a quiet moment, read again on a worker and handed to the window, which shows it.
// The setting "Следить за изменениями файлов" (on unless turned off) switches it.
#include "core/app/ContentChanges.h"
#include "core/app/ContentReloader.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QFileSystemWatcher;
class QTimer;

namespace ovr {

class TFileWatchers;

class TContentWatch : public QObject {
    Q_OBJECT
public:
    // `applied` runs on this thread once a batch is in the library. `readSince` is when the
    // library began to read its files (milliseconds since the epoch): a file changed after it and
    // before its watch was in place is read again once it is watched.
    TContentWatch(TContentLibrary& library, std::shared_ptr<TMainThreadQueue> queue,
                  std::function<void(const TReloadSummary&)> applied, qint64 readSince, QObject* parent);
    ~TContentWatch() override;

    // Watches the content folders (and their sub-folders) of the installation, or stops. Files
    // changed while nothing watched them (since the library read them, or since watching stopped)
    // are read again as they come to be watched.
    void SetWatching(bool on);
    bool Watching() const { return Watcher_ != nullptr; }
    // Every folder asked for is listed and watched (the folders are listed on a worker and handed
    // to the watcher a slice at a time, so that the window never waits for a whole tree).
    bool Ready() const;
    // The setting as stored (on by default).
    static bool SettingOn();

    // The checkable action of the setting; switching it is remembered.
    QAction* Action = nullptr;

signals:
    // A batch of changed files has been handed to the window and shown.
    void Reloaded();

private:
    struct TStamp {
        qint64 Modified = 0;
        qint64 Size = -1;
        bool operator==(const TStamp&) const = default;
    };
    using TFolder = QHash<QString, TStamp>; // file name -> stamp
    // A folder as the worker listed it, waiting to be watched.
    struct TListedFolder {
        QString Path;
        bool Exists = true;
        TFolder Files;
        QStringList Content;    // its content files, to be watched
        QStringList Subfolders; // not through links
        QStringList Changed;    // listed again: files that came or changed since it was listed
        QStringList Gone;       // ... and files that went
        bool Report = false;    // the folder is new: its content files are reported as added
        bool Reported = false;  // its content files have been reported already
        bool Registered = false;
        qsizetype Next = 0; // the first content file not yet watched
    };
    class TLister;

    void WatchTree(const QString& folder, bool report);
    void Listed(quint64 generation, const QStringList& roots, std::vector<TListedFolder> folders);
    void Relisted(quint64 generation, TListedFolder folder);
    void WatchSlice();
    void WatchFiles(const TListedFolder& folder, const QStringList& paths);
    bool Known(const QString& folder) const {
        return Folders_.contains(folder) || Expected_.contains(folder);
    }
    void FolderChanged(const QString& folder);
    void FilesChanged(const QStringList& paths);
    void LookAtChangedFile(const QString& path, QStringList& rewatch);
    void Report(const QString& path);
    void Flush();

    std::function<void(const TReloadSummary&)> Applied_;
    std::unique_ptr<TContentReloader> Reloader_;
    TChangeGatherer Gatherer_;
    QFileSystemWatcher* Watcher_ = nullptr; // the folders
    TFileWatchers* Files_ = nullptr;        // the content files, on a thread of their own
    QSet<QString> Recheck_;                 // files the watchers reported changed, not yet looked at
    QTimer* Timer_ = nullptr;
    QHash<QString, TFolder> Folders_;            // what each watched folder held when last looked at
    QSet<QString> Expected_;                     // folders being listed or waiting to be watched
    QSet<QString> Relisting_;                    // watched folders that changed, being listed again
    QSet<QString> RelistAgain_;                  // ... and changed once more meanwhile
    QHash<QString, TFolder> SeenWhileRelisting_; // ... and their files looked at meanwhile
    std::deque<TListedFolder> Pending_;
    QTimer* SliceTimer_ = nullptr;
    qint64 UnwatchedSince_ = 0;       // files changed after this were changed unwatched
    quint64 Generation_ = 0;          // listings asked for before watching last stopped are dropped
    std::unique_ptr<TLister> Lister_; // last: its worker is stopped first
};

} // namespace ovr
