#pragma once
// Every message box of the program goes through here, so that tests can record the boxes
// instead of waiting for a user to close them.
#include <QString>
#include <functional>

class QWidget;

namespace ovr {

enum class TMessageIcon { Error, Information, Warning, Question };

struct TMessageBoxRequest {
    QWidget* Parent = nullptr;
    QString Text;
    QString Caption;
    TMessageIcon Icon = TMessageIcon::Information;
    bool YesNo = false; // a question with the buttons "Да" and "Нет"
    // A box that is no question may offer a second button beside "OK": the result then says
    // whether it was chosen.
    QString OtherButton;
};

// Answers a box in place of the user: the result is the "Да" answer of a question (ignored for
// other boxes). An empty function brings back the real boxes.
using TMessageBoxInterceptor = std::function<bool(const TMessageBoxRequest&)>;
void SetMessageBoxInterceptor(TMessageBoxInterceptor interceptor);

// Caption "Ошибка", error icon.
void ShowErrorBox(QWidget* parent, const QString& text);
// Caption "Сообщение", information icon.
void ShowInfoBox(QWidget* parent, const QString& text);
// Question icon, buttons "Да" and "Нет"; true for "Да".
bool AskYesNo(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Сообщение"));
// Any other box: the general form behind the three above.
bool ShowMessageBox(const TMessageBoxRequest& request);

} // namespace ovr
