// Hostile content that once took minutes: a 10 MB line of unclosed tags, a book of 150,000
// entries, and eight tables of twelve cells each placing the next.
#include "core/book/RuleBook.h"
#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace ovr {
namespace {

// A temporary installation folder (AppDir meanwhile) whose log goes nowhere.
class TScratchInstallation {
public:
    // Removes any leftover folder of the same process id and creates a fresh one. The ovrLog.txt
    // link to /dev/null makes writes to that log file in the folder go nowhere, and SetAppDir then
    // points the application at the folder.
    TScratchInstallation()
        : root_(std::filesystem::temp_directory_path() /
                ("olverno-hostile-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        std::filesystem::create_symlink("/dev/null", root_ / "ovrLog.txt");
        SetAppDir(Path());
    }
    ~TScratchInstallation() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string Path() const { return Utf8ToCp1251(root_.string()) + "/"; }
    // Returns the file's full 1251 path, which the benchmarks hand to loaders.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root_ / Cp1251ToUtf8(name), std::ios::binary) << bytes;
        return Path() + name;
    }

private:
    std::filesystem::path root_;
};

void UnclosedTagsLine(benchmark::State& state) {
    const std::string tags[] = {"<page=", "<table=", "<spell=", "<doc=", "<creature="};
    std::string line;
    // Cycles through the five tag openings, such as "<page=x ", until the line reaches 10 MiB, and
    // none of them is ever closed.
    for (size_t i = 0; line.size() < (size_t{10} << 20); ++i)
        line += tags[i % 5] + "x ";
    TGameInfo record;
    for (auto _ : state)
        benchmark::DoNotOptimize(record.ConvertText(line));
    // Both factors are widened before multiplying, so the byte total is computed in 64 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(line.size()));
}
BENCHMARK(UnclosedTagsLine)->Unit(benchmark::kMillisecond);

void BookOf150000Entries(benchmark::State& state) {
    const TScratchInstallation installation;
    std::string text;
    for (int i = 0; i < 150000; ++i)
        text += (i % 3 == 0 ? "FILE f" : "ITEM e") + std::to_string(i) + " \"Entry\" \"page.html\"\r\n";
    const std::string path = installation.Write("RulesBook.info", text);
    for (auto _ : state) {
        // The book is built inside the loop, so each iteration parses the whole file from scratch.
        TRuleBook book;
        book.LoadFromFile(path);
        benchmark::DoNotOptimize(book.Count());
    }
}
BENCHMARK(BookOf150000Entries)->Unit(benchmark::kMillisecond);

void TableChainOfEight(benchmark::State& state) {
    const TScratchInstallation installation;
    for (int level = 0; level < 8; ++level) {
        // Levels 0 to 6 place the next table in each of their twelve cells, and level 7 holds "x".
        // Expanding all eight levels in full would reach 12^7 = 35,831,808 cells.
        std::string table = "[ТАБЛИЦА]\r\nстолбцов = 4\r\n"_cp;
        for (int cell = 0; cell < 12; ++cell)
            table += "[ЯЧЕЙКА]\r\n"_cp +
                     (level < 7 ? "<table=t" + std::to_string(level + 1) + ".tbl>" : "x") + "\r\n";
        installation.Write("t" + std::to_string(level) + ".tbl", table);
    }
    size_t size = 0;
    for (auto _ : state) {
        TGameInfo record;
        // Dir names the folder holding the tables, against which "t0.tbl" is given.
        record.Dir = installation.Path();
        size = record.ConvertText("<table=t0.tbl>").size();
    }
    // Reports the output size of the last iteration in MiB.
    state.counters["html_MB"] = static_cast<double>(size) / (1 << 20);
}
BENCHMARK(TableChainOfEight)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ovr

// Defines main, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
