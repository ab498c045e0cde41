// The program: the window, or one of the headless modes for content authors.
#include "core/app/CommandLine.h"
#include "core/app/Headless.h"
#include "core/app/HeadlessPlay.h"
#include "core/app/Installation.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "gui/app/GuiMain.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "Использование:\n"
    "  olverno [--data ПАПКА]                      окно программы\n"
    "  olverno --check [--data ПАПКА]              прочитать всё содержимое и вывести журнал\n"
    "  olverno --lint [--data ПАПКА]               проверить ссылки модулей: по строке на ошибку\n"
    "  olverno --render ВИД ИМЯ [--data ПАПКА]     HTML страницы одной записи\n"
    "  olverno --play ХОД... [--data ПАПКА]        сыграть модуль без окна и вывести страницу игры\n"
    "  olverno --roll ВЫРАЖЕНИЕ [--seed N]         бросить кубики, JSON: кубики, грани, сумма\n"
    "  olverno --combat-stats ИМЯ [--data ПАПКА]   числа существа для боя, JSON\n"
    "ВИД: creature, character, spell, module, item, map (МОДУЛЬ.ФАЙЛ), room (МОДУЛЬ.КОМНАТА)\n"
    "ХОД: room:МОДУЛЬ.КОМНАТА, entrance:МОДУЛЬ.N, choice:N (-1: \"Завершить...\"), go:ЦЕЛЬ,\n"
    "     back, forward, reset, save:ФАЙЛ, load:ФАЙЛ (игровая сессия)\n"
    "ВЫРАЖЕНИЕ: 2к6+3, к20, 4d6-1, значения игры 1...8, 1...11, 1...18, 3...18\n"
    "N: число от 0 до 4294967295; с одним N бросок всегда тот же\n"
    "ПАПКА: папка с содержимым; по умолчанию папка программы, а если содержимого в ней нет -\n"
    "       " OLVERNO_INSTALLED_CONTENT " относительно неё\n";

std::string ExecutableDir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : exe.parent_path().string();
}

// Saves/ and the log go beside the content when the program may write there, otherwise into
// the user's data folder, made on first use.
void UseWritableDir(const ovr::TContentLocation& found, const std::string& dataDir) {
    const ovr::TContentLocation content{dataDir, found.installed && dataDir == found.dir};
    const std::string writable = ovr::WritableDirFor(content, ovr::UserDataDir());
    if (writable != dataDir) {
        std::error_code error;
        std::filesystem::create_directories(writable, error);
    }
    ovr::SetWritableDir(ovr::PathFromNative(writable));
}

// A move as the play mode reads it: 1251 text, but the file of "save:" and "load:" is a path the
// system gives, in whatever script it is named.
std::string PlayMove(const std::string& operand) {
    for (const std::string_view prefix : {"save:", "load:"})
        if (operand.starts_with(prefix))
            return std::string(prefix) + ovr::PathFromNative(std::string_view(operand).substr(prefix.size()));
    return ovr::Utf8ToCp1251(operand);
}

} // namespace

int main(int argc, char** argv) {
    const ovr::TContentLocation found = ovr::FindContent(ExecutableDir(), OLVERNO_INSTALLED_CONTENT);
    const ovr::TCommandLine command =
        ovr::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), found.dir);
    switch (command.mode) {
    case ovr::TRunMode::Error:
        std::cerr << "olverno: " << command.error << '\n';
        return 2;
    case ovr::TRunMode::Help:
        std::cout << kUsage;
        return 0;
    case ovr::TRunMode::Roll: // reads no content and writes nothing
        if (command.seed)
            ovr::SeedRandom(*command.seed);
        return ovr::RunRoll(ovr::Utf8ToCp1251(command.operands[0]), std::cout, std::cerr);
    default:
        break;
    }
    // The installation folder is named as the system names it: content paths are built on it.
    ovr::SetAppDir(ovr::PathFromNative(command.dataDir));
    UseWritableDir(found, command.dataDir);

    const std::vector<std::string>& operands = command.operands;
    switch (command.mode) {
    case ovr::TRunMode::Check:
        return ovr::RunCheck(std::cout);
    case ovr::TRunMode::Lint:
        return ovr::RunLint(std::cout, std::cerr);
    case ovr::TRunMode::Render:
        return ovr::RunRender(operands[0], ovr::Utf8ToCp1251(operands[1]), std::cout, std::cerr);
    case ovr::TRunMode::CombatStats:
        return ovr::RunCombatStats(ovr::Utf8ToCp1251(operands[0]), std::cout, std::cerr);
    case ovr::TRunMode::Play: {
        std::vector<std::string> moves;
        for (const std::string& operand : operands)
            moves.push_back(PlayMove(operand));
        return ovr::RunPlay(moves, std::cout, std::cerr);
    }
    default:
        return ovr::RunGui(argc, argv);
    }
}
