#include "core/app/CommandLine.h"

#include <filesystem>

namespace ovr {

namespace {

std::string AbsoluteDir(const std::string& dir) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    return error ? dir : absolute.lexically_normal().string();
}

bool IsFolder(const std::string& dir) {
    std::error_code error;
    return std::filesystem::is_directory(dir, error);
}

TRunMode ModeOf(const std::string& arg) {
    if (arg == "--check")
        return TRunMode::Check;
    if (arg == "--render")
        return TRunMode::Render;
    if (arg == "--play")
        return TRunMode::Play;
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

bool LooksLikeOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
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
            result.dataDir = AbsoluteDir(args[++i]);
        } else if (const TRunMode mode = ModeOf(arg); mode != TRunMode::Window) {
            if (mode == TRunMode::Help)
                return TCommandLine{TRunMode::Help, result.dataDir, {}, {}};
            if (result.mode != TRunMode::Window)
                return Failure("only one of --check, --render, --play may be given");
            result.mode = mode;
        } else if (LooksLikeOption(arg)) {
            return Failure("unknown option " + arg);
        } else if (result.mode == TRunMode::Render || result.mode == TRunMode::Play) {
            result.operands.push_back(arg);
        } else {
            return Failure("unexpected argument " + arg);
        }
    }
    if (result.mode == TRunMode::Render && result.operands.size() != 2)
        return Failure("--render needs KIND and NAME");
    if (result.mode == TRunMode::Play && result.operands.empty())
        return Failure("--play needs at least one move");
    if (dataGiven && !IsFolder(result.dataDir))
        return Failure("--data: no such folder: " + result.dataDir);
    return result;
}

} // namespace ovr
