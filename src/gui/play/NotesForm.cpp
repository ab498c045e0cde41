#include "gui/play/NotesForm.h"

#include "gui/ui/HtmlViewer.h"
#include "gui/ui/KeyboardShortcuts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ovr {

TovrNotesForm::TovrNotesForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Заметки по модулям"));
    HtmlViewer1 = new THtmlViewer(this);
    HtmlViewer1->setFocusPolicy(Qt::NoFocus);
    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setDefault(true); // Escape closes a dialog as well
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HtmlViewer1, 1);
    layout->addLayout(bottom);
    resize(600, 450);
    AddPageKeys(this, [this] { return HtmlViewer1; });
}

void ShowGameNotesPage(QWidget* owner, const std::string& html) {
    TovrNotesForm form(owner);
    form.HtmlViewer1->LoadFromString(html);
    form.exec();
}

} // namespace ovr
