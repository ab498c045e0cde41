#pragma once
// The program's command line, read in one place for the window and the headless modes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovr {

enum class TRunMode { Window, Help, Check, Lint, Render, Play, Roll, CombatStats, Error };

struct TCommandLine {
    TRunMode mode = TRunMode::Window;
    std::string dataDir;               // absolute, UTF-8
    std::vector<std::string> operands; // of --render, --play, --roll and --combat-stats, UTF-8
    std::optional<uint32_t> seed;      // --seed of --roll
    std::string error;                 // one line for standard error when mode is Error
};

// Reads the arguments after the program name. `defaultDataDir` is used when --data is absent.
// An unknown option, a missing value, a second mode, stray operands, a --seed that is not a number
// from 0 to 4294967295 or comes without --roll, or a --data folder that does not exist give mode
// Error with the reason; nothing is created on disk.
TCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& defaultDataDir);

} // namespace ovr
