/*
 * Routes every message box through ShowMessageBox. That function either hands the request to an
 * interceptor set by SetMessageBoxInterceptor or builds and runs a modal QMessageBox. The
 * interceptor is one function-local static shared by all calls. The three helpers only fill in a
 * TMessageBoxRequest with a caption, an icon and the kind of buttons.
 */
#include "gui/ui/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace ovr {

namespace {

// A function-local static, so the interceptor exists on first use from either setter or caller,
// and stays empty until set.
TMessageBoxInterceptor& Interceptor() {
    static TMessageBoxInterceptor interceptor;
    return interceptor;
}

// Information, and any value outside the enum, falls through to the information icon.
QMessageBox::Icon BoxIcon(TMessageIcon icon) {
    switch (icon) {
    case TMessageIcon::Error:
        return QMessageBox::Critical;
    case TMessageIcon::Warning:
        return QMessageBox::Warning;
    case TMessageIcon::Question:
        return QMessageBox::Question;
    case TMessageIcon::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

void SetMessageBoxInterceptor(TMessageBoxInterceptor interceptor) {
    Interceptor() = std::move(interceptor);
}

bool ShowMessageBox(const TMessageBoxRequest& request) {
    // A set interceptor answers every kind of box, and its result is returned as it is.
    if (Interceptor())
        return Interceptor()(request);
    QMessageBox box(BoxIcon(request.Icon), request.Caption, request.Text, QMessageBox::NoButton,
                    request.Parent);
    box.setTextFormat(Qt::PlainText); // names from content in a message show as written
    if (!request.YesNo) {
        QPushButton* ok = box.addButton(QMessageBox::Ok);
        QPushButton* other = request.OtherButton.isEmpty()
                                 ? nullptr
                                 : box.addButton(request.OtherButton, QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.exec();
        // False when no other button was offered, or when the box was closed any way but through
        // that button.
        return other != nullptr && box.clickedButton() == other;
    }
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    // Closing the box any way other than the yes button counts as no.
    return box.clickedButton() == yes;
}

void ShowErrorBox(QWidget* parent, const QString& text) {
    // Error boxes offer only OK, so the result is dropped.
    ShowMessageBox({parent, text, QStringLiteral("Ошибка"), TMessageIcon::Error, false, {}});
}

void ShowInfoBox(QWidget* parent, const QString& text) {
    ShowMessageBox({parent, text, QStringLiteral("Сообщение"), TMessageIcon::Information, false, {}});
}

bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) {
    return ShowMessageBox({parent, text, caption, TMessageIcon::Question, true, {}});
}

} // namespace ovr
