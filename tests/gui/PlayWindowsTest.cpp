// The notes windows reached from the main window: the bookmarks entry "Заметки ведущего" and
// "Записи" show the one master notes window; "Сброс" frees it with the notes, after the game with
// the text typed last has been kept in the autosave; "Заметки" shows the revealed notes.
#include "ModalTestSupport.h"
#include "PagesTestSupport.h"

#include "core/modules/ModuleInfo.h"
#include "core/play/GameSession.h"
#include "core/play/PlayEngine.h"
#include "gui/modules/ModulesPage.h"
#include "gui/play/GameTextPage.h"
#include "gui/play/NotesForm.h"
#include "gui/play/NotesViewForm.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace ovr {

using test::TInstallation;
using test::TypeText;

// Each test writes a new installation with the book and the tower module, starts the main window
// on it and frees everything in cleanup, so no window, note or autosave state is carried from one
// test to the next.
class TPlayWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TInstallation> Installation;
    // Kept for the whole test so that the question "Сброс" asks gets its answer and the test can
    // go on.
    std::unique_ptr<test::TBoxRecorder> Boxes;
    std::unique_ptr<TovrMainForm> Form;
    TGameTextPage* Text = nullptr;

    // Triggers only the first action whose text equals `caption` and returns at once; QFAIL is
    // reached only when no entry of the bookmarks menu has that text.
    void TriggerBookmark(const QString& caption) {
        for (QAction* action : Form->BookmarksMenu()->actions())
            if (action->text() == caption)
                return action->trigger();
        QFAIL("no such bookmarks entry");
    }
    // The tower's gate, whose text reveals a note.
    void EnterGate() {
        // The rooms are read in the background, so the test waits up to ten seconds for the module
        // to be loaded before it enters a room.
        TModuleInfo* tower = Form->ModulesPage()->SelectedModule();
        QVERIFY(tower);
        QVERIFY(QTest::qWaitFor([tower] { return tower->Loaded; }, 10000));
        // Enters the room through the engine directly, not through the room list, naming both the
        // module and the room ident.
        Form->Engine().EnterRoom("tower", "gate");
        QVERIFY(Text->GameTextViewer->toPlainText().contains(QStringLiteral("Старые ворота.")));
    }

private slots:
    void init() {
        Installation = std::make_unique<TInstallation>();
        Installation->WriteBook();
        Installation->Write("Modules/tower/tower.module", "[НАЗВАНИЕ]\nБашня\n"_cp);
        // The main text carries the `<note=guard>` tag, and the "guard" text section holds "Страж
        // спит.", which revealedNotesPage later expects on the notes page.
        Installation->Write("Modules/tower/gate.room",
                            "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nСтарые ворота. <note=guard>\n"
                            "[ТЕКСТ = guard]\nСтраж спит.\n"_cp);
        Boxes = std::make_unique<test::TBoxRecorder>(); // answers "Да"
        Form = test::StartMainWindow(*Installation);
        Text = Form->ModulesPage()->TextPage;
    }
    void cleanup() {
        // Reset in this order: the window goes first, then the box recorder it may still use, and
        // the installation last.
        Form.reset();
        Boxes.reset();
        Installation.reset();
    }

    // The master notes window is made only when first asked for; closing it just hides it, and
    // "Записи" shows the same object again rather than a new one.
    void bookmarkEntryAndButtonShowOneWindow() {
        QVERIFY(!Form->MasterNotesWindow().Window());
        TriggerBookmark(QStringLiteral("Заметки ведущего"));
        TovrNotesViewForm* window = Form->MasterNotesWindow().Window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        window->close();
        QVERIFY(!window->isVisible());
        QTest::mouseClick(Text->MasterNotesButton, Qt::LeftButton); // "Записи"
        QCOMPARE(Form->MasterNotesWindow().Window(), window);
        QVERIFY(window->isVisible());
    }

    // The note's text is typed into the editor and not saved in any other way, yet the autosave
    // then holds one note with exactly that text instead of "Итоги"; the engine itself is empty
    // after the reset.
    void resetKeepsTheTypedTextInTheAutosave() {
        EnterGate();
        Form->Engine().AddMasterNote("Итоги"_cp);
        TriggerBookmark(QStringLiteral("Заметки ведущего"));
        TovrNotesViewForm* window = Form->MasterNotesWindow().Window();
        // The editor gets the focus first so that the typed key events reach it.
        window->NoteTextEdit->setFocus();
        TypeText(window->NoteTextEdit, QStringLiteral("Страж подкуплен"));

        QTest::mouseClick(Text->ResetButton, Qt::LeftButton); // "Сброс", answered "Да"
        QVERIFY(!Form->MasterNotesWindow().Window());
        QVERIFY(Form->Engine().MasterNotes.empty());
        QVERIFY(Form->Engine().GameParts.empty());

        QVERIFY(Form->Engine().LoadSession(AutoSavePath()));
        QCOMPARE(Form->Engine().MasterNotes.size(), size_t(1));
        QCOMPARE(Form->Engine().MasterNotes[0]->Text, "Страж подкуплен"_cp);
    }

    // The handler is set up before the click because the checks after the click rely on `page`
    // having been filled while the modal notes window was open.
    void revealedNotesPage() {
        EnterGate();
        QString page;
        test::WhenModal(this, [&page] {
            auto* window = qobject_cast<TovrNotesForm*>(QApplication::activeModalWidget());
            QVERIFY(window);
            page = window->NotesViewer->toPlainText();
            QTest::mouseClick(window->CloseButton, Qt::LeftButton);
        });
        QTest::mouseClick(Text->NotesButton, Qt::LeftButton); // "Заметки"
        QVERIFY(page.contains(QStringLiteral("Локация: Башня")));
        QVERIFY(page.contains(QStringLiteral("Комната/сектор: Ворота")));
        QVERIFY(page.contains(QStringLiteral("Страж спит.")));
        // Its close button has closed the notes window: no modal window is left.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

} // namespace ovr

QTEST_MAIN(ovr::TPlayWindowsTest)
#include "PlayWindowsTest.moc"
