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
    Edit1 = new QLineEdit(this);
    Button1 = new QPushButton(QStringLiteral("ОК"), this);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, GuardedSlot(this, &TovrGetStringForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);
    setFixedSize(289, 66);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TovrGetStringForm::Button1Click() {
    std::string text = FromQString(Edit1->text());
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
        Edit1->setText(ToQString(text));
    }
    accept();
}

bool GetString(std::string& text, int options, const TGetStringCallback& callback) {
    TovrGetStringForm form;
    form.Options = options;
    form.Callback = callback;
    form.Edit1->setText(ToQString(text));
    if (form.exec() != QDialog::Accepted)
        return false;
    text = FromQString(form.Edit1->text());
    return true;
}

} // namespace ovr
