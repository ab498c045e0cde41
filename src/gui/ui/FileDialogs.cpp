/*
 * Runs a TFileDialog either through an installed interceptor or through a modal QFileDialog built
 * from its fields, then stores the chosen path back in FileName. The interceptor is a single
 * function-local static shared by every dialog. Installing one therefore affects all later Execute
 * calls, until an empty function is set again.
 */
#include "gui/ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <utility>

namespace ovr {
namespace {

TFileDialogInterceptor& Interceptor() {
    static TFileDialogInterceptor interceptor;
    return interceptor;
}

// "Описание|*.ext|Другое|*.x" in the form of Qt's name filters: "Описание (*.ext);;Другое (*.x)".
QString QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, a trailing lone part is dropped, and the ';' between patterns
    // becomes the space Qt expects: "Тексты|*.txt;*.log" gives "Тексты (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

} // namespace

void SetFileDialogInterceptor(TFileDialogInterceptor interceptor) {
    Interceptor() = std::move(interceptor);
}

bool TFileDialog::Execute(QWidget* parent) {
    QString chosen;
    if (Interceptor()) {
        chosen = Interceptor()(*this);
    } else {
        QFileDialog dialog(parent, Title, QDir(InitialDir).filePath(FileName), QtNameFilters(Filter));
        dialog.setAcceptMode(Kind == TKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !OverwritePrompt);
        // File names are case-sensitive here: the added extension is the one the filter lists.
        dialog.setDefaultSuffix(DefaultExt.toLower());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    // An empty result, whether from Cancel or from the interceptor, leaves FileName as it was.
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

} // namespace ovr
