// Start-up cost on a large installation: the whole start-up load and the bare reading of the same
// files (the markup converter's throughput is ConvertBench's).
#include "GeneratedInstallation.h"

#include "app/ContentLibrary.h"
#include "text/FileAccess.h"
#include "text/Folders.h"
#include "text/Log.h"

#include <benchmark/benchmark.h>

#include <string>

namespace ovr {
namespace {

using bench::TGeneratedInstallation;

const TGeneratedInstallation& Installation() {
    static const TGeneratedInstallation installation;
    return installation;
}

void BM_StartupLoad(benchmark::State& state) {
    const TGeneratedInstallation& installation = Installation();
    SetAppDir(installation.Dir());
    TStartupObserver quiet;
    size_t records = 0;
    for (auto _ : state) {
        ResetLogStarted(); // each start-up begins a new log, as a new run does
        TContentLibrary library;
        library.RunStartup(quiet);
        records = library.Creatures.size() + library.Characters.size() + library.Spells.size();
        benchmark::DoNotOptimize(records);
    }
    const bench::TInstallationSize& size = installation.Size();
    if (records != static_cast<size_t>(size.Creatures + size.Characters + size.Spells))
        state.SkipWithError("start-up did not read every record");
    state.counters["records"] = static_cast<double>(records);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * installation.Bytes()));
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadFilesOnce(benchmark::State& state) {
    const TGeneratedInstallation& installation = Installation();
    for (auto _ : state) {
        uint64_t total = 0;
        for (const std::string& path : installation.Files())
            total += ReadFileBytes(path).size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["files"] = static_cast<double>(installation.Files().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * installation.Bytes()));
}
BENCHMARK(BM_ReadFilesOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace ovr

BENCHMARK_MAIN();
