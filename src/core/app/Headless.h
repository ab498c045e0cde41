#pragma once
// The modes without a window, for content authors and for checking the program from outside.
#include <ostream>
#include <string>

namespace ovr {

// Runs the start-up sequence without a window (and loads every module), echoing each log line to
// `out` in UTF-8. 0 when no "Exception: " line was logged, else 1 (an exception that ends the run
// is logged, printed on standard error and ends it with 1 too).
int RunCheck(std::ostream& out);

// Prints the page HTML of one record in UTF-8 and a newline; `name` is 1251 text. 2 (with a
// one-line message on `err`) for an unknown kind or name, 1 when a content file cannot be read.
// Only the record's own family is read, with the log lines start-up writes for it.
int RunRender(const std::string& kind, const std::string& name, std::ostream& out, std::ostream& err);

} // namespace ovr
