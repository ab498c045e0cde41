// The hook list and its handlers, and the drop-down check list's button hook.
#include "gui/ui/WndProcHooks.h"

#include "gui/ui/ButtonDropHandler.h"
#include "gui/ui/DropCheckListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace ovr;

namespace {

// Records what it sees and keeps printable keys from the control when `Swallow` is set.
class TRecordingHandler : public TWndProcHandler {
public:
    // destroyed may be null; when it is given, the destructor sets it, so tests can see when the
    // list has freed the handler.
    explicit TRecordingHandler(bool* destroyed = nullptr) : Destroyed(destroyed) {}
    ~TRecordingHandler() override {
        if (Destroyed != nullptr)
            *Destroyed = true;
    }

    // Returning true keeps the event from the control; only key presses are counted or swallowed,
    // and every other event passes through.
    bool ControlEvent(QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        ++KeyPresses;
        return Swallow;
    }

    bool Swallow = false;
    int KeyPresses = 0;
    // Not owned; the flag it points to must outlive the handler.
    bool* Destroyed;
};

} // namespace

class WndProcHooksTest : public QObject {
    Q_OBJECT

private slots:
    void handlerDecidesWhatTheControlSees();
    void secondHandlerForSameControlIsFreed();
    void destroyedControlTakesItsHandlerAlong();
    void destroyedListGivesControlsBack();
    void clickBelowTheLastItemClosesTheDropList();
};

void WndProcHooksTest::handlerDecidesWhatTheControlSees() {
    QLineEdit edit;
    TWndProcList list;
    auto* handler = new TRecordingHandler;
    // The list frees this handler when the test ends; the raw pointer is kept only to steer it and
    // read it.
    list.Add(&edit, handler);
    QTest::keyClicks(&edit, "ab");
    QCOMPARE(edit.text(), QStringLiteral("ab"));
    handler->Swallow = true;
    QTest::keyClicks(&edit, "cd");
    QCOMPARE(edit.text(), QStringLiteral("ab"));
    // Four presses: two passed through and two swallowed.
    QCOMPARE(handler->KeyPresses, 4);
}

void WndProcHooksTest::secondHandlerForSameControlIsFreed() {
    QLineEdit edit;
    TWndProcList list;
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    auto* first = new TRecordingHandler(&firstDestroyed);
    list.Add(&edit, first);
    // A second handler for a control already listed is destroyed at once, and the first stays in
    // place.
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
    // Destroying the control frees its handler and drops its entry, so the other control moves to
    // index 0.
    doomed.reset();
    QVERIFY(destroyed);
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.IndexOfControl(&kept), 0);
    // A null control is not found and gives -1.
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
    // The list's end freed its handler and stopped the filtering, so "y" reaches the edit.
    QVERIFY(destroyed);
    QTest::keyClicks(&edit, "y");
    QCOMPARE(edit.text(), QStringLiteral("y"));
}

void WndProcHooksTest::clickBelowTheLastItemClosesTheDropList() {
    QWidget window;
    window.setGeometry(300, 40, 200, 60);
    auto* button = new QPushButton(QStringLiteral("Список"), &window);
    button->setGeometry(10, 10, 70, 24);
    auto* list = new TDropCheckListBox(&window);
    for (const char* name : {"Один", "Два", "Три"})
        list->AddCheckItem(QString::fromUtf8(name), false);
    AttachDropList(button, list, 16);
    window.show();
    // The window has to be active before the clicks reach the button and the drop list.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(list->isVisible());
    // A click on an item's name ticks it and leaves the list open.
    const QRect last = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, last.center());
    QVERIFY(list->isVisible());
    QVERIFY(list->Checked(2));
    // Made taller than its items, the list closes on a click under the last one.
    list->resize(list->width(), list->height() + 3 * list->ItemHeight());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(last.center().x(), last.bottom() + list->ItemHeight()));
    QVERIFY(!list->isVisible());
    // The button opens it again.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(list->isVisible());
}

QTEST_MAIN(WndProcHooksTest)
#include "WndProcHooksTest.moc"
