// Background loading of a module's locations: the life cycle, the hand-over to the main thread,
// failures on the loading thread, and items shared between loading threads and the main thread.
#include "ModuleFixtures.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleLoader.h"
#include "core/modules/ModuleLogQueue.h"
#include "core/text/Cp1251.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace ovr {
namespace {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

class ModuleLoadingTest : public test::TModuleTest {
protected:
    // A module folder with a description file; returns the module read from it.
    std::unique_ptr<TModuleInfo> MakeModule(const std::string& ident, const std::string& title) {
        return ReadModule(WriteDescription(ident, title));
    }
    std::string WriteDescription(const std::string& ident, const std::string& title) {
        const std::string relative = "Modules/" + ident + "/" + ident + ".module";
        dir.Write(relative, "[НАЗВАНИЕ]\n"_cp + title + "\n");
        return relative;
    }
    std::string ModuleDir(const std::string& ident) const { return dir.Path() + "Modules/" + ident + "/"; }
    void WriteRoom(const std::string& ident, const std::string& fileName, const std::string& text) const {
        dir.Write("Modules/" + ident + "/" + fileName, text);
    }
};

TEST_F(ModuleLoadingTest, RoomsAreHandedOverOnTheMainThreadSectorsFirst) {
    auto module = MakeModule("tower", "Башня"_cp);
    WriteRoom("tower", "hall.room", "[НАЗВАНИЕ]\nЗал\n[ТЕКСТ]\nx\n[ВАРИАНТ = зал]\nплохой\n"_cp);
    WriteRoom("tower", "hall.sector", "[НАЗВАНИЕ]\nДвор\n"_cp);
    WriteRoom("tower", "Gate.ROOM", "[НАЗВАНИЕ]\nВорота\n"_cp);
    WriteRoom("tower", "sub/deep.room", "[НАЗВАНИЕ]\nНе читается\n"_cp);
    std::filesystem::create_directories(Cp1251ToUtf8(ModuleDir("tower") + "folder.room"));
    int loadedCalls = 0;
    module->OnLoaded = [&](TModuleInfo* loaded) {
        EXPECT_EQ(loaded, module.get());
        ++loadedCalls;
    };

    module->StartLoading();
    EXPECT_NE(module->LoadingThread, nullptr);
    EXPECT_NE(module->LoadingWnd, nullptr);
    // The thread has read everything and posted; until the main thread takes the hand-over the
    // module still answers as an empty one.
    ASSERT_TRUE(queue->WaitForPending(1, 30s));
    EXPECT_FALSE(module->Loaded);
    EXPECT_EQ(module->FindRoom("hall"), nullptr);
    EXPECT_EQ(module->RoomCount(), -1);
    EXPECT_EQ(module->GetRoom(0), nullptr);

    EXPECT_EQ(queue->Pump(), 1u);
    EXPECT_TRUE(module->Loaded);
    EXPECT_EQ(module->LoadingThread, nullptr);
    EXPECT_EQ(module->LoadingWnd, nullptr);
    EXPECT_EQ(loadedCalls, 1);
    ASSERT_EQ(module->RoomCount(), 3);
    EXPECT_FALSE(module->GetRoom(0)->IsRoom);
    EXPECT_EQ(module->FindRoom("hall"), module->GetRoom(0)); // the sector of the same name
    EXPECT_EQ(module->FindRoom("Gate")->Name, "Ворота"_cp);
    EXPECT_EQ(module->FindRoom("gate"), nullptr);
    EXPECT_EQ(module->FindRoom("deep"), nullptr);
    EXPECT_EQ(module->Messages,
              (Strings{"Module 'Башня' initialized"_cp, "Error [ВАРИАНТ] syntax in room: 'hall'"_cp,
                       "Module 'Башня' files loaded"_cp}));
}

TEST_F(ModuleLoadingTest, StartingTwiceStartsOneLoading) {
    auto module = MakeModule("m", "M");
    WriteRoom("m", "a.room", "[ТЕКСТ]\nx\n"_cp);
    int loadedCalls = 0;
    module->OnLoaded = [&](TModuleInfo*) { ++loadedCalls; };

    module->StartLoading();
    TModuleLoadingThread* thread = module->LoadingThread.get();
    module->StartLoading();
    EXPECT_EQ(module->LoadingThread.get(), thread);
    ASSERT_TRUE(queue->WaitForPending(1, 30s));
    EXPECT_FALSE(queue->WaitForPending(2, 100ms)); // one thread, one completion
    EXPECT_EQ(queue->Pump(), 1u);
    ASSERT_TRUE(module->Loaded);
    module->StartLoading(); // loaded: nothing more to do
    EXPECT_EQ(module->LoadingThread, nullptr);
    EXPECT_FALSE(queue->WaitForPending(1, 100ms));
    EXPECT_EQ(loadedCalls, 1);
    EXPECT_EQ(module->RoomCount(), 1);
}

TEST_F(ModuleLoadingTest, StartingWithoutAQueueIsRefused) {
    auto module = MakeModule("m", "M");
    SetMainThreadQueue(nullptr);
    EXPECT_THROW(module->StartLoading(), std::logic_error);
    EXPECT_EQ(module->LoadingThread, nullptr);
    EXPECT_EQ(module->LoadingWnd, nullptr);
}

TEST_F(ModuleLoadingTest, DestroyingALoadingModuleIsSafe) {
    // Enough rooms that the thread is still reading when the module goes.
    for (int i = 0; i < 400; ++i)
        WriteRoom("big", "r" + std::to_string(i) + ".room",
                  "[НАЗВАНИЕ]\nКомната\n[ТЕКСТ]\nТекст <go=r1>дальше</go>\n[ВАРИАНТ = r2]\nВперёд\n"_cp);
    enum class When { WhileReading, AfterPosting };
    for (When when : {When::WhileReading, When::AfterPosting}) {
        auto module = MakeModule("big", "Big");
        bool loaded = false;
        module->OnLoaded = [&](TModuleInfo*) { loaded = true; };
        module->StartLoading();
        if (when == When::AfterPosting) {
            ASSERT_TRUE(queue->WaitForPending(1, 30s));
        }
        module.reset();
        // A completion that was already queued finds no module to complete.
        queue->PumpUntil([] { return false; }, 50ms);
        EXPECT_FALSE(loaded) << static_cast<int>(when);
    }
}

TEST_F(ModuleLoadingTest, LocationsThatCannotBeReadAreLeftOutAndLoadingCompletes) {
    auto module = MakeModule("m", "M");
    WriteRoom("m", "good.room", "[НАЗВАНИЕ]\nХорошая\n"_cp);
    // A file name whose file cannot be opened, and a room whose variant names a missing table.
    std::filesystem::create_symlink("nowhere", Cp1251ToUtf8(ModuleDir("m") + "broken.room"));
    WriteRoom("m", "table.sector", "[ТЕКСТ]\nx\n[ВАРИАНТ]\n<table=missing.tbl>\n"_cp);
    // A pipe is never opened: the loading thread would wait on it for ever.
    ASSERT_EQ(::mkfifo(Cp1251ToUtf8(ModuleDir("m") + "pipe.room").c_str(), 0600), 0);

    ASSERT_TRUE(LoadRooms(*module));
    ASSERT_EQ(module->RoomCount(), 1);
    EXPECT_EQ(module->GetRoom(0)->Ident, "good");
    Strings failures;
    for (const std::string& message : module->Messages)
        if (message.starts_with("Exception: "))
            failures.push_back(message);
    std::sort(failures.begin(), failures.end());
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_TRUE(failures[0].starts_with("Exception: Cannot open file \"" + ModuleDir("m") + "broken.room\""))
        << failures[0];
    EXPECT_TRUE(failures[1].starts_with("Exception: Cannot open file \"" + ModuleDir("m") + "missing.tbl\""))
        << failures[1];
    EXPECT_EQ(failures[2],
              "Exception: Cannot open file \"" + ModuleDir("m") + "pipe.room\". Not a regular file");
    EXPECT_EQ(module->Messages.back(), "Module 'M' files loaded");
}

TEST_F(ModuleLoadingTest, FolderWithoutLocationsLoadsEmpty) {
    auto module = MakeModule("m", "M");
    ASSERT_TRUE(LoadRooms(*module));
    EXPECT_EQ(module->RoomCount(), 0);
    EXPECT_EQ(module->Messages, (Strings{"Module 'M' initialized", "Module 'M' files loaded"}));
}

// Loading reads the items a variant names for their titles only: none is described or mentioned
// until play shows it.
TEST_F(ModuleLoadingTest, LoadingLeavesTheItemsOfVariantsAsTheyAre) {
    dir.Write("Modules/m/key.item", "[НАЗВАНИЕ]\nКлюч\n"_cp);
    WriteRoom("m", "hall.room", "[НАЗВАНИЕ]\nЗал\n[ТЕКСТ]\nx\n[ВАРИАНТ]\nВзять <ITEM=key> и <ITEM=key>\n"_cp);
    auto module = MakeModule("m", "M");
    ASSERT_EQ(ItemCount(), 1);

    ASSERT_TRUE(LoadRooms(*module));
    EXPECT_EQ(DescribedItemCount(), 0);
    EXPECT_TRUE(ItemByIndex(0)->Mentions.empty());
    const TRoomVariantBlock& variant = *module->FindRoom("hall")->GetTextBlock(0)->Variants[0];
    EXPECT_EQ(variant.ItemIds, Strings{"key"});
    EXPECT_NE(variant.Text.find("Ключ"_cp), std::string::npos);
}

TEST_F(ModuleLoadingTest, AnItemFileInTwoModulesIsFoundFirstAndMentionedByBoth) {
    for (const char* ident : {"one", "two"}) {
        WriteDescription(ident, ident);
        dir.Write("Modules/" + std::string(ident) + "/key.item",
                  std::string("[НАЗВАНИЕ]\nКлюч "_cp) + ident + "\n");
        WriteRoom(ident, "hall.room", "[НАЗВАНИЕ]\nЗал\n[ТЕКСТ]\n<ITEM=key>\n[ВАРИАНТ]\n<ITEM=key>\n"_cp);
    }
    TModuleList modules;
    ScanModules(dir.Path() + "Modules", modules, nullptr);
    ASSERT_EQ(modules.size(), 2u);
    ASSERT_EQ(ItemCount(), 2);
    for (const auto& module : modules)
        ASSERT_TRUE(LoadRooms(*module));
    TItemInfo* first = FindItem("key");
    EXPECT_EQ(first, ItemByIndex(0));
    EXPECT_EQ(first->Title, "Ключ "_cp + modules[0]->Ident);
    for (const auto& module : modules)
        module->FindRoom("hall")->RenderBlockText(module->FindRoom("hall")->GetTextBlock(0), "<ITEM=key>");
    ASSERT_EQ(first->Mentions.size(), 2u);
    EXPECT_EQ(first->Mentions[0].Module, modules[0].get());
    EXPECT_EQ(first->Mentions[1].Module, modules[1].get());
    EXPECT_TRUE(ItemByIndex(1)->Mentions.empty());
}

TEST_F(ModuleLoadingTest, ReportsReachTheLogInOneBatchPerModuleInCompletionOrder) {
    TModuleList modules;
    modules.push_back(MakeModule("first", "First"));
    modules.push_back(MakeModule("second", "Second"));
    WriteRoom("first", "bad room.room", "[ТЕКСТ]\nx\n"_cp);
    TModuleLogQueue logQueue;
    for (const auto& module : modules)
        module->OnLoaded = [&](TModuleInfo* loaded) { logQueue.Queue(loaded); };

    ASSERT_TRUE(LoadRooms(*modules[1]));
    ASSERT_TRUE(LoadRooms(*modules[0]));
    EXPECT_TRUE(test::CapturedLog::Lines().empty()); // nothing before the flush
    logQueue.Flush();
    EXPECT_TRUE(logQueue.Empty());
    EXPECT_EQ(
        test::CapturedLog::Lines(),
        (Strings{"Module 'Second' initialized", "Module 'Second' files loaded", "Module 'First' initialized",
                 "Invalid room ident (file name): '" + ModuleDir("first") + "bad room.room'",
                 "Module 'First' files loaded"}));
    EXPECT_EQ(test::ReadAll(dir.Path() + "ovrLog.txt"),
              "Module 'Second' initialized\nModule 'Second' files loaded\nModule 'First' initialized\n"
              "Invalid room ident (file name): '" +
                  ModuleDir("first") + "bad room.room'\nModule 'First' files loaded\n");
    logQueue.Flush(); // flushed modules are not written twice
    EXPECT_EQ(test::CapturedLog::Lines().size(), 5u);
}

// Several modules load at once while the main thread keeps using the items they mention. Run under
// ThreadSanitizer this shows the sharing is sound; in any build it checks that no mention is lost
// or doubled.
TEST_F(ModuleLoadingTest, SeveralModulesLoadWhileTheMainThreadUsesItems) {
    constexpr int kModules = 4;
    constexpr int kRooms = 40;
    constexpr int kSharedItems = 3;
    for (int i = 0; i < kSharedItems; ++i)
        dir.Write("Modules/m0/shared" + std::to_string(i) + ".item",
                  "[НАЗВАНИЕ]\nОбщая вещь "_cp + std::to_string(i) + "\n[ОПИСАНИЕ]\n<hidden>x</hidden>\n"_cp);
    TModuleList modules;
    for (int m = 0; m < kModules; ++m) {
        const std::string ident = "m" + std::to_string(m);
        WriteDescription(ident, "Module " + std::to_string(m));
        dir.Write("Modules/" + ident + "/own.item", "[НАЗВАНИЕ]\nСвоя\n"_cp);
        for (int r = 0; r < kRooms; ++r)
            WriteRoom(ident, "r" + std::to_string(r) + ".room",
                      "[ТЕКСТ]\nКомната\n[ВАРИАНТ = r0]\n<ITEM=shared"_cp + std::to_string(r % kSharedItems) +
                          "> <ITEM=own>\n");
    }
    ScanModules(dir.Path() + "Modules", modules, nullptr);
    ASSERT_EQ(modules.size(), static_cast<size_t>(kModules));

    // A module loaded before the others start, whose room the main thread renders meanwhile.
    WriteDescription("main", "Main");
    WriteRoom("main", "hall.room", "[ТЕКСТ]\n<ITEM=shared0> <ITEM=shared1>\n"_cp);
    auto mainModule = ReadModule("Modules/main/main.module");
    ASSERT_TRUE(LoadRooms(*mainModule));
    TRoomInfo* hall = mainModule->FindRoom("hall");

    for (const auto& module : modules)
        module->StartLoading();
    const bool allLoaded = queue->PumpUntil(
        [&] {
            for (int i = 0; i < ItemCount(); ++i) {
                TItemInfo* item = FindItem(ItemByIndex(i)->Id);
                item->MakeHtml(item->Dir);
                const auto lock = LockItems();
                EXPECT_FALSE(item->Title.empty());
            }
            EXPECT_GE(DescribedItemCount(), 1);
            hall->RenderBlockText(hall->GetTextBlock(0), hall->GetTextBlock(0)->Text);
            return std::all_of(modules.begin(), modules.end(), [](const auto& m) { return m->Loaded; });
        },
        60s);
    ASSERT_TRUE(allLoaded);

    // Loading leaves the items of the variants as they are; each comes up as play shows its choice.
    EXPECT_EQ(FindItem("own")->Mentions.size(), 0u);
    for (const auto& module : modules)
        for (int r = 0; r < module->RoomCount(); ++r)
            for (const auto& variant : module->GetRoom(r)->GetTextBlock(0)->Variants)
                MentionVariantItems(*variant, module.get(), module->GetRoom(r));
    for (int i = 0; i < kSharedItems; ++i) {
        TItemInfo* shared = FindItem("shared" + std::to_string(i));
        const size_t fromMain = i < 2 ? 1 : 0;
        size_t expected = fromMain;
        for (int r = 0; r < kRooms; ++r)
            expected += r % kSharedItems == i ? kModules : 0;
        EXPECT_EQ(shared->Mentions.size(), expected) << i;
    }
    // "own" is registered once per module; lookups find the first, which every module mentions.
    EXPECT_EQ(FindItem("own")->Mentions.size(), static_cast<size_t>(kModules * kRooms));
    for (const auto& module : modules)
        EXPECT_EQ(module->RoomCount(), kRooms);
}

} // namespace
} // namespace ovr
