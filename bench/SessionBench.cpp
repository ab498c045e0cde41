// Saving and loading a long game: 10,000 steps, 1,000 revealed notes and 200 items with mentions
// across two modules of 100 rooms each. The modules are loaded beforehand: loading a session
// loads no rooms here, it only looks them up.
#include "core/modules/ItemInfo.h"
#include "core/modules/MainThreadQueue.h"
#include "core/modules/ModuleInfo.h"
#include "core/play/GameSession.h"
#include "core/play/PlayEngine.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace ovr {
namespace {

// AnyRoom draws room indices modulo this count, so every step and mention lands on one of the
// rooms WriteModule wrote.
constexpr int kRoomsPerModule = 100;
// Room names its parts t0 to t4 and Play's notes name the same parts, so both follow this count.
constexpr int kPartsPerRoom = 5; // 2 modules x 100 rooms x 5 parts: 1,000 notes
constexpr int kItemsPerModule = 100;
constexpr int kSteps = 10000;
// 200 items times 5 gives 1,000 mentions; the rooms are drawn at random and may repeat for one
// item.
constexpr int kMentionsPerItem = 5;

// Answers every question with yes and counts messages instead of showing them, so saving and
// loading never wait on a user.
class TQuietWindow : public TPlayWindow {
public:
    void ShowMessage(const std::string&, const std::string&, TPlayIcon) override { ++messages; }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    TModuleInfo* SelectedModule() override { return nullptr; }
    void SelectModule(TModuleInfo*, bool) override {}
    void SelectRoom(TRoomInfo*) override {}
    void ShowLocationPage() override {}
    void ShowTextPage() override {}
    void ShowGamePage(const TGamePage&) override {}
    // Nothing to load: WriteModule finishes loading each module before the engine exists.
    void EnsureModuleLoaded(TModuleInfo&) override {}
    void ShowItemsWindow(const std::string&) override {}
    void ShowNotesWindow(const std::string&) override {}
    void CloseGameWindows() override {}
    void StoreMasterNoteText() override {}

