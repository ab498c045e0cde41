// The module map of a generated module of 500 and 5,000 rooms (about three ways out of each, as in
// the sample adventure: a go link to the next room, a variant back to its group's first room, one to
// a random room): the longest the main thread is busy at a stretch from asking for the map until it
// is drawn. The stretches: the request (the modules copied for the worker), each turn of the event
// loop while the graph is built and laid out on the worker and its items go into the scene, and
// the paint of the drawn map. Each is given as wall time and as the main thread's own processor
// time (the machine's other work stretches the first, not the second).
#include "PageHostStub.h"

#include "core/app/ContentLibrary.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/MainThreadQueue.h"
#include "core/modules/ModuleInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "gui/modules/ModulesPage.h"
#include "gui/modules/SchemeView.h"

#include <QApplication>
#include <QGraphicsView>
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

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The calling thread's processor time.
Clock::duration ThreadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The longest of the stretches timed, wall and processor time.
struct TLongest {
    Clock::duration Wall{}, Cpu{};
    template <class TWork> void Time(TWork&& work) {
        const auto wall = Clock::now();
        const auto cpu = ThreadTime();
        work();
        Cpu = std::max(Cpu, ThreadTime() - cpu);
        Wall = std::max(Wall, Clock::now() - wall);
    }
    void Count(benchmark::State& state, const std::string& name) const {
        state.counters[name + "_ms"] = Milliseconds(Wall);
        state.counters[name + "_cpu_ms"] = Milliseconds(Cpu);
    }
};

using THost = bench::TPageHostStub;

// A module "big" of `rooms` rooms in a temporary folder, rooms in groups of ten.
class TGeneratedModule {
public:
    explicit TGeneratedModule(int rooms) {
        root_ = std::filesystem::temp_directory_path() /
                ("olverno-scheme-bench-" + std::to_string(::getpid()) + "-" + std::to_string(rooms));
        const std::filesystem::path folder = root_ / "Modules" / "big";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "big.module", std::ios::binary)
            << "[НАЗВАНИЕ]\nБольшой модуль\n[ВХОД]\nr0 = Начало\n"_cp;
        std::mt19937 random(7);
        const auto room = [](int i) { return "r" + std::to_string(i); };
        for (int i = 0; i < rooms; ++i) {
            std::ofstream(folder / (room(i) + ".room"), std::ios::binary)
                << "[НАЗВАНИЕ]\nКомната "_cp << i << "\n[ТЕКСТ]\n"_cp
                << "Старый зал с колоннами, факел и тень на стене; стражник слышит шорох.\n"_cp
                << "Дверь ведёт <go="_cp << room((i + 1) % rooms) << ">дальше</go>.\n"_cp
                << "[ВАРИАНТ = "_cp << room(i / 10 * 10) << "]\nК началу\n"_cp
                << "[ВАРИАНТ = "_cp << room(static_cast<int>(random() % static_cast<unsigned>(rooms)))
                << "]\nДалеко\n"_cp;
        }
        SetAppDir(root_.string());
    }
    ~TGeneratedModule() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string DescriptionFile() const { return (root_ / "Modules" / "big" / "big.module").string(); }

private:
    std::filesystem::path root_;
};

void BM_SchemeOfGeneratedModule(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    const TGeneratedModule generated(rooms);
    auto queue = std::make_shared<TPumpedQueue>();
    SetMainThreadQueue(queue);
    TLongest ask, loop, paint;
    Clock::duration total{};
    int boxes = 0, arrows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        THost host;
        TModulesPage* page = nullptr;
        auto module = std::make_unique<TModuleInfo>();
        module->LoadFromFile(generated.DescriptionFile());
        module->OnLoaded = [&page](TModuleInfo* loaded) { page->ModuleLoaded(loaded); };
        TModuleInfo* big = module.get();
        host.Content.Modules.push_back(std::move(module));
        TModulesPage view(host, nullptr);
        page = &view;
        view.resize(870, 583);
        view.show();
        view.OnContentLoaded();
        view.SelectModule(big);
        view.ShowSelectedModule(true);
        queue->PumpUntil([big] { return big->Loaded; }, 60s);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        const auto start = Clock::now();
        ask.Time([&] { view.SelectPage(kSchemePage); });
        while (view.SchemeView->Busy()) {
            loop.Time([] { QCoreApplication::processEvents(); });
            std::this_thread::sleep_for(1ms);
        }
        paint.Time([&] { view.SchemeView->View->viewport()->repaint(); });
        total = std::max(total, Clock::now() - start);
        // With OLVERNO_SCHEME_SHOT set to a folder, the drawn map is saved there as scheme-ROOMS.png.
        if (const QString shots = qEnvironmentVariable("OLVERNO_SCHEME_SHOT"); !shots.isEmpty())
            view.grab().save(QStringLiteral("%1/scheme-%2.png").arg(shots).arg(rooms));
        boxes = static_cast<int>(view.SchemeView->Graph().Nodes.size());
        arrows = view.SchemeView->ArrowCount();

        state.PauseTiming();
        host.Content.Modules.clear();
        ClearItemRegistry();
        state.ResumeTiming();
    }
    SetMainThreadQueue(nullptr);
    state.counters["boxes"] = boxes;
    state.counters["arrows"] = arrows;
    ask.Count(state, "ask");
    loop.Count(state, "loop_turn");
    paint.Count(state, "paint");
    state.counters["longest_cpu_ms"] = Milliseconds(std::max({ask.Cpu, loop.Cpu, paint.Cpu}));
    state.counters["until_drawn_ms"] = Milliseconds(total);
}
BENCHMARK(BM_SchemeOfGeneratedModule)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace ovr
