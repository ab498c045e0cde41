#pragma once
// The modes without a window, for content authors and for checking the program from outside.
#include "core/content/Rolling.h"

#include <ostream>
#include <string>

namespace ovr {

// Runs the start-up sequence without a window (and loads every module), echoing each log line to
// `out` in UTF-8. 0 when no "Exception: " line was logged, else 1 (an exception that ends the run
// is logged, printed on standard error and ends it with 1 too).
int RunCheck(std::ostream& out);

// Loads everything as --check does (the log written as it writes it, not echoed), analyses every
// module's links and prints one line per problem in UTF-8 (see ProblemLine), then "N problem(s)".
// 0 when there is none, 1 when there are (or when an exception ended the run: it is logged and
// printed on `err`).
int RunLint(std::ostream& out, std::ostream& err);

// Prints the page HTML of one record in UTF-8 and a newline; `name` is 1251 text. 2 (with a
// one-line message on `err`) for an unknown kind or name, 1 when a content file cannot be read.
// Only the record's own family is read, with the log lines start-up writes for it.
int RunRender(const std::string& kind, const std::string& name, std::ostream& out, std::ostream& err);

// Throws one dice expression (1251 text) and prints one line of JSON in UTF-8:
// {"dice": "2к6+3", "values": [4, 5], "total": 12}. 2 with the dice page's message on `err` when
// the expression cannot be read.
int RunRoll(const std::string& expression, std::ostream& out, std::ostream& err,
            const TRandomSource& random = RandomInt);

// Prints the numbers of the creature whose file is named `name` (1251 text) as one line of JSON in
// UTF-8: name, title without its tags, life dice, armour class, protection roll, morale (null when
// the card gives none) and the attacks' dice. 2 (with a one-line message on `err`) for an unknown
// creature, 1 when a content file cannot be read.
int RunCombatStats(const std::string& name, std::ostream& out, std::ostream& err);

} // namespace ovr
