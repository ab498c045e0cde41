// The analysis of a module's links: generated modules of 500 and 5,000 rooms with the sample's
// link density (about three text parts and seven ways out per room), and hostile shapes: 20,000
// rooms, every room linked to every other, every room linked to itself.
#include "core/analysis/ModuleAnalysis.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace ovr {
namespace {

std::string RoomIdent(int index) {
    return "r" + std::to_string(index);
}

// A loaded module "big" of `rooms` rooms built in memory; `targets` gives room i's variant targets.
template <class TTargets> std::unique_ptr<TModuleInfo> MakeModule(int rooms, TTargets targets) {
    auto module = std::make_unique<TModuleInfo>();
    module->Ident = "big";
    module->Name = "big";
    module->EntranceRooms.push_back(RoomIdent(0));
    for (int i = 0; i < rooms; ++i) {
        auto room = std::make_unique<TRoomInfo>(module.get(), true);
        room->Ident = RoomIdent(i);
        room->Name = room->Ident;
        const std::vector<std::string> linked = targets(i);
        room->AddTextBlock("Text <go=" + (linked.empty() ? std::string("#end") : linked.front()) +
                               ">on</go> <inc=p2> <note=p1>",
                           "");
        for (const std::string& target : linked)
            room->AddVariant("Go to " + target, target);
        room->AddTextBlock("The first note", "p1");
        room->AddTextBlock("An included part <go=#end>leave</go>", "p2");
        module->Rooms.push_back(std::move(room));
    }
    module->LoadingDone();
    return module;
}

void Analyse(benchmark::State& state, TModuleList& modules) {
    size_t ways = 0;
    for (auto _ : state) {
        const TModuleAnalysis analysis = AnalyseModules(modules);
        ways = analysis.Ways.size();
        benchmark::DoNotOptimize(analysis.Problems.data());
    }
    state.counters["ways"] = static_cast<double>(ways);
}

// Six variants per room: rooms ahead (so that every room is reached), random rooms, their parts
// and a leaving target.
void SampleDensity(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    std::mt19937 random(7);
    TModuleList modules;
    modules.push_back(MakeModule(rooms, [&](int i) {
        const auto any = [&] { return RoomIdent(static_cast<int>(random() % static_cast<unsigned>(rooms))); };
        return std::vector<std::string>{
            RoomIdent((i + 1) % rooms), any(), any() + ".p1", any(), any() + ".#end", "#gameover"};
    }));
    Analyse(state, modules);
}
BENCHMARK(SampleDensity)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void EveryRoomToEveryRoom(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    TModuleList modules;
    modules.push_back(MakeModule(rooms, [&](int) {
        std::vector<std::string> targets;
        for (int j = 0; j < rooms; ++j)
            targets.push_back(RoomIdent(j));
        return targets;
    }));
    Analyse(state, modules);
}
BENCHMARK(EveryRoomToEveryRoom)->Arg(300)->Unit(benchmark::kMillisecond);

// Every room linked to itself only, and by targets of every wrong form: nothing but the entrance
// is reached, and every room has its problems.
void SelfLinksAndWrongTargets(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    TModuleList modules;
    modules.push_back(MakeModule(rooms, [&](int i) {
        return std::vector<std::string>{RoomIdent(i), "a.b.c.d",          "#nothing",
                                        "nowhere",    "big.nowhere.#end", ""};
    }));
    Analyse(state, modules);
}
BENCHMARK(SelfLinksAndWrongTargets)->Arg(20000)->Unit(benchmark::kMillisecond);

// One room whose text is 4 MB of link tags that never close.
void UnclosedLinkTags(benchmark::State& state) {
    auto module = MakeModule(1, [](int) { return std::vector<std::string>{}; });
    std::string text;
    const std::string tags[] = {"<go=a ",  "<inc=b ",  "<note=c ", "<hidden=d ",
                                "<img=e ", "<item=f ", "</go "};
    for (size_t i = 0; text.size() < (size_t{4} << 20); ++i)
        text += tags[i % std::size(tags)];
    module->Rooms.front()->GetTextBlock(0)->Text = text;
    TModuleList modules;
    modules.push_back(std::move(module));
    Analyse(state, modules);
}
BENCHMARK(UnclosedLinkTags)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ovr

BENCHMARK_MAIN();
