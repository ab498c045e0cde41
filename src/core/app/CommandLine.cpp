/*
 * Parses the program's arguments into a run mode, a data folder, an optional seed and operands,
 * failing on the first misuse with a message. Everything is read in one pass, and operands are
 * taken only once a mode that has them is set, so a mode flag must come before its operands. The
 * operand counts, the seed's mode and the data folder are checked after the pass.
 */
#include "core/app/CommandLine.h"

#include <filesystem>

namespace ovr {

namespace {

// On an error the path is kept as given.
std::string AbsoluteDir(const std::string& dir) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    return error ? dir : absolute.lexically_normal().string();
}

bool IsFolder(const std::string& dir) {
    std::error_code error;
    return std::filesystem::is_directory(dir, error);
}

// Any argument that names no mode maps to Window, which the parser reads as not being a mode flag.
TRunMode ModeOf(const std::string& arg) {
    if (arg == "--check")
        return TRunMode::Check;
    if (arg == "--lint")
        return TRunMode::Lint;
    if (arg == "--render")
        return TRunMode::Render;
    if (arg == "--play")
        return TRunMode::Play;
    if (arg == "--roll")
        return TRunMode::Roll;
    if (arg == "--combat-stats")
        return TRunMode::CombatStats;
    if (arg == "--help" || arg == "-h")
        return TRunMode::Help;
    return TRunMode::Window;
}

TCommandLine Failure(const std::string& message) {
    TCommandLine result;
    result.mode = TRunMode::Error;
    result.error = message + " (see --help)";
    return result;
}

// A dash followed by a digit is not an option, so "-3" can be an operand; a lone "-" is not an
// option either.
bool LooksLikeOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

// A seed: decimal digits, 0 ... 4294967295.
bool ReadSeed(const std::string& text, uint32_t& seed) {
    // More than 10 digits is refused first, so the 64-bit sum cannot overflow; "4294967296" passes
    // that test but exceeds UINT32_MAX.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > UINT32_MAX)
        return false;
    seed = static_cast<uint32_t>(value);
    return true;
}

// The modes that take operands, with how many: -1 for one or more.
int OperandsOf(TRunMode mode) {
    // While parsing only zero or nonzero matters; the exact counts are checked after all arguments
    // are read.
    switch (mode) {
    case TRunMode::Render:
        return 2;
    case TRunMode::Play:
        return -1;
    case TRunMode::Roll:
    case TRunMode::CombatStats:
        return 1;
    default:
        return 0;
    }
}

} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& defaultDataDir) {
    TCommandLine result;
    result.dataDir = defaultDataDir;
    bool dataGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--data") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return Failure("--data needs a folder");
            if (dataGiven)
                return Failure("--data given twice");
            dataGiven = true;
            // Made absolute and normalised at once; whether the folder exists is checked after the
            // pass.
            result.dataDir = AbsoluteDir(args[++i]);
        } else if (arg == "--seed") {
            if (result.seed)
                return Failure("--seed given twice");
            uint32_t seed = 0;
            if (i + 1 >= args.size() || !ReadSeed(args[i + 1], seed))
                return Failure("--seed needs a number from 0 to 4294967295");
            result.seed = seed;
            ++i;
        } else if (const TRunMode mode = ModeOf(arg); mode != TRunMode::Window) {
            // --help ends parsing at once, whatever mode was set before; later arguments are not
            // looked at.
            if (mode == TRunMode::Help)
                return TCommandLine{TRunMode::Help, result.dataDir, {}, {}, {}};
            if (result.mode != TRunMode::Window)
                return Failure(
                    "only one of --check, --lint, --render, --play, --roll, --combat-stats may be given");
            result.mode = mode;
        } else if (LooksLikeOption(arg) && !(result.mode == TRunMode::Roll && result.operands.empty())) {
            return Failure("unknown option " + arg);
        } else if (OperandsOf(result.mode) != 0) {
            result.operands.push_back(arg);
        } else {
            return Failure("unexpected argument " + arg);
        }
    }
    if (result.mode == TRunMode::Render && result.operands.size() != 2)
        return Failure("--render needs KIND and NAME");
    if (result.mode == TRunMode::Play && result.operands.empty())
        return Failure("--play needs at least one move");
    if (result.mode == TRunMode::Roll && result.operands.size() != 1)
        return Failure("--roll needs one dice expression");
    if (result.mode == TRunMode::CombatStats && result.operands.size() != 1)
        return Failure("--combat-stats needs a creature's NAME");
    // Checked after the pass, so --seed may come before or after --roll.
    if (result.seed && result.mode != TRunMode::Roll)
        return Failure("--seed goes with --roll");
    if (dataGiven && !IsFolder(result.dataDir))
        return Failure("--data: no such folder: " + result.dataDir);
    return result;
}

} // namespace ovr
