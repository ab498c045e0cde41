#include "gui/play/SessionDialogs.h"

#include "core/play/PlayEngine.h"
#include "gui/ui/QtText.h"

#include <QFileInfo>

namespace ovr {
namespace {

void Describe(TFileDialog& dialog, const QString& title) {
    dialog.Title = title;
    dialog.Filter = QStringLiteral("Игровые сессии|*.ovsession");
    dialog.DefaultExt = QStringLiteral("OVSESSION");
}

// The dialog starts next time with this file, in its folder.
void StartWith(TFileDialog& dialog, const QString& file) {
    dialog.InitialDir = QFileInfo(file).absolutePath();
    dialog.FileName = file;
}

} // namespace

TSessionDialogs::TSessionDialogs() {
    Describe(SaveDialog1, QStringLiteral("Сохранить игровую сессию"));
    SaveDialog1.OverwritePrompt = true;
    Describe(OpenDialog1, QStringLiteral("Загрузить игровую сессию"));
    OpenDialog1.FileMustExist = true;
}

void TSessionDialogs::StartIn(const QString& folder) {
    SaveDialog1.InitialDir = folder;
    OpenDialog1.InitialDir = folder;
}

void TSessionDialogs::SaveSession(QWidget* parent, TPlayEngine& engine) {
    if (!SaveDialog1.Execute(parent))
        return;
    // Any name the system accepts, written exactly as chosen.
    if (engine.SaveSession(PathFromNativeText(SaveDialog1.FileName)))
        StartWith(OpenDialog1, SaveDialog1.FileName);
}

void TSessionDialogs::LoadSession(QWidget* parent, TPlayEngine& engine) {
    if (!OpenDialog1.Execute(parent))
        return;
    if (engine.LoadSession(PathFromNativeText(OpenDialog1.FileName)))
        StartWith(SaveDialog1, OpenDialog1.FileName);
}

} // namespace ovr
