/*
 * A modal, read-only page window: an HTML viewer above a close button. ShowGameNotesPage fills it
 * and runs it.
 */
#include "gui/play/NotesForm.h"

#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovr {

TovrNotesForm::TovrNotesForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Заметки по модулям"));
    NotesViewer = new THtmlViewer(this);
    NotesViewer->setFocusPolicy(Qt::NoFocus);
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setDefault(true); // Escape closes a dialog as well
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NotesViewer, 1);
    layout->addLayout(bottom);
    resize(600, 450);
    AddPageKeys(this, [this] { return NotesViewer; });
}

void ShowGameNotesPage(QWidget* owner, const std::string& html) {
    // The form lives on the stack, so exec blocks until the window closes and the form is freed on
    // return.
    TovrNotesForm form(owner);
    form.NotesViewer->LoadFromString(html);
    form.exec();
}

} // namespace ovr
