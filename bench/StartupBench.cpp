// Start-up cost on a large installation (1x and 4x): the whole start-up load and the bare reading
// of the same files, in CPU time of the whole process (start-up reads on worker threads) and in
// real time (the markup converter's throughput is ConvertBench's).
#include "GeneratedInstallation.h"

#include "core/app/ContentLibrary.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace ovr {
namespace {

using bench::TGeneratedInstallation;

// The generated installation at a scale (1: the generator's own size). One at a time: each is
// written into the same temporary folder.
const TGeneratedInstallation& Installation(int scale) {
    static std::unique_ptr<TGeneratedInstallation> installation;
    static int writtenScale = 0;
    if (scale != writtenScale) {
        installation.reset();
        bench::TInstallationSize size;
        size.Creatures *= scale;
        size.Characters *= scale;
        size.Spells *= scale;
        installation = std::make_unique<TGeneratedInstallation>(size);
        writtenScale = scale;
    }
    return *installation;
}

void BM_StartupLoad(benchmark::State& state) {
    const TGeneratedInstallation& installation = Installation(static_cast<int>(state.range(0)));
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

void BM_ReadFilesOnce(benchmark::State& state) {
    const TGeneratedInstallation& installation = Installation(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        uint64_t total = 0;
        for (const std::string& path : installation.Files())
            total += ReadFileBytes(path).size();
        benchmark::DoNotOptimize(total);
    }
    state.counters["files"] = static_cast<double>(installation.Files().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * installation.Bytes()));
}

// Each scale's start-up beside its raw read, under the same load.
const bool kRegistered = [] {
    for (const int scale : {1, 4}) {
        benchmark::RegisterBenchmark("BM_StartupLoad", BM_StartupLoad)
            ->Arg(scale)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_ReadFilesOnce", BM_ReadFilesOnce)
            ->Arg(scale)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    }
    return true;
}();

} // namespace
} // namespace ovr

BENCHMARK_MAIN();
