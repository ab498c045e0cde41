// The master notes window driven as the game master drives it: adding, choosing, typing, renaming
// and deleting notes, the value dialog and its checks, hiding instead of minimising; and the
// revealed notes window.
#include "PagesTestSupport.h"

#include "gui/play/GetStringForm.h"
#include "gui/play/MasterNotesWindow.h"
#include "gui/play/NotesForm.h"
#include "gui/play/NotesViewForm.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/QtText.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace ovr {

using test::TBoxRecorder;
using test::TypeText;

namespace {

// Acts on the next modal dialog of type T as soon as it is shown (its exec() would block the test).
template <class T> void WhenShown(std::function<void(T&)> act) {
    // The call that opens the dialog blocks in exec(), so the dialog cannot be reached after it
    // returns. Instead a parentless timer polls every 5 ms, and its timeouts are delivered from
    // inside the dialog's own event loop.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // qobject_cast gives null while no modal widget is up or while a modal widget of another
        // type is up, so polling goes on until a T appears.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer is stopped before the action runs. The action clicks buttons and opens
            // message boxes that spin their own loops, and a timer still running could act on the
            // same dialog a second time.
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start();
}

// Types the text into the value dialog and presses "ОК".
void AnswerValue(const QString& text) {
    // The dialog can open already holding the current value, as "old" does in valueChecks. Without
    // clearing first, the typed text would be appended to it.
    WhenShown<TovrGetStringForm>([text](TovrGetStringForm& form) {
        form.ValueEdit->clear();
        TypeText(form.ValueEdit, text);
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
}

} // namespace

// Qt Test calls init before each test slot and cleanup after it. Every slot therefore gets a new
// window over an emptied note list.
class TMasterNotesTest : public QObject {
    Q_OBJECT

    TMasterNoteList notes;
    // Owns the window manager. Resetting it in cleanup destroys the window, so no window carries
    // over into the next test.
    std::unique_ptr<TMasterNotesWindow> holder;
    // Borrowed from holder->Window(). It points at a destroyed window once holder->Close() has
    // run, which is why resetFreesTheWindowWithoutStoring nulls it.
    TovrNotesViewForm* form = nullptr;

    // The answer must be armed before the click, because clicking "Добавить" opens the modal value
    // dialog and only returns once that dialog has closed.
    void AddNote(const QString& title) {
        AnswerValue(title);
        QTest::mouseClick(form->AddButton, Qt::LeftButton);
    }
    // Reads the rows of the list widget rather than the notes, so comparisons check what the user
    // sees.
    QStringList Titles() const {
        QStringList titles;
        for (int i = 0; i < form->NoteList->count(); ++i)
            titles << form->NoteList->item(i)->text();
        return titles;
    }
    void ClickRow(int row) {
        // visualItemRect is in viewport coordinates, and the item view takes its mouse events on
        // the viewport. The click therefore selects the row the way a user's click does.
        const QRect rect = form->NoteList->visualItemRect(form->NoteList->item(row));
        QTest::mouseClick(form->NoteList->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void Type(const QString& text) {
        // Focus goes to the editor first, so the typed keys reach the note text rather than the
        // list.
        form->NoteTextEdit->setFocus();
        TypeText(form->NoteTextEdit, text);
    }

private slots:
    void init() {
        // notes is a member that outlives each test, so it is emptied here, before Show binds the
        // window to it.
        notes.clear();
        holder = std::make_unique<TMasterNotesWindow>();
        holder->Show(nullptr, notes);
        form = holder->Window();
        QVERIFY(form);
        // Waits until the window is mapped. Mouse clicks sent earlier could miss widgets that are
        // not yet on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
    void cleanup() { holder.reset(); }

    void emptyWindow() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Заметки"));
        QCOMPARE(form->NoteList->count(), 0);
        QVERIFY(!form->NoteTextEdit->isEnabled());
        // Without a note "Удалить" and "Изменить" do nothing.
        TBoxRecorder boxes;
        // With no current note, neither button opens the value dialog or a message box. The
        // recorder stays empty, and nothing blocks waiting for an answer.
        QTest::mouseClick(form->DeleteButton, Qt::LeftButton);
        QTest::mouseClick(form->RenameButton, Qt::LeftButton);
        QVERIFY(boxes.Boxes.empty());
    }

    void emptyTitleIsRefusedAndCancelAddsNothing() {
        TBoxRecorder boxes;
        // The whole check runs inside the dialog's loop. An empty value raises the error box and
        // leaves the dialog open, and Cancel then lets the Add click return with nothing added.
        WhenShown<TovrGetStringForm>([&boxes](TovrGetStringForm& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Укажите значение"));
            QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
            QCOMPARE(boxes.Boxes.size(), size_t(1));
            QCOMPARE(boxes.Boxes[0].Text, QStringLiteral("Не указано значение"));
            QCOMPARE(boxes.Boxes[0].Caption, QStringLiteral("Ошибка"));
            QVERIFY(dialog.isVisible()); // still open
            QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(form->AddButton, Qt::LeftButton);
        QVERIFY(notes.empty());
        QCOMPARE(form->NoteList->count(), 0);
    }

    void typedTextFollowsItsNote() {
        AddNote(QStringLiteral("Гоблины"));
        QCOMPARE(Titles(), QStringList{QStringLiteral("Гоблины")});
        QVERIFY(form->NoteTextEdit->isEnabled());
        Type(QStringLiteral("Трое у моста"));
        // insertPlainText adds a second line without key events, to check how line breaks are
        // stored.
        form->NoteTextEdit->insertPlainText(QStringLiteral("\nи вожак"));
        AddNote(QStringLiteral("Сокровища")); // adding stores the typed text first
        QCOMPARE(notes.size(), size_t(2));
        QCOMPARE(notes[0]->Text, "Трое у моста\r\nи вожак"_cp);
        // The new note becomes the current row, and its editor starts empty.
        QCOMPARE(form->NoteList->currentRow(), 1);
        QVERIFY(form->NoteTextEdit->toPlainText().isEmpty());

        Type(QStringLiteral("Сундук"));
        ClickRow(0); // choosing another note stores the text of this one
        QCOMPARE(notes[1]->Text, "Сундук"_cp);
        QCOMPARE(form->NoteTextEdit->toPlainText(), QStringLiteral("Трое у моста\nи вожак"));
        // After switching notes, the cursor sits at the end of the text. That is why the "!" typed
        // below lands after "вожак".
        QCOMPARE(form->NoteTextEdit->textCursor().position(), form->NoteTextEdit->toPlainText().size());

        // Whoever reads the notes (a reset, saving) has the typed text stored first.
        Type(QStringLiteral("!"));
        // StoreText copies the editor into the current note without changing the selection:
        // "...вожак" plus the typed "!" gives "...вожак!".
        holder->StoreText();
        QCOMPARE(notes[0]->Text, "Трое у моста\r\nи вожак!"_cp);
        Type(QStringLiteral("?"));
        // close() only hides, so form stays valid. The "?" is stored on the way, giving
        // "...вожак!?".
        form->close(); // "Закрыть" hides and stores
        QVERIFY(!form->isVisible());
        QCOMPARE(notes[0]->Text, "Трое у моста\r\nи вожак!?"_cp);
    }

    void renameAndDelete() {
        for (const QString& title : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
            AddNote(title);
        // Row 1 is "B". The armed answer renames it in the note and in the list row alike.
        ClickRow(1);
        AnswerValue(QStringLiteral("Бэ"));
        QTest::mouseClick(form->RenameButton, Qt::LeftButton);
        QCOMPARE(notes[1]->Title, "Бэ"_cp);
        QCOMPARE(Titles(), (QStringList{"A", QStringLiteral("Бэ"), "C"}));

        TBoxRecorder boxes;
        // Returning false answers "Нет" to the yes/no question, so all three notes remain.
        SetMessageBoxInterceptor([&boxes](const TMessageBoxRequest& request) {
            boxes.Boxes.push_back(request);
            return false; // "Нет"
        });
        QTest::mouseClick(form->DeleteButton, Qt::LeftButton);
        QCOMPARE(boxes.Boxes.size(), size_t(1));
        QCOMPARE(boxes.Boxes[0].Text, QStringLiteral("Удалить текущую заметку?"));
        QCOMPARE(boxes.Boxes[0].Caption, QStringLiteral("Предупреждение"));
        QVERIFY(boxes.Boxes[0].YesNo);
        QCOMPARE(notes.size(), size_t(3));

        // From here on every question is answered "Да".
        SetMessageBoxInterceptor([](const TMessageBoxRequest&) { return true; });
        ClickRow(0);
        // Text typed into the note that is about to be deleted. Nothing checks where it ends up.
        Type(QStringLiteral("lost"));
        QTest::mouseClick(form->DeleteButton, Qt::LeftButton); // the first of three
        QCOMPARE(Titles(), (QStringList{QStringLiteral("Бэ"), "C"}));
        // Deleting row 0 of three selects the new row 0, the former second note "Бэ".
        QCOMPARE(form->NoteList->currentRow(), 0);
        QCOMPARE(form->CurrentNote(), notes[0].get());
        ClickRow(1);
        // Row 1, "C", is the last row, so after deletion the selection steps back to row 0.
        QTest::mouseClick(form->DeleteButton, Qt::LeftButton); // the last: the one before it
        QCOMPARE(form->CurrentNote(), notes[0].get());
        QTest::mouseClick(form->DeleteButton, Qt::LeftButton); // the only one
        QVERIFY(notes.empty());
        QCOMPARE(form->NoteList->count(), 0);
        // With the list empty there is no current row (-1), and the editor is disabled and
        // cleared.
        QCOMPARE(form->NoteList->currentRow(), -1);
        QVERIFY(!form->NoteTextEdit->isEnabled());
        QVERIFY(form->NoteTextEdit->toPlainText().isEmpty());
    }

    void minimisingHides() {
        AddNote(QStringLiteral("A"));
        AddNote(QStringLiteral("B"));
        ClickRow(0);
        // Minimising becomes a hide. QTRY_VERIFY waits because the hide follows the window-state
        // change rather than happening inside showMinimized.
        form->showMinimized();
        QTRY_VERIFY(!form->isVisible());
        // A second Show reuses the hidden window instead of building a new one, so the row chosen
        // before minimising is still current.
        holder->Show(nullptr, notes); // "Записи" again: the same window, the same selection
        QCOMPARE(holder->Window(), form);
        QVERIFY(form->isVisible());
        QVERIFY(!form->isMinimized());
        QCOMPARE(form->NoteList->currentRow(), 0);
    }

    void resetFreesTheWindowWithoutStoring() {
        AddNote(QStringLiteral("A"));
        Type(QStringLiteral("typed"));
        // Close destroys the window without storing "typed", so the note keeps its empty text.
        holder->Close();
        QVERIFY(!holder->Window());
        QCOMPARE(notes[0]->Text, std::string()); // the window did not write into the note on its way
        // The window form pointed at is gone. Nulling it means nothing later uses the dead
        // pointer.
        form = nullptr;
    }

    void valueChecks() {
        TBoxRecorder boxes;
        std::string text = "old";
        // An identifier is asked for: "1abc" is refused, "abc_1" taken.
        WhenShown<TovrGetStringForm>([&boxes](TovrGetStringForm& dialog) {
            QCOMPARE(dialog.ValueEdit->text(), QStringLiteral("old"));
            dialog.ValueEdit->setText(QStringLiteral("1abc"));
            QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
            QCOMPARE(boxes.Boxes.back().Text,
                     QStringLiteral("Значение не является правильным идентификатором"));
            QVERIFY(dialog.isVisible());
            dialog.ValueEdit->setText(QStringLiteral("abc_1"));
            QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
        });
        // kGetStringIdentifier refuses "1abc" with a box and keeps the dialog open.
        // kGetStringRequired adds the empty-value check seen in
        // emptyTitleIsRefusedAndCancelAddsNothing.
        QVERIFY(GetString(text, kGetStringIdentifier | kGetStringRequired));
        QCOMPARE(text, std::string("abc_1"));

        // The callback may refuse the value or change it.
        int calls = 0;
        // The first call sets accept to false, so OK leaves the dialog open. The second call
        // rewrites the value, so "x" comes back as "[x]".
        const TGetStringCallback upperOnSecondTry = [&calls](TovrGetStringForm&, std::string& value,
                                                             bool& accept) {
            if (++calls == 1)
                accept = false;
            else
                value = "[" + value + "]";
        };
        WhenShown<TovrGetStringForm>([&calls](TovrGetStringForm& dialog) {
            dialog.ValueEdit->setText(QStringLiteral("x"));
            QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
            QCOMPARE(calls, 1);
            QVERIFY(dialog.isVisible());
            QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
        });
        QVERIFY(GetString(text, 0, upperOnSecondTry));
        QCOMPARE(text, std::string("[x]"));

        // Escape rejects the dialog. GetString then returns false and leaves text as it was.
        WhenShown<TovrGetStringForm>(
            [](TovrGetStringForm& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
        QVERIFY(!GetString(text, 0));
        QCOMPARE(text, std::string("[x]"));
        // The identifier refusal is the only box in this test: neither the callback's refusal nor
        // Escape raised one.
        QCOMPARE(boxes.Boxes.size(), size_t(1));
    }

    void revealedNotesPage() {
        QString shown;
        // ShowGameNotesPage shows TovrNotesForm modally. The source is read inside its loop and
        // the form is closed there, so the call below can return.
        WhenShown<TovrNotesForm>([&shown](TovrNotesForm& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Заметки по модулям"));
            shown = ToQString(dialog.NotesViewer->DocumentSource());
            QTest::mouseClick(dialog.CloseButton, Qt::LeftButton);
        });
        ShowGameNotesPage(nullptr, "<html><body><h1>Локация: Башня</h1>Тайник</body></html>"_cp);
        // The HTML reaches the viewer unchanged, converted from _cp to a QString.
        QCOMPARE(shown, QStringLiteral("<html><body><h1>Локация: Башня</h1>Тайник</body></html>"));
    }
};

} // namespace ovr

// QTEST_MAIN creates the QApplication and runs the slots. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ovr::TMasterNotesTest)
#include "MasterNotesTest.moc"
