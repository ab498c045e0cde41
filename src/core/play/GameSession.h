#pragma once
// Saving the play state of a TPlayEngine to a session file and loading it back. Modules, rooms,
// text parts and items are stored by their identifiers and looked up again on loading; what no
// longer exists is skipped, or its step marked Broken and cut out of the history.
//
// A file is read and checked completely before the game in progress is touched: a damaged or
// foreign file costs nothing. Saving writes a temporary file and renames it over the old one.
#include "core/play/GameState.h"

#include <string>
#include <string_view>

namespace ovr {

class TPlayEngine;
class TPlayWindow;

// The bytes of the engine's play state as a session file. Text typed in the master notes window
// and not yet stored is stored first.
std::string SessionBytes(TPlayEngine& engine);

// Writes the play state to the file; false (after the box "Невозможно сохранить игровую
// сессию") when it cannot be written completely. The play state is not changed.
bool SaveSession(TPlayEngine& engine, TPlayWindow& window, const std::string& fileName);

// Replaces the play state by the file's; false (after the box "Невозможно загрузить игровую
// сессию") when the file cannot be read or is not a complete session, the game in progress then
// untouched. A game in progress is saved to the autosave file before it is replaced.
bool LoadSession(TPlayEngine& engine, TPlayWindow& window, const std::string& fileName);
// The same for the bytes of a file.
bool LoadSessionFromBytes(TPlayEngine& engine, TPlayWindow& window, std::string_view bytes);

// Binds the play state again to the module records after rooms or modules were read again while
// running: the state goes through its session bytes and back, as loading a session does, so a step
// whose room (or text part) is gone is marked Broken and the history repaired around it, and item
// mentions and revealed notes follow the new rooms. Nothing else of the game changes, the page on
// screen stays as it is and nothing is autosaved: the next page shows the new text.
void RebindPlayState(TPlayEngine& engine);

// Saves a game in progress (any step, revealed note or master note) to AutoSavePath(), creating
// the saves folder when needed; nothing for an empty game. The autosaves before it move one
// generation down first ("Автосохранение.ovsession" becomes "Автосохранение 2.ovsession", that one
// "Автосохранение 3.ovsession", and the third is dropped), so one more thrown-away game never
// costs the one before. A failure is logged, never shown: the game master is busy throwing the
// game away. False only when a game could not be saved.
bool AutoSaveSession(TPlayEngine& engine);
inline constexpr int kAutoSaveGenerations = 3;
// The autosave of a generation, 1 the newest.
std::string AutoSavePath(int generation = 1);
// Moves each autosave one generation down, dropping the oldest.
void RotateAutoSaves();
// The newest autosave when it is a complete session: when it was written ("17.12.2026 09:50",
// local time) and the name of the module of its step shown ("" for a game without one). False
// when there is none or it cannot be read.
bool DescribeAutoSave(TPlayEngine& engine, std::string& date, std::string& moduleName);

// Steps that could not be resolved are never walked into: scanning down from the step below the
// current one to the first Broken step, the history is cut to begin with the first visit started
// after it (the current step counts when it starts one), or emptied when there is none. The
// current step itself is kept even when it is Broken.
void RepairHistory(TGamePartList& parts, int32_t& currentPart);

} // namespace ovr