    int messages = 0;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Room(3), for example, yields the title "Комната 3" and five identical blocks t0 to t4.
std::string Room(int index) {
    std::string text = "[НАЗВАНИЕ]\nКомната "_cp + std::to_string(index) + "\n";
    for (int part = 0; part < kPartsPerRoom; ++part)
        text +=
            "[ТЕКСТ = t"_cp + std::to_string(part) + "]\nСтены, пол и потолок комнаты, в углу сундук.\n"_cp;
    return text;
}

// Two generated modules with their items, loaded, and a long game over them.
class TLongGame {
public:
    // The order matters: the app folder is set before SavesDir is read, and the queue is installed
    // before WriteModule pumps it while loading.
    TLongGame() {
        root_ =
            std::filesystem::temp_directory_path() / ("olverno-session-bench-" + std::to_string(::getpid()));
        // The path is converted from UTF-8 to CP1251 here and in WriteModule.
        SetAppDir(Utf8ToCp1251(root_.string()) + "/");
        ResetLogStarted();
        std::filesystem::create_directories(root_ / "Saves");
        SetMainThreadQueue(queue_);
        for (const char* ident : {"north", "south"})
            modules.push_back(WriteModule(ident));
        engine = std::make_unique<TPlayEngine>(modules, window);
        Play();
        // Built after SetAppDir, so the session file lies in the temporary Saves folder.
        SessionFile = SavesDir() + "long.ovsession";
    }
    // The engine goes first because it was built over the module list, and the queue is removed
    // only after the modules are gone; removal errors are ignored.
    ~TLongGame() {
        engine.reset();
        modules.clear();
        ClearItemRegistry();
        SetMainThreadQueue(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    TModuleList modules;
    TQuietWindow window;
    std::unique_ptr<TPlayEngine> engine;
    std::string SessionFile;

private:
    // Writes the module file, 100 rooms and 100 items named after the module, then starts loading
    // and pumps the main-thread queue until Loaded, for at most 60 seconds.
    std::unique_ptr<TModuleInfo> WriteModule(const std::string& ident) {
        const std::filesystem::path folder = root_ / "Modules" / ident;
        std::filesystem::create_directories(folder);
        WriteFile(folder / (ident + ".module"), "[НАЗВАНИЕ]\n"_cp + ident + "\n");
        for (int i = 0; i < kRoomsPerModule; ++i)
            WriteFile(folder / ("r" + std::to_string(i) + ".room"), Room(i));
        for (int i = 0; i < kItemsPerModule; ++i)
            WriteFile(folder / (ident + "_item" + std::to_string(i) + ".item"),
                      "[НАЗВАНИЕ]\nВещь "_cp + std::to_string(i) + "\n[ОПИСАНИЕ]\nСтарая вещь.\n"_cp);
        auto module = std::make_unique<TModuleInfo>();
        module->LoadFromFile(Utf8ToCp1251((folder / (ident + ".module")).string()));
        module->StartLoading();
        queue_->PumpUntil([&] { return module->Loaded; }, std::chrono::seconds(60));
        return module;
    }

    // Returns a random room and sets `module` to its owner, since steps and mentions need both.
    TRoomInfo* AnyRoom(TModuleInfo*& module) {
        module = modules[static_cast<size_t>(random_() % modules.size())].get();
        return module->GetRoom(static_cast<int>(random_() % kRoomsPerModule));
    }

    // Steps go straight into GameParts rather than through PushGamePart, so no page is built for
    // the 10,000 of them.
    void Play() {
        TModuleInfo* module = nullptr;
        for (int i = 0; i < kSteps; ++i) {
            auto step = std::make_unique<TGamePart>();
            step->Room = AnyRoom(module);
            step->Module = module;
            step->Block = step->Room->GetTextBlock(static_cast<int>(random_() % kPartsPerRoom));
            // Steps 0, 5, 10 and so on start visits: 2,000 visits.
            step->NewVisit = i % 5 == 0;
            engine->GameParts.push_back(std::move(step));
        }
        // The newest step, index 9,999, is the current one.
        engine->CurrentPart = kSteps - 1;
        // One note per text part: 2 modules times 100 rooms times 5 parts.
        for (const auto& owner : modules)
            for (int r = 0; r < kRoomsPerModule; ++r)
                for (int part = 0; part < kPartsPerRoom; ++part)
                    engine->AddGameNote(owner.get(), owner->GetRoom(r), "<DIV>Заметка о тайнике.</DIV>"_cp,
                                        "t" + std::to_string(part));
        // Walks the item registry, which holds the 200 items the two modules loaded.
        for (int i = 0; i < ItemCount(); ++i) {
            TItemInfo* item = FindItem(ItemByIndex(i)->Id);
            for (int m = 0; m < kMentionsPerItem; ++m) {
                TRoomInfo* room = AnyRoom(module);
                item->AddMention(module, room);
            }
        }
        // Twenty master notes, each with a two-line text using CRLF line breaks.
        for (int i = 0; i < 20; ++i)
            engine->AddMasterNote("Запись "_cp + std::to_string(i))->Text =
                "Текст записи.\r\nВторая строка."_cp;
    }

    std::filesystem::path root_;
    std::shared_ptr<TPumpedQueue> queue_ = std::make_shared<TPumpedQueue>();
    // A fixed seed gives every run the same history and mentions.
    std::mt19937 random_{11};
};

// Built on first use and then shared by every benchmark; it is torn down at program exit.
TLongGame& Game() {
    static TLongGame game;
    return game;
}

// The file's bytes in memory.
void BM_SessionBytes(benchmark::State& state) {
    TLongGame& game = Game();
    size_t size = 0;
    for (auto _ : state)
        size = SessionBytes(*game.engine).size();
    state.counters["file_kb"] = static_cast<double>(size) / 1024;
}
BENCHMARK(BM_SessionBytes)->Unit(benchmark::kMillisecond);

// What "Сохранить" costs: the bytes, a temporary file flushed to the device, the rename.
void BM_SaveSession(benchmark::State& state) {
    TLongGame& game = Game();
    for (auto _ : state)
        if (!SaveSession(*game.engine, game.window, game.SessionFile))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveSession)->Unit(benchmark::kMillisecond);

// What "Загрузить" costs with no game in progress: reading and checking the file, the item
// files read again, every name looked up, the history repaired and the page built.
void BM_LoadSession(benchmark::State& state) {
    TLongGame& game = Game();
    // The file is saved once before timing, so each load reads the same file.
    SaveSession(*game.engine, game.window, game.SessionFile);
    for (auto _ : state) {
        // The reset is untimed, so every timed load starts with no game in progress.
        state.PauseTiming();
        game.engine->ResetGame();
        state.ResumeTiming();
        if (!LoadSession(*game.engine, game.window, game.SessionFile))
            state.SkipWithError("load failed");
    }
    state.counters["steps"] = static_cast<double>(game.engine->GameParts.size());
    state.counters["notes"] = static_cast<double>(game.engine->GameNotes.size());
    // Counts of what the last load brought back, for checking against the generated game.
    state.counters["items"] = DescribedItemCount();
}
BENCHMARK(BM_LoadSession)->Unit(benchmark::kMillisecond);

// Loading over a game in progress: the game is first saved to the autosave file.
void BM_LoadSessionOverAGame(benchmark::State& state) {
    TLongGame& game = Game();
    SaveSession(*game.engine, game.window, game.SessionFile);
    // No reset between iterations, so from the second one on each load replaces the game the
    // previous load brought in.
    for (auto _ : state)
        if (!LoadSession(*game.engine, game.window, game.SessionFile))
            state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadSessionOverAGame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ovr

BENCHMARK_MAIN();
