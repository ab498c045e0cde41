#pragma once
// TovrGetStringForm: the small dialog that asks for one value (a note's title), and GetString,
// which shows it and hands back the value.
#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace ovr {

enum TGetStringOption : int {
    kGetStringRequired = 1,   // an empty value is refused
    kGetStringIdentifier = 2, // only an identifier (ASCII letter or "_", then letters, digits, "_")
};

class TovrGetStringForm;
// Checks a value on "ОК" after the built-in checks: may change the text (1251); clearing `accept`
// keeps the dialog open.
using TGetStringCallback = std::function<void(TovrGetStringForm& form, std::string& text, bool& accept)>;

class TovrGetStringForm : public QDialog {
    Q_OBJECT
public:
    explicit TovrGetStringForm(QWidget* parent = nullptr);

    int Options = 0;
    TGetStringCallback Callback;

    QLineEdit* ValueEdit = nullptr;
    QPushButton* OkButton = nullptr;     // "ОК"
    QPushButton* CancelButton = nullptr; // "Отмена"

    void OkClick();
};

// Asks for a value starting from `text` (1251). True and the new text on "ОК"; false and the text
// unchanged otherwise.
bool GetString(std::string& text, int options, const TGetStringCallback& callback = {});

} // namespace ovr
