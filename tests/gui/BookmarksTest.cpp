// The bookmarks menu on its own: a window and a checkable tool button, nothing of the main window.
#include "gui/app/Bookmarks.h"

#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace ovr;

// Each slot builds its own TFixture, so no menu, button or listed window carries over from one
// test to the next.
class BookmarksTest : public QObject {
    Q_OBJECT

private slots:
    void fixedEntriesAskForTheirWindows();
    void pressOpensTheMenuAndASecondPressClosesIt();
    void listedWindowsGoWithTheMenu();
};

namespace {

// The button has a fixed size and place and the window is shown before any test runs, so mouse
// presses sent to the button reach a laid-out, visible widget. The button must exist before
// TBookmarks is built, because TBookmarks is given a reference to it.
struct TFixture {
    TFixture() {
        Window.resize(300, 200);
        Button = new QToolButton(&Window);
        Button->setCheckable(true);
        Button->setGeometry(10, 10, 60, 40);
        Bookmarks = std::make_unique<TBookmarks>(Window, *Button);
        Window.show();
    }
    QWidget Window;
    QToolButton* Button = nullptr;
    // Declared after Window, so it is destroyed first: TBookmarks goes away while the window and
    // button it was given still exist.
    std::unique_ptr<TBookmarks> Bookmarks;
};

} // namespace

void BookmarksTest::fixedEntriesAskForTheirWindows() {
    TFixture fixture;
    // Both signals are spied on at once, so a trigger that fired the wrong signal would show. The
    // second entry is triggered first, so a swap of the two entries would also show.
    QSignalSpy notes(fixture.Bookmarks.get(), &TBookmarks::MasterNotesChosen);
    QSignalSpy sheet(fixture.Bookmarks.get(), &TBookmarks::SpellSheetChosen);
    const QList<QAction*> entries = fixture.Bookmarks->Menu()->actions();
    QCOMPARE(entries.size(), 2);
    entries[1]->trigger();
    QCOMPARE(notes.count(), 0);
    QCOMPARE(sheet.count(), 1);
    entries[0]->trigger();
    QCOMPARE(notes.count(), 1);
    QCOMPARE(sheet.count(), 1);
}

void BookmarksTest::pressOpensTheMenuAndASecondPressClosesIt() {
    TFixture fixture;
    QMenu* menu = fixture.Bookmarks->Menu();
    // QTRY_VERIFY keeps running the event loop until the menu appears, because it is not open yet
    // when the press returns.
    QTest::mousePress(fixture.Button, Qt::LeftButton);
    QVERIFY(!menu->isVisible()); // it opens once the press has been handled
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(fixture.Button->isChecked());
    QVERIFY(!fixture.Button->isDown()); // the menu has the mouse, not the button
    QTest::mouseRelease(fixture.Button, Qt::LeftButton);
    // The release ends the first press. The press within this click is what closes the menu and
    // unchecks the button.
    QTest::mouseClick(fixture.Button, Qt::LeftButton);
    QVERIFY(!menu->isVisible());
    QVERIFY(!fixture.Button->isChecked());
    // Lets queued events run, so a reopening that was posted by the closing press would be caught
    // by the next check.
    QTest::qWait(20);
    QVERIFY(!menu->isVisible()); // the closing press did not open it again
    // The right button does nothing.
    QTest::mouseClick(fixture.Button, Qt::RightButton);
    QTest::qWait(20);
    QVERIFY(!menu->isVisible());
}

void BookmarksTest::listedWindowsGoWithTheMenu() {
    TFixture fixture;
    // A QPointer turns null when its widget is deleted, which is how the end of the test sees that
    // the listed windows were deleted with the bookmarks.
    QPointer<QWidget> first = new QWidget;
    QPointer<QWidget> second = new QWidget;
    first->setWindowTitle(QStringLiteral("Существо: Гоблин"));
    second->setWindowTitle(QStringLiteral("Существо: Упырь"));
    fixture.Bookmarks->AddWindow(first);
    fixture.Bookmarks->AddWindow(second);
    // The two fixed entries come first and then one entry per added window, so entry 3 belongs to
    // `second`.
    QCOMPARE(fixture.Bookmarks->Menu()->actions().size(), 4);
    second->show();
    second->hide();
    QVERIFY(!fixture.Bookmarks->Menu()->actions().at(3)->isChecked());
    fixture.Bookmarks->ShowWindow(1);
    QVERIFY(second->isVisible());
    QVERIFY(fixture.Bookmarks->Menu()->actions().at(3)->isChecked());
    fixture.Bookmarks.reset();
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
}

QTEST_MAIN(BookmarksTest)
#include "BookmarksTest.moc"
