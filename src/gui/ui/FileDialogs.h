#pragma once
// The open and save dialogs of the program, kept as fields of the window that owns them: a title,
// a filter in the form "Описание|*.ext", a default extension, the folder and file it starts with,
// and its options. Execute runs the platform's file dialog; tests install an interceptor that
// chooses the file instead, so that no dialog ever opens in a test.
#include <QString>
#include <functional>

class QWidget;

namespace ovr {

class TFileDialog {
public:
    enum class TKind { Open, Save };
    explicit TFileDialog(TKind kind) : Kind(kind) {}

    TKind Kind;
    QString Title;
    QString Filter;     // "Описание|*.ext"
    QString DefaultExt; // without the dot; added to a name typed without extension
    QString InitialDir;
    QString FileName;             // the file it starts with; after Execute, the chosen one
    bool OverwritePrompt = false; // asks before an existing file is replaced
    bool FileMustExist = false;

    // Runs the dialog modally; true when a file was chosen (it is then in FileName).
    bool Execute(QWidget* parent);
};

// Chooses in place of the user: the full name of the chosen file, or an empty text for "Отмена".
// An empty function brings back the real dialogs.
using TFileDialogInterceptor = std::function<QString(const TFileDialog& dialog)>;
void SetFileDialogInterceptor(TFileDialogInterceptor interceptor);

} // namespace ovr
