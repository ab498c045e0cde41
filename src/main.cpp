// The program: the window, or one of the headless modes for content authors.
#include "app/GuiMain.h"
#include "app/Headless.h"
#include "app/HeadlessPlay.h"
#include "text/Cp1251.h"
#include "text/Folders.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kUsage =
    "Использование:\n"
    "  olverno [--data ПАПКА]                      окно программы\n"
    "  olverno --check [--data ПАПКА]              прочитать всё содержимое и вывести журнал\n"
    "  olverno --render ВИД ИМЯ [--data ПАПКА]     HTML страницы одной записи\n"
    "  olverno --play ХОД... [--data ПАПКА]        сыграть модуль без окна и вывести страницу игры\n"
    "ВИД: creature, character, spell, module, item, map (МОДУЛЬ.ФАЙЛ), room (МОДУЛЬ.КОМНАТА)\n"
    "ХОД: room:МОДУЛЬ.КОМНАТА, entrance:МОДУЛЬ.N, choice:N (-1: \"Завершить...\"), go:ЦЕЛЬ,\n"
    "     back, forward, reset, save:ФАЙЛ, load:ФАЙЛ (игровая сессия)\n"
    "ПАПКА: папка с содержимым (по умолчанию папка программы)\n";

std::string ExecutableDir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().string();
}

std::string AbsoluteDir(const std::string& dir) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    return error ? dir : absolute.lexically_normal().string();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string dataDir = ExecutableDir();
    std::string mode;
    std::vector<std::string> operands;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data" && i + 1 < args.size()) {
            dataDir = AbsoluteDir(args[++i]);
        } else if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (args[i] == "--check" || args[i] == "--render" || args[i] == "--play") {
            mode = args[i];
        } else if (!mode.empty()) {
            operands.push_back(args[i]);
        }
    }
    ovr::SetAppDir(ovr::Utf8ToCp1251(dataDir));

    if (mode == "--check")
        return ovr::RunCheck(std::cout);
    if (mode == "--render") {
        if (operands.size() != 2) {
            std::cerr << "--render needs KIND and NAME (see --help)\n";
            return 2;
        }
        return ovr::RunRender(operands[0], ovr::Utf8ToCp1251(operands[1]), std::cout, std::cerr);
    }
    if (mode == "--play") {
        if (operands.empty()) {
            std::cerr << "--play needs at least one move (see --help)\n";
            return 2;
        }
        std::vector<std::string> moves;
        for (const std::string& operand : operands)
            moves.push_back(ovr::Utf8ToCp1251(operand));
        return ovr::RunPlay(moves, std::cout, std::cerr);
    }
    return ovr::RunGui(argc, argv);
}
