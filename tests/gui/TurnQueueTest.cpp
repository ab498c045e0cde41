// Work queued a piece per turn of the event loop: the pieces run in order, one a turn, a piece
// queued again while it waits runs once, and one that throws leaves the others to run.
#include "gui/ui/TurnQueue.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/MessageBoxes.h"

#include <QCoreApplication>
#include <QTest>

#include <stdexcept>
#include <string>

using namespace ovr;

class TurnQueueTest : public QObject {
    Q_OBJECT
private slots:
    void piecesRunOneATurnInOrderAndOnce();
};

void TurnQueueTest::piecesRunOneATurnInOrderAndOnce() {
    SetMessageBoxInterceptor([](const TMessageBoxRequest&) { return false; });
    SetExceptionHandler([](std::exception_ptr) {});
    TTurnQueue queue(nullptr);
    std::string ran;
    queue.Queue(1, [&] { ran += "a"; });
    queue.Queue(2, [&] {
        ran += "b";
        throw std::runtime_error("a page that fails");
    });
    queue.Queue(1, [&] { ran += "A"; }); // "a" waits still: it runs once
    queue.Queue(3, [&] { ran += "c"; });
    QCOMPARE(QString::fromStdString(ran), QString());

    // Each round of posted events is a turn of the event loop.
    const QString turns[] = {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc"),
                             QStringLiteral("abc")};
    for (const QString& expected : turns) {
        QCoreApplication::sendPostedEvents();
        QCOMPARE(QString::fromStdString(ran), expected);
    }
    QVERIFY(queue.Empty());

    // Queued again after it ran, a piece runs again.
    queue.Queue(1, [&] { ran += "a"; });
    QTRY_COMPARE(QString::fromStdString(ran), QStringLiteral("abca"));
    SetExceptionHandler(nullptr);
    SetMessageBoxInterceptor({});
}

QTEST_MAIN(TurnQueueTest)
#include "TurnQueueTest.moc"
