/*
 * An editor for the master notes list, with note titles in a list on the left and the selected
 * note's text on the right, add, delete and rename buttons, and print and PDF shortcuts. Current_
 * points at the note whose text is in the field, and StoreText writes the field back into it.
 * StoreText runs before the selection or the list changes, when the field loses focus, when the
 * window hides and before printing, so typed text reaches its note. FillList rebuilds the rows,
 * which mirror Notes_ by index, with signals blocked, so every caller follows it with ShowCurrent.
 */
#include "gui/play/NotesViewForm.h"

#include "gui/play/GetStringForm.h"

#include "gui/ui/Guarded.h"
#include "gui/ui/KeyboardShortcuts.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/PagePrinter.h"
#include "gui/ui/QtText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace ovr {
namespace {

// Notes keep their lines broken with CR LF; the text field works with LF.
QString NoteTextToField(const std::string& text1251) {
    // Example: a note text of "a\r\nb" shows in the field as "a\nb".
    QString text = ToQString(text1251);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string FieldToNoteText(const QString& field) {
    QString text = field;
    // The reverse of NoteTextToField: a field of "a\nb" is stored as "a\r\nb".
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(text);
}

QToolButton* FlatButton(const QString& caption, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TovrNotesViewForm::TovrNotesViewForm(QWidget* owner) : QWidget(owner) {
    // The Qt::Window flag makes the form a top-level window of its own even though it has an
    // owner.
    setWindowFlag(Qt::Window, true);
    setWindowTitle(QStringLiteral("Заметки"));
    setMinimumSize(300, 150);
    CreateControls();
}

void TovrNotesViewForm::CreateControls() {
    AddButton = FlatButton(QStringLiteral("Добавить"), this);
    DeleteButton = FlatButton(QStringLiteral("Удалить"), this);
    RenameButton = FlatButton(QStringLiteral("Изменить"), this);
    auto* toolBar = new QHBoxLayout;
    toolBar->addWidget(AddButton);
    toolBar->addWidget(DeleteButton);
    toolBar->addWidget(RenameButton);
    toolBar->addStretch();

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(16);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    NoteList = new QListWidget(splitter);
    NoteList->setFont(font);
    NoteList->setUniformItemSizes(true);
    NoteTextEdit = new QPlainTextEdit(splitter);
    NoteTextEdit->setFont(font);
    NoteTextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The filter catches the field's focus-out, which stores the typed text.
    NoteTextEdit->installEventFilter(this);
    splitter->setStretchFactor(1, 1);

    CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
    CloseButton->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolBar);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);

    connect(AddButton, &QToolButton::clicked, this, GuardedSlot(this, &TovrNotesViewForm::AddClick));
    connect(DeleteButton, &QToolButton::clicked, this, GuardedSlot(this, &TovrNotesViewForm::DeleteClick));
    connect(RenameButton, &QToolButton::clicked, this, GuardedSlot(this, &TovrNotesViewForm::RenameClick));
    // This fires on selection changes made by the user. It does not fire during FillList, whose
    // signals are blocked.
    connect(NoteList, &QListWidget::currentRowChanged, this,
            GuardedSlot(this, &TovrNotesViewForm::NoteListClick));
    // Closing only hides the window, and hideEvent stores the text.
    connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
    CloseOnEscape(this);
    AddWindowShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintNotes(); });
    AddWindowShortcut(this, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { SaveNotesAsPdf(); });
}

std::unique_ptr<QTextDocument> TovrNotesViewForm::NotesDocument() {
    // The field is stored first, so the printout includes text that is still being typed. With no
    // list attached, the document stays empty.
    StoreText();
    auto document = std::make_unique<QTextDocument>();
    QFont font = NoteTextEdit->font();
    font.setPixelSize(14);
    document->setDefaultFont(font);
    QTextCursor cursor(document.get());
    QTextCharFormat title;
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(14);
    QTextBlockFormat spaced;
    spaced.setTopMargin(12);
    for (size_t i = 0; Notes_ != nullptr && i < Notes_->size(); ++i) {
        const TMasterNoteInfo& note = *(*Notes_)[i];
        // Each note after the first starts in a block with a 12-point top margin, which separates
        // it from the note before.
        if (i > 0)
            cursor.insertBlock(spaced);
        cursor.insertText(ToQString(note.Title), title);
        // Plain block and character formats end the bold title, so the note's text is printed in
        // the default font.
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(NoteTextToField(note.Text));
    }
    return document;
}

void TovrNotesViewForm::PrintNotes() {
    const std::unique_ptr<QTextDocument> notes = NotesDocument();
    PrintPage(this, *notes, QStringLiteral("Записи ведущего"));
}

void TovrNotesViewForm::SaveNotesAsPdf() {
    const std::unique_ptr<QTextDocument> notes = NotesDocument();
    SavePageAsPdf(this, *notes, QStringLiteral("Записи ведущего"));
}

