#pragma once
// Playing modules without the window: the moves of the game master given on the command line,
// each made as the window would make it, and the resulting game text page printed.
#include <ostream>
#include <string>
#include <vector>

namespace ovr {

// One move: "room:MODULE.ROOM", "entrance:MODULE.N", "choice:N", "go:TARGET", "back", "forward",
// "reset", "save:FILE", "load:FILE". Text is 1251.
struct TPlayMove {
    enum Kind { Room, Entrance, Choice, Go, Back, Forward, Reset, Save, Load } kind = Back;
    std::string module; // Room, Entrance
    std::string name;   // Room: the room; Go: the target; Save, Load: the session file
    int number = 0;     // Entrance, Choice
};

// False (and a one-line reason) when the text is not a move.
bool ParsePlayMove(const std::string& text, TPlayMove& move, std::string& error);

// Runs start-up without a window (writing the log, printing nothing of it), makes the moves (1251
// text) in order and prints in UTF-8 the game text document, one line per choice and the revealed
// notes page. Message boxes go to `err`, one line each. 0 when done; 2 (with a one-line message on
// `err`) for a move that cannot be parsed or made; 1 when an error (out of memory too) ended the
// run: it is logged and printed on `err` as "Exception: " + message.
int RunPlay(const std::vector<std::string>& moves, std::ostream& out, std::ostream& err);

} // namespace ovr
