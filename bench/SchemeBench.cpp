// The module map's layout on generated modules with the link density of the sample adventure:
// its map has 20 boxes and 42 ways drawn from the choices (about 2 per room); counting the go links
// of its texts as well gives about 3 ways per room, the density used here. Rooms link mostly to
// rooms near them (a chain of places in groups of ten) and now and then far away.
#include "core/scheme/SchemeLayout.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

ovr::TSchemeGraph Generated(int rooms) {
    ovr::TSchemeGraph graph;
    for (int i = 0; i < rooms; ++i)
        graph.AddNode("r" + std::to_string(i), "Room number " + std::to_string(i));
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < rooms; ++i) {
        if (i + 1 < rooms)
            graph.AddWay(i, i + 1, "on");
        if (i % 10 != 0)
            graph.AddWay(i, i - 1, "back");
        if (next() % 4 == 0) // one way in four leads far
            graph.AddWay(i, static_cast<int>(next() % static_cast<uint32_t>(rooms)), "far");
        else
            graph.AddWay(i, (i / 10) * 10, "to the group's start");
    }
    return graph;
}

void BM_LayOutScheme(benchmark::State& state) {
    const ovr::TSchemeGraph graph = Generated(static_cast<int>(state.range(0)));
    std::string engine;
    for (auto _ : state) {
        const ovr::TSchemeLayout layout = ovr::LayOutScheme(graph);
        engine = layout.Laid ? layout.Engine : "not laid out (too large)";
        benchmark::DoNotOptimize(layout.Boxes.data());
    }
    state.SetLabel(engine + ", " + std::to_string(graph.Edges.size()) + " ways");
}
BENCHMARK(BM_LayOutScheme)
    ->Arg(300)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
