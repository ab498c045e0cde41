/*
 * Sets up the save and open dialogs for game session files and runs them against the play engine.
 * The constructor describes each dialog once. After a save or load that the engine reports as
 * done, the other dialog is pointed at the same file, so its next use starts there. A cancelled
 * dialog or a failed engine call leaves both dialogs as they were.
 */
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
    Describe(SaveSessionDialog, QStringLiteral("Сохранить игровую сессию"));
    SaveSessionDialog.OverwritePrompt = true;
    Describe(LoadSessionDialog, QStringLiteral("Загрузить игровую сессию"));
    LoadSessionDialog.FileMustExist = true;
}

void TSessionDialogs::StartIn(const QString& folder) {
    SaveSessionDialog.InitialDir = folder;
    LoadSessionDialog.InitialDir = folder;
}

void TSessionDialogs::SaveSession(QWidget* parent, TPlayEngine& engine) {
    if (!SaveSessionDialog.Execute(parent))
        return;
    // Any name the system accepts, written exactly as chosen.
    if (engine.SaveSession(PathFromNativeText(SaveSessionDialog.FileName)))
        StartWith(LoadSessionDialog, SaveSessionDialog.FileName);
}

void TSessionDialogs::LoadSession(QWidget* parent, TPlayEngine& engine) {
    if (!LoadSessionDialog.Execute(parent))
        return;
    // Only a load the engine reports as done moves the save dialog to that file; after a failed
    // load the save dialog keeps its previous start.
    if (engine.LoadSession(PathFromNativeText(LoadSessionDialog.FileName)))
        StartWith(SaveSessionDialog, LoadSessionDialog.FileName);
}

} // namespace ovr
