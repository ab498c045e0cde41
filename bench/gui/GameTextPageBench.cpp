// The game text page showing a long room visit: a click answered, that is the engine building its
// page of 500 text parts (with its choices) and the window putting it on screen and scrolling to
// its newest part. The engine's share alone is measured by PlayBench.
#include "BenchMain.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/modules/ModuleLoader.h"
#include "core/play/PlayEngine.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "gui/play/GameTextPage.h"
#include "gui/ui/HtmlViewer.h"
#include "gui/ui/WndProcHooks.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ovr {
namespace {

constexpr int kVisitParts = 500;

// The engine's window: the real game text page, nothing else.
class TPageWindow : public TPlayWindow {
public:
    TPageWindow() : Page(Hooks, nullptr) {
        Page.resize(650, 520);
        Page.show();
    }
    void ShowMessage(const std::string&, const std::string&, TPlayIcon) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    TModuleInfo* SelectedModule() override { return nullptr; }
    void SelectModule(TModuleInfo*, bool) override {}
    void SelectRoom(TRoomInfo*) override {}
    void ShowLocationPage() override {}
    void ShowTextPage() override {}
    void ShowGamePage(const TGamePage& page) override { Page.ShowGamePage(page); }
    void EnsureModuleLoaded(TModuleInfo& module) override { LoadModuleAndWait(module); }
    void ShowItemsWindow(const std::string&) override {}
    void ShowNotesWindow(const std::string&) override {}
    void CloseGameWindows() override {}
    void StoreMasterNoteText() override {}

    TWndProcList Hooks;
    TGameTextPage Page;
};

// A room "walk" of 500 parts, each linking to the next and offering three choices, walked to its
// end in one visit.
class TLongVisit {
public:
    TLongVisit() {
        root_ = std::filesystem::temp_directory_path() / ("olverno-page-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Modules" / "big");
        std::ofstream(root_ / "Modules/big/big.module", std::ios::binary) << "[НАЗВАНИЕ]\nБольшой\n"_cp;
        std::string walk = "[НАЗВАНИЕ]\nКоридор\n"_cp;
        for (int i = 0; i < kVisitParts; ++i) {
            const std::string next = "p" + std::to_string(i + 1);
            walk += "[ТЕКСТ = p"_cp + std::to_string(i) + "]\n";
            for (int line = 0; line < 2; ++line)
                walk += "Факелы чадят, по стенам ползут длинные тени. Герои слышат шорох за дверью, и старый "
                        "стражник\nподнимает фонарь. <b>Осторожно:</b> пол здесь скользкий. <go="_cp +
                        next + ">Дальше</go> или <go=#end>уйти</go>.\n";
            walk += "[ВАРИАНТ = "_cp + next + "]\nИдти дальше\n[ВАРИАНТ = #end]\nУйти\n"_cp +
                    "[ВАРИАНТ = #exit]\nВернуться ко входу\n"_cp;
        }
        std::ofstream(root_ / "Modules/big/walk.room", std::ios::binary) << walk;
        SetAppDir(root_.string() + "/");
        auto module = std::make_unique<TModuleInfo>();
        module->LoadFromFile(ModulesDir() + "big/big.module");
        LoadModuleAndWait(*module);
        modules_.push_back(std::move(module));
        Engine = std::make_unique<TPlayEngine>(modules_, Window);
        TModuleInfo* big = modules_.front().get();
        TRoomInfo* room = big->FindRoom("walk");
        for (int i = 0; i < kVisitParts; ++i)
            Engine->PushGamePart(big, room, i == 0, room->GetTextBlock(i));
    }
    ~TLongVisit() {
        Engine.reset();
        modules_.clear();
        ClearItemRegistry();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    TPageWindow Window;
    std::unique_ptr<TPlayEngine> Engine;

private:
    std::filesystem::path root_;
    TModuleList modules_;
};

// "Назад" then "Вперед": the engine builds the page twice and the window shows it twice.
void BM_BackForwardShown(benchmark::State& state) {
    TLongVisit visit;
    for (auto _ : state) {
        visit.Engine->Back();
        visit.Engine->Forward();
    }
    state.counters["pageKB"] =
        static_cast<double>(visit.Window.Page.GameTextViewer->DocumentSource().size()) / 1024;
    state.counters["choices"] = static_cast<double>(visit.Window.Page.ChoiceViewers().size());
}
BENCHMARK(BM_BackForwardShown)->Unit(benchmark::kMillisecond);

// A go link to the next part clicked at the end of the visit (the step taken back between
// clicks, untimed).
void BM_GoLinkShown(benchmark::State& state) {
    TLongVisit visit;
    visit.Engine->Back();
    for (auto _ : state) {
        visit.Engine->GameTextLinkClicked("go:p" + std::to_string(kVisitParts - 1));
        state.PauseTiming();
        visit.Engine->Back();
        state.ResumeTiming();
    }
    state.counters["parts"] = static_cast<double>(visit.Engine->CurrentPart + 2);
}
BENCHMARK(BM_GoLinkShown)->Unit(benchmark::kMillisecond);

// "Назад" from the first step of the next visit into the long one, then "Вперед". The long
// visit shows its newest parts at once; the earlier ones are put in above on later turns of the
// event loop (untimed here, the longest such turn reported as fillTurnMs).
void BM_BackIntoLongVisitShown(benchmark::State& state) {
    TLongVisit visit;
    const TGamePart& last = *visit.Engine->GameParts.back();
    visit.Engine->PushGamePart(last.Module, last.Room, true, last.Room->GetTextBlock(0));
    double longestTurn = 0;
    double longestTurnCpu = 0;
    int turns = 0;
    for (auto _ : state) {
        visit.Engine->Back();
        state.PauseTiming();
        while (visit.Window.Page.GameTextViewer->PendingPieces() > 0) {
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = bench::ThreadCpuMs();
            QCoreApplication::processEvents();
            const std::chrono::duration<double, std::milli> turn = std::chrono::steady_clock::now() - start;
            longestTurn = std::max(longestTurn, turn.count());
            longestTurnCpu = std::max(longestTurnCpu, bench::ThreadCpuMs() - startCpu);
            ++turns;
        }
        state.ResumeTiming();
        visit.Engine->Forward();
    }
    state.counters["fillTurnMs"] = longestTurn;
    state.counters["fillTurnCpuMs"] = longestTurnCpu;
    state.counters["fillTurns"] = static_cast<double>(turns) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BackIntoLongVisitShown)->Unit(benchmark::kMillisecond);

// The whole page put on screen anew, as after loading a session: the visit shown from the idle
// page.
void BM_WholeVisitShown(benchmark::State& state) {
    TLongVisit visit;
    TGamePage idle;
    idle.Html = visit.Engine->BuildIdlePage();
    for (auto _ : state) {
        state.PauseTiming();
        visit.Window.Page.ShowGamePage(idle);
        state.ResumeTiming();
        visit.Engine->RefreshGameText();
    }
}
BENCHMARK(BM_WholeVisitShown)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ovr
