// A session file loaded over a game in a small installation (one module with two rooms and an
// item), then saved again.
#include "FuzzSupport.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/MainThreadQueue.h"
#include "core/modules/ModuleInfo.h"
#include "core/play/GameSession.h"
#include "core/play/PlayEngine.h"
#include "core/text/Cp1251.h"

#include <chrono>
#include <memory>

namespace ovr {
namespace {

// A play window with no screen: each display call does nothing and each question is answered yes,
// so the engine runs without a user.
class TQuietWindow : public TPlayWindow {
public:
    explicit TQuietWindow(TPumpedQueue& queue) : queue_(queue) {}

    void ShowMessage(const std::string&, const std::string&, TPlayIcon) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    TModuleInfo* SelectedModule() override { return nullptr; }
    void SelectModule(TModuleInfo*, bool) override {}
    void SelectRoom(TRoomInfo*) override {}
    void ShowLocationPage() override {}
    void ShowTextPage() override {}
    void ShowGamePage(const TGamePage&) override {}
    // Pumps the shared queue until the module reports Loaded, for at most thirty seconds.
    void EnsureModuleLoaded(TModuleInfo& module) override {
        queue_.PumpUntil([&] { return module.Loaded; }, std::chrono::seconds(30));
    }
    void ShowItemsWindow(const std::string&) override {}
    void ShowNotesWindow(const std::string&) override {}
    void CloseGameWindows() override {}
    void StoreMasterNoteText() override {}

private:
    TPumpedQueue& queue_;
};

// The small installation is written to disk once per process with WriteContent rather than memory
// files. Those belong to one thread, while the header reserves WriteContent for files other
// threads read too.
struct TFuzzGame {
    TFuzzGame() {
        // The queue is registered as the main-thread queue before any loading starts.
        SetMainThreadQueue(queue);
        fuzz::WriteContent("Modules/tower/hall.room",
                           "[НАЗВАНИЕ]\nЗал\n[ТЕКСТ]\nЗал, <ITEM=key>. <note=secret>\n"
                           "[ВАРИАНТ = stairs]\nНаверх\n[ТЕКСТ = stairs]\nЛестница.\n"
                           "[ТЕКСТ = secret]\nТайник.\n"_cp);
        fuzz::WriteContent("Modules/tower/cellar.room", "[НАЗВАНИЕ]\nПогреб\n[ТЕКСТ]\nСыро.\n"_cp);
        fuzz::WriteContent("Modules/tower/key.item", "[НАЗВАНИЕ]\nКлюч\n"_cp);
        auto module = std::make_unique<TModuleInfo>();
        module->LoadFromFile(fuzz::WriteContent("Modules/tower/tower.module", "[НАЗВАНИЕ]\nБашня\n"_cp));
        module->StartLoading();
        window.EnsureModuleLoaded(*module);
        modules.push_back(std::move(module));
    }

    // Declaration order matters: the queue is built before the window that holds a reference to
    // it, and both before the engine. The constructor body then runs after all of them.
    std::shared_ptr<TPumpedQueue> queue = std::make_shared<TPumpedQueue>();
    TQuietWindow window{*queue};
    TModuleList modules;
    TPlayEngine engine{modules, window};
};

} // namespace
} // namespace ovr

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ovr;
    // Built on the first input only, then shared by every later one.
    static TFuzzGame game;
    // Only a session that loaded is saved again, so the writer runs over exactly what the reader
    // accepted.
    if (LoadSessionFromBytes(game.engine, game.window, fuzz::AsText(data, size)))
        SessionBytes(game.engine);
    game.engine.ResetGame(); // the next input loads over an empty game: no autosave is written
    return 0;
}
