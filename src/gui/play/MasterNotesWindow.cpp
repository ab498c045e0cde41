#include "gui/play/MasterNotesWindow.h"

#include "gui/play/NotesViewForm.h"

namespace ovr {

TMasterNotesWindow::~TMasterNotesWindow() {
    Close();
}

void TMasterNotesWindow::Show(QWidget* owner, TMasterNoteList& notes) {
    if (!NotesWindow_) {
        NotesWindow_ = new TovrNotesViewForm(owner);
        NotesWindow_->Attach(&notes);
    }
    NotesWindow_->show();
    NotesWindow_->raise();
    NotesWindow_->activateWindow();
}

TovrNotesViewForm* TMasterNotesWindow::Window() const {
    return NotesWindow_.data();
}

void TMasterNotesWindow::StoreText() {
    if (NotesWindow_)
        NotesWindow_->StoreText();
}

void TMasterNotesWindow::Close() {
    if (!NotesWindow_)
        return;
    // Its text is stored into the note that is going, not into a freed one.
    NotesWindow_->Attach(nullptr);
    delete NotesWindow_.data();
}

} // namespace ovr
