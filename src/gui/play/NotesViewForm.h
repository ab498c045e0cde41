#pragma once
// TovrNotesViewForm: the game master's own notes ("Записи"), a list of titles and the text of the
// selected note. Not modal; closing or minimising only hides it, and the text typed is stored into
// its note whenever the text field loses focus, another note is chosen, a note is added or the
// window is hidden (and whenever the play engine asks, through StoreText).
#include "core/play/GameState.h"

#include <QWidget>
#include <memory>

class QListWidget;
class QPlainTextEdit;
class QTextDocument;
class QPushButton;
class QToolButton;

namespace ovr {

class TovrNotesViewForm : public QWidget {
    Q_OBJECT
public:
    explicit TovrNotesViewForm(QWidget* owner = nullptr);

    // The notes to edit (not owned): the list shows their titles, the first is selected.
    void Attach(TMasterNoteList* notes);
    // Stores the text field, then shows the selected note (or an empty, disabled text field).
    void ShowCurrent();
    // The text field's whole text into the current note.
    void StoreText();
    TMasterNoteInfo* CurrentNote() const { return Current_; }
    // Every note, its title above its text, as one page to print (Ctrl+P) or to write to a PDF
    // file (Ctrl+Shift+P).
    std::unique_ptr<QTextDocument> NotesDocument();
    void PrintNotes();
    void SaveNotesAsPdf();

    QToolButton* AddButton = nullptr;    // "Добавить"
    QToolButton* DeleteButton = nullptr; // "Удалить"
    QToolButton* RenameButton = nullptr; // "Изменить"
    QListWidget* NoteList = nullptr;
    QPlainTextEdit* NoteTextEdit = nullptr;
    QPushButton* CloseButton = nullptr; // "Закрыть"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    // The list box shows the titles of the notes; `row` is selected (none when -1).
    void FillList(int row);
    int SelectedIndex() const;
    // The position of the current note in the list, -1 without one.
    int IndexOfCurrent() const;
    void NoteListClick();
    void AddClick();
    void DeleteClick();
    void RenameClick();

    TMasterNoteList* Notes_ = nullptr;
    TMasterNoteInfo* Current_ = nullptr;
};

} // namespace ovr
