#pragma once
// Shared set-up of the play tests: a recording window and modules written into the temporary
// installation folder.
#include "ModuleFixtures.h"

#include "core/modules/ModuleLoader.h"
#include "core/play/PlayEngine.h"
#include "core/play/PlayWindow.h"

#include <string>
#include <vector>

namespace ovr::test {

// Records what the engine asks of the window; answers questions with `answerYes`.
class RecordingPlayWindow : public TPlayWindow {
public:
    struct Message {
        std::string text, caption;
        TPlayIcon icon;
    };

    std::vector<Message> messages;
    std::vector<std::string> questions;
    bool answerYes = true;
    bool returnFromEnd = false; // the answer to the box at the end of a game
    TModuleInfo* selectedModule = nullptr;
    TRoomInfo* selectedRoom = nullptr;
    enum class TViewPage { Location, Text };
    TViewPage viewPage = TViewPage::Location; // the module view's page last asked for
    TGamePage page;
    int pagesShown = 0;
    std::vector<std::string> loadingWindows; // modules waited for, by Ident
    std::vector<std::string> itemsWindows;
    std::vector<std::string> notesWindows;
    int gameWindowsClosed = 0;
    // Text "typed" into the master notes window and not yet stored: where it goes, and what.
    TMasterNoteInfo* typingInto = nullptr;
    std::string typedText;
    TPumpedQueue* queue = nullptr; // pumped while a module loads

    void ShowMessage(const std::string& text, const std::string& caption, TPlayIcon icon) override {
        messages.push_back({text, caption, icon});
    }
    bool AskYesNo(const std::string& text, const std::string&) override {
        questions.push_back(text);
        return answerYes;
    }
    bool OfferReturnFromEnd(const std::string& text, const std::string& caption) override {
        messages.push_back({text, caption, TPlayIcon::Information});
        return returnFromEnd;
    }
    TModuleInfo* SelectedModule() override { return selectedModule; }
    void SelectModule(TModuleInfo* module, bool firstPage) override {
        selectedModule = module;
        selectedRoom = nullptr;
        if (firstPage)
            viewPage = TViewPage::Location;
        if (module)
            module->StartLoading();
    }
    void SelectRoom(TRoomInfo* room) override { selectedRoom = room; }
    void ShowLocationPage() override { viewPage = TViewPage::Location; }
    void ShowTextPage() override { viewPage = TViewPage::Text; }
    void ShowGamePage(const TGamePage& shown) override {
        page = shown;
        ++pagesShown;
    }
    void EnsureModuleLoaded(TModuleInfo& module) override {
        loadingWindows.push_back(module.Ident);
        queue->PumpUntil([&] { return module.Loaded; }, std::chrono::seconds(30));
    }
    void ShowItemsWindow(const std::string& itemId) override { itemsWindows.push_back(itemId); }
    void ShowNotesWindow(const std::string& html) override { notesWindows.push_back(html); }
    void CloseGameWindows() override {
        ++gameWindowsClosed;
        typingInto = nullptr;
    }
    void StoreMasterNoteText() override {
        if (typingInto)
            typingInto->Text = typedText;
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const Message& m : messages)
            texts.push_back(m.text);
        return texts;
    }
    std::vector<int> ChoiceTags() const {
        std::vector<int> tags;
        for (const TGameChoice& c : page.Choices)
            tags.push_back(c.Tag);
        return tags;
    }
};

// A play engine over modules written into the temporary folder.
class TPlayTest : public TModuleTest {
protected:
    void SetUp() override {
        TModuleTest::SetUp();
        window.queue = queue.get();
    }
    void TearDown() override {
        engine.reset();
        modules.clear();
        TModuleTest::TearDown();
    }

    // Writes the module "ident" (its description file and locations: file name, 1251 text) and
    // lists it.
    TModuleInfo& AddModule(const std::string& ident, const std::string& description,
                           const std::vector<std::pair<std::string, std::string>>& locations) {
        for (const auto& [file, text] : locations)
            dir.Write("Modules/" + ident + "/" + file, text);
        modules.push_back(ReadModule(
            dir.Write("Modules/" + ident + "/" + ident + ".module", description).substr(dir.Path().size())));
        return *modules.back();
    }
    TPlayEngine& Engine() {
        if (!engine)
            engine = std::make_unique<TPlayEngine>(modules, window);
        return *engine;
    }
    // The identifiers of the shown step: "module.room.part", "idle", or "none".
    std::string Shown() {
        TGamePart* part = Engine().GetGamePart(Engine().CurrentPart);
        if (!part)
            return "none";
        if (part->IsIdle())
            return "idle";
        return part->Module->Ident + "." + part->Room->Ident + "." + part->Block->Name;
    }

    TModuleList modules;
    RecordingPlayWindow window;
    std::unique_ptr<TPlayEngine> engine;
};

} // namespace ovr::test
