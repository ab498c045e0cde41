// The modules page and a module of 5,000 locations: how long the main thread is busy at a stretch
// from the click on the module in the list until its room list shows. The stretches: the click
// (selection, loading started, pages built), the hand-over when the rooms have loaded (room list
// filled and sorted, pages and entrances rebuilt) and the next paint of the room list.
#include "BigModuleFixture.h"
#include "PageHostStub.h"

#include "core/app/ContentLibrary.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/MainThreadQueue.h"
#include "core/modules/ModuleInfo.h"
#include "gui/modules/ModulesPage.h"

#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace ovr {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

using THost = bench::TPageHostStub;

// Runs the hand-over tasks on the main thread and times each.
class TTimedQueue : public TMainThreadQueue {
public:
    void Post(std::function<void()> task) override { Inner.Post(std::move(task)); }
    Clock::duration RunUntil(const std::function<bool()>& done) {
        Clock::duration longest{};
        while (!done()) {
            const auto start = Clock::now();
            if (Inner.Pump() > 0)
                longest = std::max(longest, Clock::now() - start);
            else
                std::this_thread::sleep_for(1ms);
        }
        return longest;
    }

    TPumpedQueue Inner;
};

std::unique_ptr<TModuleInfo> ReadModule(const std::string& path, TModulesPage*& page) {
    auto module = std::make_unique<TModuleInfo>();
    module->LoadFromFile(path);
    module->OnLoaded = [&page](TModuleInfo* loaded) { page->ModuleLoaded(loaded); };
    return module;
}

// The page as the window shows it, its content handed over.
void ShowAtTableSize(TModulesPage& view) {
    view.resize(870, 583);
    view.show();
    view.OnContentLoaded();
    QCoreApplication::processEvents();
}

// Between two iterations, outside the time measured: the modules and their items go.
void ForgetModules(benchmark::State& state, THost& host) {
    state.PauseTiming();
    host.Content.Modules.clear();
    ClearItemRegistry();
    state.ResumeTiming();
}

void BM_ClickBigModule(benchmark::State& state) {
    const std::string description = bench::BigModule().DescriptionFile();
    auto queue = std::make_shared<TTimedQueue>();
    SetMainThreadQueue(queue);
    Clock::duration click{}, handover{}, paint{};
    int rooms = 0;
    for (auto _ : state) {
        THost host;
        TModulesPage* page = nullptr;
        // A small module stands selected first; the big one is clicked.
        host.Content.Modules.push_back(ReadModule(description, page));
        host.Content.Modules.push_back(ReadModule(description, page));
        host.Content.Modules.front()->Loaded = true; // no rooms: nothing to wait for
        TModulesPage view(host, nullptr);
        page = &view;
        ShowAtTableSize(view);
        TModuleInfo* big = host.Content.Modules.back().get();

        auto start = Clock::now();
        QTest::mouseClick(view.ModuleList->viewport(), Qt::LeftButton, {},
                          view.ModuleList->visualItemRect(view.ModuleList->item(1)).center());
        click = std::max(click, Clock::now() - start);
        handover = std::max(handover, queue->RunUntil([big] { return big->Loaded; }));
        start = Clock::now();
        view.RoomList->viewport()->repaint();
        paint = std::max(paint, Clock::now() - start);
        rooms = view.RoomList->model()->rowCount();

        ForgetModules(state, host);
    }
    SetMainThreadQueue(nullptr);
    state.counters["rooms_listed"] = rooms;
    state.counters["click_ms"] = Milliseconds(click);
    state.counters["handover_ms"] = Milliseconds(handover);
    state.counters["paint_ms"] = Milliseconds(paint);
    state.counters["longest_ms"] = Milliseconds(std::max({click, handover, paint}));
}
BENCHMARK(BM_ClickBigModule)->Unit(benchmark::kMillisecond)->Iterations(5);

// Four big modules loading at once while the game master clicks through the module list: the
// longest the main thread is busy at a stretch, for a click (a module selected, its pages built)
// and for a hand-over from the loading threads. The loading threads read item files as they
// convert room text; the window must never wait for them.
void BM_ClicksWhileFourModulesLoad(benchmark::State& state) {
    constexpr int kLoading = 4;
    const std::string description = bench::BigModule().DescriptionFile();
    auto queue = std::make_shared<TTimedQueue>();
    SetMainThreadQueue(queue);
    Clock::duration click{}, handover{};
    int clicks = 0;
    for (auto _ : state) {
        THost host;
        TModulesPage* page = nullptr;
        host.Content.Modules.push_back(ReadModule(description, page));
        host.Content.Modules.front()->Loaded = true; // a module without rooms to come back to
        for (int i = 0; i < kLoading; ++i)
            host.Content.Modules.push_back(ReadModule(description, page));
        TModulesPage view(host, nullptr);
        page = &view;
        ShowAtTableSize(view);
        for (int i = 1; i <= kLoading; ++i) { // each click starts one module loading
            const auto start = Clock::now();
            QTest::mouseClick(view.ModuleList->viewport(), Qt::LeftButton, {},
                              view.ModuleList->visualItemRect(view.ModuleList->item(i)).center());
            click = std::max(click, Clock::now() - start);
        }
        const auto allLoaded = [&host] {
            return std::all_of(host.Content.Modules.begin(), host.Content.Modules.end(),
                               [](const auto& module) { return module->Loaded; });
        };
        for (int row = 0; !allLoaded(); row = (row + 1) % (kLoading + 1), ++clicks) {
            const auto start = Clock::now();
            QTest::mouseClick(view.ModuleList->viewport(), Qt::LeftButton, {},
                              view.ModuleList->visualItemRect(view.ModuleList->item(row)).center());
            click = std::max(click, Clock::now() - start);
            const auto pumpUntil = Clock::now() + 20ms;
            handover =
                std::max(handover, queue->RunUntil([&] { return Clock::now() > pumpUntil || allLoaded(); }));
        }

        ForgetModules(state, host);
    }
    SetMainThreadQueue(nullptr);
    state.counters["clicks"] = clicks;
    state.counters["click_ms"] = Milliseconds(click);
    state.counters["handover_ms"] = Milliseconds(handover);
    state.counters["longest_ms"] = Milliseconds(std::max(click, handover));
}
BENCHMARK(BM_ClicksWhileFourModulesLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Refilling the room list of the loaded big module alone (sorting included).
void BM_FillRoomsList(benchmark::State& state) {
    auto queue = std::make_shared<TPumpedQueue>();
    SetMainThreadQueue(queue);
    THost host;
    TModulesPage* page = nullptr;
    host.Content.Modules.push_back(ReadModule(bench::BigModule().DescriptionFile(), page));
    TModulesPage view(host, nullptr);
    page = &view;
    view.resize(870, 583);
    view.show();
    view.OnContentLoaded();
    TModuleInfo* big = host.Content.Modules.front().get();
    queue->PumpUntil([big] { return big->Loaded; }, 60s);
    for (auto _ : state)
        view.FillRoomsList();
    state.counters["rooms_listed"] = view.RoomList->model()->rowCount();
    host.Content.Modules.clear();
    ClearItemRegistry();
    SetMainThreadQueue(nullptr);
}
BENCHMARK(BM_FillRoomsList)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ovr
