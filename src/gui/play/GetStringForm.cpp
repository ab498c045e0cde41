/*
 * A small modal dialog with one line edit and "ОК"/"Отмена" buttons. GetString creates it, seeds
 * the field with the caller's text and runs it, and copies the field back only when the dialog is
 * accepted. OkClick applies the option checks and then the optional callback, and keeps the dialog
 * open after any refusal.
 */
#include "gui/play/GetStringForm.h"

#include "core/modules/ModuleTools.h"
#include "gui/ui/Guarded.h"
#include "gui/ui/MessageBoxes.h"
#include "gui/ui/QtText.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ovr {

TovrGetStringForm::TovrGetStringForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Укажите значение"));
    ValueEdit = new QLineEdit(this);
    OkButton = new QPushButton(QStringLiteral("ОК"), this);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, GuardedSlot(this, &TovrGetStringForm::OkClick));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ValueEdit);
    layout->addLayout(buttons);
    // The fixed 289x66 window is centred on the primary screen's available area. If there is no
    // primary screen, it stays where Qt places it.
    setFixedSize(289, 66);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TovrGetStringForm::OkClick() {
    std::string text = FromQString(ValueEdit->text());
    // The identifier check runs before the required check, and each shows its own error and keeps
    // the dialog open.
    if ((Options & kGetStringIdentifier) && !IsValidIdent(text)) {
        ShowErrorBox(this, QStringLiteral("Значение не является правильным идентификатором"));
        return;
    }
    if ((Options & kGetStringRequired) && text.empty()) {
        ShowErrorBox(this, QStringLiteral("Не указано значение"));
        return;
    }
    if (Callback) {
        bool accept = true;
        Callback(*this, text, accept);
        if (!accept)
            return;
        // The callback may have changed the text. It is written back to the field because
        // GetString reads its result from there.
        ValueEdit->setText(ToQString(text));
    }
    accept();
}

bool GetString(std::string& text, int options, const TGetStringCallback& callback) {
    TovrGetStringForm form;
    form.Options = options;
    form.Callback = callback;
    form.ValueEdit->setText(ToQString(text));
    // Any close other than acceptance, such as "Отмена" or Escape, leaves `text` untouched.
    if (form.exec() != QDialog::Accepted)
        return false;
    text = FromQString(form.ValueEdit->text());
    return true;
}

} // namespace ovr
