#pragma once
// The two session buttons of the game text page with their file dialogs: "Сохранить игровую
// сессию" saves the game through SaveSessionDialog, "Загрузить игровую сессию" loads one through
// LoadSessionDialog. Both dialogs start in the saves folder; a file saved becomes the one the open
// dialog starts with, and a file loaded the one the save dialog starts with.
#include "gui/ui/FileDialogs.h"

#include <QString>

class QWidget;

namespace ovr {

class TPlayEngine;

class TSessionDialogs {
public:
    TSessionDialogs();

    // Both dialogs start in this folder (start-up gives them the saves folder).
    void StartIn(const QString& folder);
    // The save button: the file chosen in SaveSessionDialog gets the game.
    void SaveSession(QWidget* parent, TPlayEngine& engine);
    // The load button: the file chosen in LoadSessionDialog replaces the game.
    void LoadSession(QWidget* parent, TPlayEngine& engine);

    TFileDialog SaveSessionDialog{TFileDialog::TKind::Save};
    TFileDialog LoadSessionDialog{TFileDialog::TKind::Open};
};

} // namespace ovr