void TovrNotesViewForm::Attach(TMasterNoteList* notes) {
    Notes_ = notes;
    // Current_ is dropped without storing, so the field's old text is written into no note.
    // ShowCurrent then loads the first note, or nothing if the list is empty or absent.
    Current_ = nullptr;
    FillList(Notes_ && !Notes_->empty() ? 0 : -1);
    ShowCurrent();
}

void TovrNotesViewForm::FillList(int row) {
    const QSignalBlocker blocker(NoteList);
    NoteList->clear();
    if (Notes_)
        for (const auto& note : *Notes_)
            NoteList->addItem(ToQString(note->Title));
    // A row of -1 leaves no row selected.
    NoteList->setCurrentRow(row);
}

int TovrNotesViewForm::SelectedIndex() const {
    const int row = NoteList->currentRow();
    // The result is -1 when no list is attached or the row is outside the list.
    if (!Notes_ || row < 0 || row >= static_cast<int>(Notes_->size()))
        return -1;
    return row;
}

int TovrNotesViewForm::IndexOfCurrent() const {
    // The note is found by comparing pointers. The result is -1 when Current_ is null.
    for (size_t i = 0; Current_ && i < Notes_->size(); ++i)
        if ((*Notes_)[i].get() == Current_)
            return static_cast<int>(i);
    return -1;
}

void TovrNotesViewForm::StoreText() {
    if (Current_)
        Current_->Text = FieldToNoteText(NoteTextEdit->toPlainText());
}

void TovrNotesViewForm::ShowCurrent() {
    // Storing comes first, so the field's text goes to the previously shown note before Current_
    // moves.
    StoreText();
    const int index = SelectedIndex();
    Current_ = index >= 0 ? (*Notes_)[static_cast<size_t>(index)].get() : nullptr;
    if (!Current_) {
        NoteTextEdit->clear();
        NoteTextEdit->setEnabled(false);
        return;
    }
    NoteTextEdit->setEnabled(true);
    NoteTextEdit->setPlainText(NoteTextToField(Current_->Text));
    QTextCursor cursor = NoteTextEdit->textCursor();
    // The cursor is placed at the end of the text, ready for typing to continue.
    cursor.movePosition(QTextCursor::End);
    NoteTextEdit->setTextCursor(cursor);
}

void TovrNotesViewForm::NoteListClick() {
    ShowCurrent();
}

void TovrNotesViewForm::AddClick() {
    if (!Notes_)
        return;
    // The field is stored before the modal title dialog opens. The new note starts with no text
    // and becomes the selected row.
    StoreText();
    std::string title;
    if (!GetString(title, kGetStringRequired))
        return;
    auto note = std::make_unique<TMasterNoteInfo>();
    note->Title = title;
    Notes_->push_back(std::move(note));
    FillList(static_cast<int>(Notes_->size()) - 1);
    ShowCurrent();
}

void TovrNotesViewForm::DeleteClick() {
    if (IndexOfCurrent() < 0)
        return;
    if (!AskYesNo(this, QStringLiteral("Удалить текущую заметку?"), QStringLiteral("Предупреждение")))
        return;
    // The index is looked up again after the question. Current_ is cleared before the erase, so
    // its text is not stored into the note being removed.
    const int index = IndexOfCurrent();
    Current_ = nullptr; // its text is not stored
    Notes_->erase(Notes_->begin() + index);
    // Example: deleting index 2 of 5 selects index 1, and deleting index 0 selects the new index
    // 0. Deleting the only note selects nothing.
    FillList(Notes_->empty() ? -1 : std::max(index - 1, 0));
    ShowCurrent();
}

void TovrNotesViewForm::RenameClick() {
    if (!Current_)
        return;
    std::string title = Current_->Title;
    if (!GetString(title, kGetStringRequired))
        return;
    Current_->Title = title;
    // Only this row's text is changed, so the selection and the field stay as they were.
    if (QListWidgetItem* item = NoteList->item(IndexOfCurrent()))
        item->setText(ToQString(title));
}

bool TovrNotesViewForm::eventFilter(QObject* watched, QEvent* event) {
    return GuardedAnswer([&]() -> bool {
        if (watched == NoteTextEdit && event->type() == QEvent::FocusOut)
            StoreText(); // the text field lost the focus
        // The event is always passed on, so the filter never consumes it.
        return QWidget::eventFilter(watched, event);
    });
}

void TovrNotesViewForm::hideEvent(QHideEvent* event) {
    Guarded([&] {
        StoreText(); // FormHide
        QWidget::hideEvent(event);
    });
}

void TovrNotesViewForm::changeEvent(QEvent* event) {
    Guarded([&] {
        QWidget::changeEvent(event);
        // Minimising hides the window instead; "Записи" shows it again as it was.
        if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
            // The hide is queued so that it runs after the state change has been handled. The
            // state is checked again, and the minimised flag is cleared so that a later show
            // brings the window back in its normal state.
            QMetaObject::invokeMethod(this, GuardedSlot([this] {
                                          if (windowState() & Qt::WindowMinimized) {
                                              setWindowState(windowState() & ~Qt::WindowMinimized);
                                              hide();
                                          }
                                      }),
                                      Qt::QueuedConnection);
        }
    });
}

} // namespace ovr
