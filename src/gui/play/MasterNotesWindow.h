#pragma once
// The master notes window of the main window: created on first use, kept while hidden, freed when
// the game is reset. The main window forwards "Записи", the bookmarks entry "Заметки ведущего",
// the play engine's request to store typed text and the reset to it.
#include "core/play/GameState.h"

#include <QPointer>

class QWidget;

namespace ovr {

class TovrNotesViewForm;

class TMasterNotesWindow {
public:
    ~TMasterNotesWindow();

    // ShowMasterNotes: creates the window over the notes once, shows it and brings it to the front.
    void Show(QWidget* owner, TMasterNoteList& notes);
    // The text being typed into its note.
    void StoreText();
    // Frees the window (the game is reset: its notes are about to go).
    void Close();
    TovrNotesViewForm* Window() const;

private:
    QPointer<TovrNotesViewForm> NotesWindow_; // null again once the window is destroyed
};

} // namespace ovr
