#pragma once
// Small rules shared by the module records: identifiers, list splitting and go targets.
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

// A module, room, text part, note or item identifier: non-empty, an ASCII letter or underscore
// first, then ASCII letters, digits and underscores.
bool IsValidIdent(std::string_view text);

// Cuts a list at the separator and at every CR and LF. Blanks, tabs, CR and LF before an entry
// are skipped, blanks at its end stay; a single or double quote keeps everything up to the next
// quote of the same kind in the entry (quotes included); empty entries are dropped.
std::vector<std::string> SplitList(std::string_view text, char separator);

// Checks and normalises the target of a go link: identifiers joined by full stops, optionally
// ending in "#" + identifier. Valid: true and the normalised target. Invalid: false and an empty
// target; a text without any part is invalid and stays as it is.
bool NormalizeGoTarget(std::string& target);

} // namespace ovr
