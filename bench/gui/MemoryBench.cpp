// Memory of the program after start-up on a generated installation (scale 1: 5,000 creatures,
// 500 character classes, 3,000 spells; scale n: n times as many), against the content bytes it
// read. The program itself is started, once per installation and mode, with a clean home:
//  - `--check`: the peak resident size of the run (its records live until it ends);
//  - the window (offscreen): the resident size kSettleMs after the log says "Initialization OK",
//    when the search index has been built in the background.
// Growth is each figure minus the same figure on an empty installation.
// Usage: MemoryBench [--scales 1,4] [--settle-ms N]
#include "WindowInstallation.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ovr {
namespace {

int gSettleMs = 10000;

struct TChild {
    pid_t Pid = 0;
    QTemporaryDir Home; // settings, saves and the log where the program would put them for a user
};

bool Spawn(TChild& child, const std::vector<std::string>& arguments) {
    std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen",
                                         "HOME=" + child.Home.path().toStdString(),
                                         "XDG_CONFIG_HOME=" + child.Home.path().toStdString() + "/config",
                                         "XDG_DATA_HOME=" + child.Home.path().toStdString() + "/data",
                                         "XDG_RUNTIME_DIR=" + child.Home.path().toStdString()};
    std::vector<char*> args, env;
    std::vector<std::string> argStore = arguments;
    for (std::string& argument : argStore)
        args.push_back(argument.data());
    args.push_back(nullptr);
    for (std::string& variable : environment)
        env.push_back(variable.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawn(&child.Pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0;
}

// Peak resident size of `olverno --check`, in bytes.
long long CheckPeak(const std::string& dirNative) {
    TChild child;
    if (!Spawn(child, {OLVERNO_PROGRAM, "--check", "--data", dirNative}))
        return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(child.Pid, &status, 0, &usage) != child.Pid || !WIFEXITED(status))
        return -1;
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

long long ResidentBytes(pid_t pid) {
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::atoll(line.c_str() + 6) * 1024;
    return -1;
}

// Resident size of the window kSettleMs after start-up wrote "Initialization OK", in bytes.
long long WindowResident(const std::string& dirNative) {
    TChild child;
    if (!Spawn(child, {OLVERNO_PROGRAM, "--data", dirNative}))
        return -1;
    const std::string log = dirNative + "/ovrLog.txt";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (ReadFile(log).find("Initialization OK") == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(gSettleMs));
    const long long resident = ResidentBytes(child.Pid);
    ::kill(child.Pid, SIGKILL);
    ::waitpid(child.Pid, nullptr, 0);
    return resident;
}

struct TFigures {
    long long Check = 0;
    long long Window = 0;
};

TFigures Measure(const std::string& dirNative) {
    std::remove((dirNative + "/ovrLog.txt").c_str());
    TFigures figures{CheckPeak(dirNative), 0};
    std::remove((dirNative + "/ovrLog.txt").c_str());
    figures.Window = WindowResident(dirNative);
    return figures;
}

void Report(const char* what, long long figure, long long empty, uint64_t bytes) {
    const double growth = static_cast<double>(figure - empty);
    std::printf("  %-28s %8.1f MB, growth %7.1f MB = %.2f x content\n", what,
                static_cast<double>(figure) / 1e6, growth / 1e6, growth / static_cast<double>(bytes));
}

int MeasureScale(int scale, const TFigures& empty) {
    const bench::TGeneratedInstallation installation(bench::ScaledSize(scale));
    bench::AddWindowFiles(installation);
    const std::string dirNative = Cp1251ToUtf8(installation.Dir());
    const TFigures figures = Measure(dirNative);
    if (figures.Check < 0 || figures.Window < 0) {
        std::fprintf(stderr, "scale %d: the program could not be measured\n", scale);
        return 1;
    }
    std::printf("scale %d: %zu files, %.2f MB of content\n", scale, installation.Files().size(),
                static_cast<double>(installation.Bytes()) / 1e6);
    Report("--check, peak", figures.Check, empty.Check, installation.Bytes());
    Report("window, after start-up", figures.Window, empty.Window, installation.Bytes());
    std::fflush(stdout);
    return 0;
}

} // namespace
} // namespace ovr

int main(int argc, char** argv) {
    using namespace ovr;
    std::vector<int> scales{1, 4};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--scales" && i + 1 < argc)
            scales = bench::ParseScales(argv[++i]);
        else if (option == "--settle-ms" && i + 1 < argc)
            gSettleMs = std::max(0, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: MemoryBench [--scales 1,4] [--settle-ms N]\n");
            return 2;
        }
    }
    const QTemporaryDir emptyInstallation;
    const TFigures empty = Measure(emptyInstallation.path().toStdString());
    if (empty.Check < 0 || empty.Window < 0) {
        std::fprintf(stderr, "the program could not be measured on an empty installation\n");
        return 1;
    }
    std::printf("empty installation: --check peak %.1f MB, window %.1f MB\n",
                static_cast<double>(empty.Check) / 1e6, static_cast<double>(empty.Window) / 1e6);
    for (const int scale : scales)
        if (MeasureScale(scale, empty) != 0)
            return 1;
    return 0;
}
