// The content files' watchers on their own thread: what they report reaches the window's thread,
// a file removed and made anew is watched again once asked, and files written while nothing
// watched them are found.
#include "gui/app/FileWatchers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace ovr;

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every path reported so far.
QSet<QString> Reported(const QSignalSpy& spy) {
    QSet<QString> paths;
    for (const QList<QVariant>& report : spy)
        for (const QString& path : report.front().toStringList())
            paths.insert(path);
    return paths;
}

} // namespace

class FileWatchersTest : public QObject {
    Q_OBJECT
private slots:
    void changesReachTheWindowAndRemovedFilesAreWatchedAgain();
    void filesWrittenUnwatchedAreFound();
};

void FileWatchersTest::changesReachTheWindowAndRemovedFilesAreWatchedAgain() {
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 40; ++i) {
        paths.push_back(dir.filePath(QStringLiteral("c%1.creature").arg(i)));
        Write(paths.back(), "before");
    }
    TFileWatchers watchers;
    QThread* reportedOn = nullptr;
    connect(&watchers, &TFileWatchers::Changed, this, [&] { reportedOn = QThread::currentThread(); });
    QSignalSpy spy(&watchers, &TFileWatchers::Changed);
    bool answered = false;
    watchers.Watch(paths, [&] { answered = true; });
    QVERIFY(!watchers.Settled());
    QTRY_VERIFY(answered && watchers.Settled());

    // A checkout: every file removed and written anew.
    for (const QString& path : paths) {
        QVERIFY(QFile::remove(path));
        Write(path, "after");
    }
    QTRY_COMPARE(Reported(spy).size(), paths.size());
    QCOMPARE(reportedOn, QThread::currentThread());

    // The files now on disk are other files: watched again, a write is reported.
    watchers.Rewatch(paths);
    QTRY_VERIFY(watchers.Settled());
    spy.clear();
    Write(paths[7], "written again");
    QTRY_VERIFY(Reported(spy).contains(paths[7]));
}

void FileWatchersTest::filesWrittenUnwatchedAreFound() {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.creature"));
    const QString recent = dir.filePath(QStringLiteral("recent.creature"));
    Write(old, "old");
    Write(recent, "recent");
    const QDateTime since = QDateTime::currentDateTime().addSecs(-60);
    {
        QFile file(old);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(since.addSecs(-60), QFileDevice::FileModificationTime));
    }
    TFileWatchers watchers;
    QStringList found{QStringLiteral("nothing yet")};
    watchers.WatchAndFindWritten({old, recent}, since.toMSecsSinceEpoch(),
                                 [&](const QStringList& written) { found = written; });
    QTRY_COMPARE(found, QStringList{recent});
}

QTEST_MAIN(FileWatchersTest)
#include "FileWatchersTest.moc"
