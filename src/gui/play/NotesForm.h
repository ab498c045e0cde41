#pragma once
// TovrNotesForm: the notes revealed so far ("Заметки по модулям"), one page, shown modally.
#include <QDialog>
#include <string>

class QPushButton;

namespace ovr {

class THtmlViewer;

class TovrNotesForm : public QDialog {
    Q_OBJECT
public:
    explicit TovrNotesForm(QWidget* owner = nullptr);

    THtmlViewer* NotesViewer = nullptr;
    QPushButton* CloseButton = nullptr; // "Закрыть"
};

// Shows the page (1251) in a new notes window until it is closed, then frees the window.
void ShowGameNotesPage(QWidget* owner, const std::string& html);

} // namespace ovr
