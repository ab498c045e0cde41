// The game text page of a long game: a room visit of 500 text parts at the end of a history of
// 10,000 steps. How long a click takes that pushes one more step and rebuilds the page, and Back
// followed by Forward; for comparison, a rebuild that converts every part of the visit again.
#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/modules/ModuleLoader.h"
#include "core/play/PlayEngine.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace ovr {
namespace {

constexpr int kHistory = 10000;
constexpr int kVisitParts = 500;

// A window that takes the page as the real one would and shows nothing.
class TSilentWindow : public TPlayWindow {
public:
    TGamePage Page;
    void ShowMessage(const std::string&, const std::string&, TPlayIcon) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    TModuleInfo* SelectedModule() override { return nullptr; }
    void SelectModule(TModuleInfo*, bool) override {}
    void SelectRoom(TRoomInfo*) override {}
    void ShowLocationPage() override {}
    void ShowTextPage() override {}
    void ShowGamePage(const TGamePage& page) override { Page = page; }
    void EnsureModuleLoaded(TModuleInfo& module) override { LoadModuleAndWait(module); }
    void ShowItemsWindow(const std::string&) override {}
    void ShowNotesWindow(const std::string&) override {}
    void CloseGameWindows() override {}
    void StoreMasterNoteText() override {}
};

std::string Paragraph(int part) {
    return "Факелы чадят, по стенам ползут длинные тени. Герои слышат шорох за дверью, и старый "
           "стражник\nподнимает фонарь. <b>Осторожно:</b> пол здесь скользкий, а в углу стоит сундук "
           "с <i>железными</i>\nуголками. <go=p"_cp +
           std::to_string(part + 1) + ">Дальше</go> или <go=#end>уйти</go>.\n";
}

// A module with the room "walk" of 500 parts p0 ... p499 and the small room "hall".
class TLongGame {
public:
    TLongGame() {
        root_ = std::filesystem::temp_directory_path() / ("olverno-play-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Modules" / "big");
        Write("Modules/big/big.module", "[НАЗВАНИЕ]\nБольшой\n"_cp);
        Write("Modules/big/hall.room", "[НАЗВАНИЕ]\nЗал\n[ТЕКСТ]\n"_cp + Paragraph(0));
        std::string walk = "[НАЗВАНИЕ]\nКоридор\n"_cp;
        for (int i = 0; i < kVisitParts; ++i)
            walk += "[ТЕКСТ = p"_cp + std::to_string(i) + "]\n" + Paragraph(i) + Paragraph(i);
        Write("Modules/big/walk.room", walk);
        SetAppDir(root_.string() + "/");
        auto module = std::make_unique<TModuleInfo>();
        module->LoadFromFile(ModulesDir() + "big/big.module");
        LoadModuleAndWait(*module);
        modules_.push_back(std::move(module));
        engine_ = std::make_unique<TPlayEngine>(modules_, window_);
        Play();
    }
    ~TLongGame() {
        engine_.reset();
        modules_.clear();
        ClearItemRegistry();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    TPlayEngine& Engine() { return *engine_; }
    size_t PageSize() const { return window_.Page.Html.size(); }

private:
    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream(root_ / relative, std::ios::binary) << bytes;
    }
    // Single-part visits of the hall, then one visit of all the parts of the walk.
    void Play() {
        TModuleInfo* module = modules_.front().get();
        TRoomInfo* hall = module->FindRoom("hall");
        TRoomInfo* walk = module->FindRoom("walk");
        for (int i = 0; i < kHistory - kVisitParts; ++i)
            engine_->PushGamePart(module, hall, true, nullptr);
        for (int i = 0; i < kVisitParts; ++i)
            engine_->PushGamePart(module, walk, i == 0, walk->GetTextBlock(i));
    }

    std::filesystem::path root_;
    TModuleList modules_;
    TSilentWindow window_;
    std::unique_ptr<TPlayEngine> engine_;
};

TLongGame& Game() {
    static TLongGame game;
    return game;
}

// A click on the link to the last part (after going back from it): one more step, the page of a
// visit of 500 parts.
void BM_PushStepAndRebuild(benchmark::State& state) {
    TPlayEngine& engine = Game().Engine();
    const std::string target = "p" + std::to_string(kVisitParts - 1);
    for (auto _ : state) {
        state.PauseTiming();
        engine.Back();
        state.ResumeTiming();
        engine.FollowGoTarget(target);
    }
    state.counters["steps"] = static_cast<double>(engine.GameParts.size());
    state.counters["pageKB"] = static_cast<double>(Game().PageSize()) / 1024;
}
BENCHMARK(BM_PushStepAndRebuild)->Unit(benchmark::kMillisecond);

// "Назад" and then "Вперед": two page rebuilds.
void BM_BackForward(benchmark::State& state) {
    TPlayEngine& engine = Game().Engine();
    for (auto _ : state) {
        engine.Back();
        engine.Forward();
    }
}
BENCHMARK(BM_BackForward)->Unit(benchmark::kMillisecond);

// The same rebuild when every part of the visit is converted again (no rendered parts kept).
void BM_RebuildConvertingEveryPart(benchmark::State& state) {
    TPlayEngine& engine = Game().Engine();
    for (auto _ : state) {
        for (const auto& part : engine.GameParts)
            part->Rendered = false;
        engine.RefreshGameText();
    }
}
BENCHMARK(BM_RebuildConvertingEveryPart)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ovr

BENCHMARK_MAIN();
