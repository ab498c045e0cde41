#pragma once
// The fight file: the current fight and the one before it as lines of Windows-1251 text, saved
// after every change the safe way (a temporary file, flushed, renamed over the old one).
//
//   OLVERNO FIGHT 1
//   current
//   option 0                       each fighter throws for himself: 1, else 0
//   round 3 0 5 2 party            number, per fighter, the sides' throws, who acts first
//   known 1                        the marks offered again, one a line
//   ослеплён
//   fighters 1
//   fighter foes 7 5 3 12 6 0 1 1  side, full and current life, armour class, protection,
//   Гоблин 1                       morale ("-" for none), own throw, attacks, marks; then the
//   Goblin                         name, the creature file (empty line for none), the attacks
//   к6                             and the marks as "rounds text"
//   2 ослеплён
//   previous                       optional: the fight before "Новый бой", laid out the same
//   ...
//   end
#include "core/combat/Fight.h"

#include <string>
#include <string_view>

namespace ovr {

inline constexpr std::string_view kFightFileHeader = "OLVERNO FIGHT 1";

std::string FightToText(const TFightData& current, const TFightData* previous);
// Checks the whole text: header, every count against the lines left, every number within the
// fight's limits, "end" with its line break as the last line. False when any of it fails.
bool ParseFightText(std::string_view text, TFightData& current, std::unique_ptr<TFightData>& previous);

bool SaveFight(const std::string& path1251, const TFight& fight);

enum class TFightLoad { Loaded, Missing, SetAside };
// Reads the fight at `path1251` into `fight`. A missing file gives an empty fight; a file that
// cannot be read gives an empty fight too, is renamed to the first free "<path>.bad", "<path>.bad2"
// ... and the log says so (`setAsidePath` gets the new name).
TFightLoad LoadFight(const std::string& path1251, TFight& fight, std::string* setAsidePath = nullptr);

// Saves the fight to `path1251` after each of its changes; a save that fails is logged.
void SaveFightOnChanges(TFight& fight, const std::string& path1251);

} // namespace ovr
