// Work that Qt calls, run Guarded: where an exception that escapes it goes.
#include "gui/ui/Guarded.h"
#include "core/text/Cp1251.h"
#include "core/text/Log.h"
#include "gui/ui/MessageBoxes.h"

#include <QTest>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace ovr;

namespace {

// Rethrows the stored exception to read its message; anything not derived from std::exception
// reads as "?".
std::string What(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "?";
    }
}

// Records the boxes instead of showing them, and removes the installed handler at the end.
class TGuardScope {
public:
    TGuardScope() {
        SetMessageBoxInterceptor([this](const TMessageBoxRequest& request) {
            Boxes.push_back(request);
            return false;
        });
    }
    // Clears both the interceptor and the exception handler, so the next test starts with neither
    // installed.
    ~TGuardScope() {
        SetMessageBoxInterceptor({});
        SetExceptionHandler(nullptr);
    }
    TGuardScope(const TGuardScope&) = delete;
    TGuardScope& operator=(const TGuardScope&) = delete;

    std::vector<TMessageBoxRequest> Boxes;
};

} // namespace

// Registers std::function<void()> as a metatype so it can be used as a data column for
// QTest::addColumn.
Q_DECLARE_METATYPE(std::function<void()>)

class GuardedTest : public QObject {
    Q_OBJECT
private slots:
    void withoutHandlerTheErrorIsShown_data();
    void withoutHandlerTheErrorIsShown();
    void theInstalledHandlerTakesTheError();
    void anErrorWhileHandlingIsOnlyLogged();
    void anErrorOffTheMainThreadIsOnlyLogged();
};

void GuardedTest::withoutHandlerTheErrorIsShown_data() {
    QTest::addColumn<std::function<void()>>("work");
    QTest::addColumn<QString>("text");
    // The message is written in cp1251 and compared below as a QString, so the box text is the
    // converted message.
    QTest::newRow("standard") << std::function<void()>([] { throw std::runtime_error("Сбой страницы"_cp); })
                              << QStringLiteral("Сбой страницы");
    // A thrown value that is not a std::exception, here the int 42, is shown with the generic text
    // instead.
    QTest::newRow("other") << std::function<void()>([] { throw 42; }) << QStringLiteral("Неизвестная ошибка");
}

void GuardedTest::withoutHandlerTheErrorIsShown() {
    QFETCH(std::function<void()>, work);
    QFETCH(QString, text);
    // No handler is installed, so each failure becomes exactly one recorded box with the caption
    // "Ошибка" and the error icon.
    TGuardScope scope;
    Guarded(work);
    QCOMPARE(scope.Boxes.size(), size_t{1});
    QCOMPARE(scope.Boxes[0].Caption, QStringLiteral("Ошибка"));
    QCOMPARE(scope.Boxes[0].Text, text);
    QCOMPARE(int(scope.Boxes[0].Icon), int(TMessageIcon::Error));
    // An answer that failed is false.
    QVERIFY(!GuardedAnswer([&] {
        work();
        return true;
    }));
    QCOMPARE(scope.Boxes.size(), size_t{2});
}

void GuardedTest::theInstalledHandlerTakesTheError() {
    TGuardScope scope;
    std::vector<std::string> handled;
    // With a handler installed, failures from Guarded, GuardedAnswer and GuardedSlot all reach it
    // in call order and no box is recorded.
    SetExceptionHandler([&](std::exception_ptr error) { handled.push_back(What(error)); });
    Guarded([] { throw std::runtime_error("first"); });
    QVERIFY(!GuardedAnswer([]() -> bool { throw std::runtime_error("second"); }));
    QVERIFY(GuardedAnswer([] { return true; }));
    int got = 0;
    // GuardedSlot passes its argument through: got becomes 7.
    GuardedSlot([&](int value) { got = value; })(7);
    GuardedSlot([](int) { throw std::runtime_error("third"); })(8);
    QCOMPARE(got, 7);
    QCOMPARE(handled, (std::vector<std::string>{"first", "second", "third"}));
    QVERIFY(scope.Boxes.empty());
    // Without the handler the box comes back.
    SetExceptionHandler(nullptr);
    Guarded([] { throw std::runtime_error("fourth"); });
    QCOMPARE(scope.Boxes.size(), size_t{1});
}

void GuardedTest::anErrorWhileHandlingIsOnlyLogged() {
    TGuardScope scope;
    std::vector<std::string> lines;
    TLogCapture capture(lines);
    int calls = 0;
    // On the first call the handler fails inside a nested Guarded; that failure is only logged and
    // does not re-enter the handler, so calls stays 1. On later calls the handler throws itself,
    // and that is logged.
    SetExceptionHandler([&](std::exception_ptr) {
        ++calls;
        if (calls == 1)
            Guarded([] { throw std::runtime_error("again"); }); // e.g. a page painted under the box
        else
            throw std::runtime_error("handler failed");
    });
    Guarded([] { throw std::runtime_error("first"); });
    QCOMPARE(calls, 1);
    QCOMPARE(lines, (std::vector<std::string>{"Exception: again"}));
    // The handler's own failure is logged too, and the next error reaches it again.
    Guarded([] { throw std::runtime_error("second"); });
    QCOMPARE(calls, 2);
    QCOMPARE(lines, (std::vector<std::string>{"Exception: again", "Exception: handler failed"}));
    // After the handler's own failure it is still installed: the third error raises calls to 3.
    Guarded([] { throw std::runtime_error("third"); });
    QCOMPARE(calls, 3);
    QVERIFY(scope.Boxes.empty());
}

void GuardedTest::anErrorOffTheMainThreadIsOnlyLogged() {
    TGuardScope scope;
    int calls = 0;
    SetExceptionHandler([&](std::exception_ptr) { ++calls; });
    std::vector<std::string> lines;
    // The capture is made inside the worker, and join() ends the thread before lines is checked.
    // The handler installed on the main thread is never called (calls stays 0).
    std::thread worker([&] {
        TLogCapture capture(lines);
        Guarded([] { throw std::runtime_error("worker"); });
    });
    worker.join();
    QCOMPARE(calls, 0);
    QCOMPARE(lines, (std::vector<std::string>{"Exception: worker"}));
    QVERIFY(scope.Boxes.empty());
}

QTEST_MAIN(GuardedTest)
#include "GuardedTest.moc"
