#pragma once
// The program's command line, read in one place for the window and the headless modes.
#include <string>
#include <vector>

namespace ovr {

enum class TRunMode { Window, Help, Check, Render, Play, Error };

struct TCommandLine {
    TRunMode mode = TRunMode::Window;
    std::string dataDir;               // absolute, UTF-8
    std::vector<std::string> operands; // of --render and --play, UTF-8
    std::string error;                 // one line for standard error when mode is Error
};

// Reads the arguments after the program name. `defaultDataDir` is used when --data is absent.
// An unknown option, a missing value, a second mode, stray operands or a --data folder that does
// not exist give mode Error with the reason; nothing is created on disk.
TCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& defaultDataDir);

} // namespace ovr
