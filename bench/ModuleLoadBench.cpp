// Background loading of a large module: how long the loading thread needs for 5,000 locations,
// and how long the main thread is blocked meanwhile (starting the thread and taking the
// hand-over). Also how long destroying a module that is still loading takes (program exit).
#include "core/modules/ItemInfo.h"
#include "core/modules/MainThreadQueue.h"
#include "core/modules/ModuleInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include "BigModuleFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace ovr {
namespace {
using namespace bench;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long the main thread spends in each hand-over: wall time, and its own CPU time (the wall
// time also counts any moment the system gave the processor to another thread).
class TTimingQueue : public TMainThreadQueue {
public:
    std::shared_ptr<TPumpedQueue> Inner = std::make_shared<TPumpedQueue>();
    Clock::duration LongestWall{};
    std::chrono::nanoseconds LongestCpu{};

    void Post(std::function<void()> task) override {
        Inner->Post([this, task = std::move(task)] {
            const auto wall = Clock::now();
            const auto cpu = ThreadCpuTime();
            task();
            LongestCpu = std::max(LongestCpu, ThreadCpuTime() - cpu);
            LongestWall = std::max(LongestWall, Clock::now() - wall);
        });
    }
    static std::chrono::nanoseconds ThreadCpuTime() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }
};

double Microseconds(auto duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

void BM_ModuleBackgroundLoad(benchmark::State& state) {
    const std::string description = BigModule().DescriptionFile();
    auto queue = std::make_shared<TTimingQueue>();
    SetMainThreadQueue(queue);
    Clock::duration startWall{};
    std::chrono::nanoseconds startCpu{};
    int rooms = 0;
    for (auto _ : state) {
        auto module = std::make_unique<TModuleInfo>();
        module->LoadFromFile(description);
        const auto start = Clock::now();
        const auto cpu = TTimingQueue::ThreadCpuTime();
        module->StartLoading();
        startCpu = std::max(startCpu, TTimingQueue::ThreadCpuTime() - cpu);
        startWall = std::max(startWall, Clock::now() - start);
        // The main thread stays free: it only looks at its queue every millisecond.
        while (!queue->Inner->PumpUntil([&] { return module->Loaded; }, 1ms)) {
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        rooms = module->RoomCount();
        state.PauseTiming();
        module.reset();
        ClearItemRegistry();
        state.ResumeTiming();
    }
    SetMainThreadQueue(nullptr);
    state.counters["locations"] = rooms;
    state.counters["location_kb"] = BigModule().AverageLocationKb();
    state.counters["start_wall_us"] = Microseconds(startWall);
    state.counters["start_cpu_us"] = Microseconds(startCpu);
    state.counters["handover_wall_us"] = Microseconds(queue->LongestWall);
    state.counters["handover_cpu_us"] = Microseconds(queue->LongestCpu);
}
BENCHMARK(BM_ModuleBackgroundLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Destroying a module 20 ms into its loading: the destructor stops the thread after its current
// file and waits for it.
void BM_DestroyWhileLoading(benchmark::State& state) {
    const std::string description = BigModule().DescriptionFile();
    auto queue = std::make_shared<TPumpedQueue>();
    SetMainThreadQueue(queue);
    for (auto _ : state) {
        state.PauseTiming();
        auto module = std::make_unique<TModuleInfo>();
        module->LoadFromFile(description);
        module->StartLoading();
        std::this_thread::sleep_for(20ms);
        state.ResumeTiming();
        const auto start = Clock::now();
        module.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        queue->Pump();
        ClearItemRegistry();
        state.ResumeTiming();
    }
    SetMainThreadQueue(nullptr);
}
BENCHMARK(BM_DestroyWhileLoading)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
} // namespace ovr

BENCHMARK_MAIN();
