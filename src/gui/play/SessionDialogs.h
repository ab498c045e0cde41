#pragma once
// The two session buttons of the game text page with their file dialogs: SpeedButton30 saves the
// game through SaveDialog1, SpeedButton31 loads one through OpenDialog1. Both dialogs start in the
// saves folder; a file saved becomes the one the open dialog starts with, and a file loaded the
// one the save dialog starts with.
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
    // SpeedButton30Click: the file chosen in SaveDialog1 gets the game.
    void SaveSession(QWidget* parent, TPlayEngine& engine);
    // SpeedButton31Click: the file chosen in OpenDialog1 replaces the game.
    void LoadSession(QWidget* parent, TPlayEngine& engine);

    TFileDialog SaveDialog1{TFileDialog::TKind::Save};
    TFileDialog OpenDialog1{TFileDialog::TKind::Open};
};

} // namespace ovr
