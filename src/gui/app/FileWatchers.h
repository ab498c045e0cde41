#pragma once
// The content files' watchers on a thread of their own. The system reports changed files there
// (a checkout reports a thousand at once, and a watcher drops each file that went); the window gets
// them in a batch, and never waits for a watcher to take or drop its files.
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QThread;

namespace ovr {

class TFileWatchers : public QObject {
    Q_OBJECT
public:
    explicit TFileWatchers(QObject* parent = nullptr);
    ~TFileWatchers() override;
    TFileWatchers(const TFileWatchers&) = delete;
    TFileWatchers& operator=(const TFileWatchers&) = delete;

    // Watches the files; `watched` runs on this thread once they are watched.
    void Watch(const QStringList& paths, std::function<void()> watched = {});
    // Watches the files; once they are watched, `found` runs on this thread with those of them that
    // were written after `since` (milliseconds since the epoch), while nothing watched them.
    void WatchAndFindWritten(const QStringList& paths, qint64 since,
                             std::function<void(const QStringList& written)> found);
    // Watches again those of the files that are no longer watched: a file renamed into place is
    // another file than the one watched before, and a file removed is dropped by its watcher.
    void Rewatch(const QStringList& paths);
    // Every file asked for is watched (or could not be).
    bool Settled() const { return Asked_ == 0; }

signals:
    // Files written, removed or renamed over: what the system reported at once, in one batch.
    void Changed(const QStringList& paths);

private:
    class THome;
    using TAnswer = std::function<void(const QStringList& written)>;
    void Ask(const QStringList& paths, bool again, std::optional<qint64> since, TAnswer answer);

    QThread* Thread_ = nullptr;
    THome* Home_ = nullptr; // lives on Thread_
    int Asked_ = 0;         // requests not yet answered
};

} // namespace ovr
