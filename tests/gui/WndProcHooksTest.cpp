// The hook list and its handlers, and the private window messages.
#include "gui/ui/WndProcHooks.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace ovr;

namespace {

// Records what it sees and keeps printable keys from the control when `Swallow` is set.
class TRecordingHandler : public TWndProcHandler {
public:
    explicit TRecordingHandler(bool* destroyed = nullptr) : Destroyed(destroyed) {}
    ~TRecordingHandler() override {
        if (Destroyed != nullptr)
            *Destroyed = true;
    }

    void WndProc(QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            ++KeyPresses;
            if (Swallow)
                return;
        }
        TWndProcHandler::WndProc(event);
    }

    bool Swallow = false;
    int KeyPresses = 0;
    bool* Destroyed;
};

// A window whose window procedure records the private messages it receives.
class TMessageWindow : public QWidget {
public:
    bool event(QEvent* event) override {
        if (event->type() == TWindowMessage::EventType()) {
            auto* message = static_cast<TWindowMessage*>(event);
            Received.push_back({message->Msg, message->WParam, message->LParam});
            message->Result = message->WParam + message->LParam;
            return true;
        }
        return QWidget::event(event);
    }

    struct TRecord {
        int Msg;
        intptr_t WParam;
        intptr_t LParam;
    };
    std::vector<TRecord> Received;
};

} // namespace

class WndProcHooksTest : public QObject {
    Q_OBJECT

private slots:
    void handlerDecidesWhatTheControlSees();
    void secondHandlerForSameControlIsFreed();
    void destroyedControlTakesItsHandlerAlong();
    void destroyedListGivesControlsBack();
    void postedMessageArrivesAfterCurrentEvent();
    void sentMessageReturnsItsResult();
};

void WndProcHooksTest::handlerDecidesWhatTheControlSees() {
    QLineEdit edit;
    TWndProcList list;
    auto* handler = new TRecordingHandler;
    list.Add(&edit, handler);
    QTest::keyClicks(&edit, "ab");
    QCOMPARE(edit.text(), QStringLiteral("ab"));
    handler->Swallow = true;
    QTest::keyClicks(&edit, "cd");
    QCOMPARE(edit.text(), QStringLiteral("ab"));
    QCOMPARE(handler->KeyPresses, 4);
}

void WndProcHooksTest::secondHandlerForSameControlIsFreed() {
    QLineEdit edit;
    TWndProcList list;
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    auto* first = new TRecordingHandler(&firstDestroyed);
    list.Add(&edit, first);
    list.Add(&edit, new TRecordingHandler(&secondDestroyed));
    QVERIFY(secondDestroyed);
    QVERIFY(!firstDestroyed);
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.IndexOfControl(&edit), 0);
    first->Swallow = true;
    QTest::keyClicks(&edit, "x");
    QCOMPARE(first->KeyPresses, 1);
    QVERIFY(edit.text().isEmpty());
}

void WndProcHooksTest::destroyedControlTakesItsHandlerAlong() {
    TWndProcList list;
    QLineEdit kept;
    list.Add(&kept, new TRecordingHandler);
    auto doomed = std::make_unique<QLineEdit>();
    bool destroyed = false;
    list.Add(doomed.get(), new TRecordingHandler(&destroyed));
    QCOMPARE(list.Count(), 2);
    doomed.reset();
    QVERIFY(destroyed);
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.IndexOfControl(&kept), 0);
    QCOMPARE(list.IndexOfControl(nullptr), -1);
}

void WndProcHooksTest::destroyedListGivesControlsBack() {
    QLineEdit edit;
    bool destroyed = false;
    {
        TWndProcList list;
        auto* handler = new TRecordingHandler(&destroyed);
        handler->Swallow = true;
        list.Add(&edit, handler);
        QTest::keyClicks(&edit, "x");
        QVERIFY(edit.text().isEmpty());
    }
    QVERIFY(destroyed);
    QTest::keyClicks(&edit, "y");
    QCOMPARE(edit.text(), QStringLiteral("y"));
}

void WndProcHooksTest::postedMessageArrivesAfterCurrentEvent() {
    TMessageWindow window;
    PostWindowMessage(&window, WM_CHOICE_CHOSEN, 0, 7);
    QVERIFY(window.Received.empty());
    QCoreApplication::processEvents();
    QCOMPARE(window.Received.size(), size_t{1});
    QCOMPARE(window.Received[0].Msg, WM_CHOICE_CHOSEN);
    QCOMPARE(window.Received[0].LParam, intptr_t{7});
}

void WndProcHooksTest::sentMessageReturnsItsResult() {
    TMessageWindow window;
    QCOMPARE(SendWindowMessage(&window, WM_DROPLIST_CLOSE, 2, 1), intptr_t{3});
    QCOMPARE(window.Received.size(), size_t{1});
    QCOMPARE(window.Received[0].Msg, WM_DROPLIST_CLOSE);
}

QTEST_MAIN(WndProcHooksTest)
#include "WndProcHooksTest.moc"
