// The sample adventure, played: every variant and go link of its locations leads somewhere, and
// walks from each entrance reach the notes, the items and the three endings. The walks are runs of
// the headless play mode, as a content author would make them.
#include "PlayFixtures.h"

#include "core/app/ContentLibrary.h"
#include "core/app/HeadlessPlay.h"
#include "core/modules/RoomInfo.h"
#include "core/text/Cp1251.h"

#include <filesystem>
#include <set>
#include <sstream>

namespace ovr {
namespace {

using test::RecordingPlayWindow;
using Strings = std::vector<std::string>;

// A copy of the sample installation as AppDir, so that the log is not written into the source tree.
class SampleAdventureTest : public ::testing::Test {
protected:
    // Remembers the AppDir of before for TearDown, copies the whole sample tree into the temporary
    // folder and points AppDir there; the log is restarted and the item registry emptied so each
    // test starts alike.
    void SetUp() override {
        previousAppDir_ = AppDir();
        // std::filesystem gets the UTF-8 form of the folder, while SetAppDir below takes
        // dir_.Path() as it is, in CP1251.
        std::filesystem::copy(OLVERNO_SAMPLE_DIR, Cp1251ToUtf8(dir_.Path()),
                              std::filesystem::copy_options::recursive);
        SetAppDir(dir_.Path());
        ResetLogStarted();
        ClearItemRegistry();
    }
    // Undoes SetUp so later tests do not see the copy or the items read here.
    void TearDown() override {
        ClearItemRegistry();
        SetAppDir(previousAppDir_);
    }

    // The outcome of one headless run: the tests below expect status 0 for a walk that went
    // through, 1 when a save or load failed but the walk went on, and 2 for a move that cannot be
    // made.
    struct Run {
        int status;
        std::string out, err; // UTF-8
    };
    // Moves are written in UTF-8 and each is converted to CP1251 before RunPlay sees it. The
    // registry is cleared after every run so that several runs in one test, which SavedWalksGoOn
    // compares with each other, start from the same state.
    Run Play(const Strings& movesUtf8) {
        Strings moves;
        for (const std::string& move : movesUtf8)
            moves.push_back(Utf8ToCp1251(move));
        std::ostringstream out, err;
        const int status = RunPlay(moves, out, err);
        ClearItemRegistry();
        return {status, out.str(), err.str()};
    }

private:
    test::TempDir dir_;
    std::string previousAppDir_;
};

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// Every go target written in a location, as a variant or as a link in its text.
Strings TargetsOf(TRoomInfo& room, TRoomTextBlock& block) {
    // Variant links come first, then the go links of the rendered HTML, so links made by rendering
    // count too. For HREF="go:crypt.forced" the piece from the marker's end to the next quote,
    // crypt.forced, is taken; each search resumes one byte past the last marker, so each marker is
    // found once.
    Strings targets;
    for (const auto& variant : block.Variants)
        targets.push_back(variant->Link);
    const std::string html = room.RenderBlockText(&block, block.Text);
    const std::string marker = "HREF=\"go:";
    for (size_t at = html.find(marker); at != std::string::npos; at = html.find(marker, at + 1)) {
        const size_t start = at + marker.size();
        targets.push_back(html.substr(start, html.find('"', start) - start));
    }
    return targets;
}

// True when any block of the same room holds the literal lower-case <inc=name> in its raw text.
bool IsIncluded(const TRoomInfo& room, const std::string& name) {
    for (const auto& block : room.TextBlocks)
        if (Contains(block->Text, "<inc=" + name + ">"))
            return true;
    return false;
}

TEST_F(SampleAdventureTest, EveryTargetLeadsSomewhere) {
    TContentLibrary library;
    TStartupObserver quiet;
    library.ReadModules(quiet);
    ASSERT_GE(library.Modules.size(), 2u);
    // The queue becomes the main-thread queue before the modules load and is handed to the window;
    // it is unset at the end of the test.
    auto queue = std::make_shared<TPumpedQueue>();
    SetMainThreadQueue(queue);
    for (const auto& module : library.Modules)
        LoadModuleAndWait(*module);
    RecordingPlayWindow window;
    window.queue = queue.get();
    int checked = 0;
    for (const auto& module : library.Modules) {
        for (const auto& room : module->Rooms) {
            for (const auto& block : room->TextBlocks) {
                for (const std::string& target : TargetsOf(*room, *block)) {
                    SCOPED_TRACE(module->Ident + "." + room->Ident + "." + block->Name + " -> " + target);
                    // A fresh engine for each target, placed on the block that holds it, so every
                    // target is followed from its own page and not from where the last one led.
                    TPlayEngine engine(library.Modules, window);
                    window.selectedModule = module.get();
                    engine.PushGamePart(module.get(), room.get(), true, block.get());
                    // Messages raised by the push are dropped, so only those of the follow are
                    // checked.
                    window.messages.clear();
                    engine.FollowGoTarget(target);
                    for (const std::string& message : window.MessageTexts())
                        EXPECT_NE(message, "Не найдена цель перехода по ссылке"_cp);
                    EXPECT_FALSE(target.empty());
                    ++checked;
                }
            }
        }
    }
    // More than a hundred targets must have been tried, so the loops cannot pass by finding
    // nothing.
    EXPECT_GT(checked, 100);

    // Notes, includes and items named in the text exist: no note stays hidden, no include
    // disappears, no item shows "Нет описания".
    for (const auto& module : library.Modules) {
        for (const auto& room : module->Rooms) {
            TPlayEngine engine(library.Modules, window);
            for (const auto& block : room->TextBlocks) {
                SCOPED_TRACE(module->Ident + "." + room->Ident + "." + block->Name);
                // The text as the engine expands it must show no item without a description and
                // keep no upper-case <INC=, which the test takes as an include left unexpanded.
                const std::string html = engine.ExpandBlockText(*room, block.get(), block->Text);
                EXPECT_FALSE(Contains(html, "Нет описания"_cp));
                EXPECT_FALSE(Contains(html, "<INC="));
                for (const std::string& name : block->References)
                    EXPECT_TRUE(room->FindTextBlock(name)) << name;
                // Each raw <inc=name> must name a block of the room: the name runs from five bytes
                // past the tag's start to the next '>', so <inc=well> at offset 10 gives the 4
                // bytes from 15, well.
                for (size_t at = block->Text.find("<inc="); at != std::string::npos;
                     at = block->Text.find("<inc=", at + 1)) {
                    const size_t end = block->Text.find('>', at);
                    EXPECT_TRUE(room->FindTextBlock(block->Text.substr(at + 5, end - at - 5)));
                }
            }
        }
    }
    SetMainThreadQueue(nullptr);
}

// From the entrances of the first module (and of every module a target leads to), following every
// variant and go link: each text part that is not a note or an include is reached, and so is each
// of the three endings.
TEST_F(SampleAdventureTest, EveryPartAndEndingIsReachable) {
    TContentLibrary library;
    TStartupObserver quiet;
    library.ReadModules(quiet);
    auto queue = std::make_shared<TPumpedQueue>();
    SetMainThreadQueue(queue);
    for (const auto& module : library.Modules)
        LoadModuleAndWait(*module);
    RecordingPlayWindow window;
    window.queue = queue.get();

    // reached holds every block ever queued, so each is walked once; sideParts collects the notes
    // that walked blocks refer to; pending is a stack, so the walk goes depth first.
    std::set<TRoomTextBlock*> reached, sideParts;
    std::set<TModuleInfo*> modulesReached;
    std::set<std::string> endings;
    std::vector<TRoomTextBlock*> pending;
    const auto reach = [&](TRoomTextBlock* block) {
        if (reached.insert(block).second)
            pending.push_back(block);
    };
    // Each module's entrances are queued once, as the first text block of every entrance room; an
    // entrance naming no room fails the test.
    const auto reachModule = [&](TModuleInfo* module) {
        if (!modulesReached.insert(module).second)
            return;
        for (int i = 0; i < module->EntranceCount(); ++i) {
            TRoomInfo* room = module->FindRoom(module->EntranceRoom(i));
            ASSERT_TRUE(room) << module->EntranceRoom(i);
            reach(room->GetTextBlock(0));
        }
    };
    // Only the first module is seeded; the others are reached only when a target leaves play with
    // a module selected.
    reachModule(library.Modules.front().get());
    while (!pending.empty()) {
        TRoomTextBlock* block = pending.back();
        pending.pop_back();
        TRoomInfo* room = block->Room;
        for (const std::string& target : TargetsOf(*room, *block)) {
            TPlayEngine engine(library.Modules, window);
            window.selectedModule = room->Module;
            window.messages.clear();
            engine.PushGamePart(room->Module, room, true, block);
            // Referred notes are recorded so the final check does not demand that a go target
            // reach them.
            for (const std::string& name : block->References)
                sideParts.insert(room->FindTextBlock(name));
            engine.FollowGoTarget(target);
            // Every message of a follow goes into endings; as that set must equal the three
            // game-over messages, any other message also fails the test.
            for (const std::string& message : window.MessageTexts())
                endings.insert(message);
            // When the follow leaves a non-idle part on show, its block is walked next; otherwise,
            // when the window has a module selected, as after a target into another module, that
            // module's entrances are queued.
            if (TGamePart* shown = engine.GetGamePart(engine.CurrentPart); shown && !shown->IsIdle())
                reach(shown->Block);
            else if (window.selectedModule)
                reachModule(window.selectedModule);
        }
    }
    for (const auto& module : library.Modules) {
        for (const auto& room : module->Rooms) {
            for (const auto& block : room->TextBlocks) {
                // A block passes when it is a referred note, is included by a block of its own
                // room, or was reached.
                const bool sidePart = sideParts.count(block.get()) || IsIncluded(*room, block->Name);
                EXPECT_TRUE(sidePart || reached.count(block.get()))
                    << module->Ident << "." << room->Ident << "." << block->Name;
            }
        }
    }
    EXPECT_GT(reached.size(), 40u);
    EXPECT_EQ(endings, (std::set<std::string>{GameOverMessage(0), GameOverMessage(1), GameOverMessage(2)}));
    SetMainThreadQueue(nullptr);
}

// Walks of the headless play mode: what the page shows afterwards (pieces of the UTF-8 output) and
// the message boxes met on the way.
TEST_F(SampleAdventureTest, Walks) {
    // moves are in Play's syntax (entrance:module.n, room:module.room, choice:n, go:target, back,
    // forward, reset); boxes are the stderr lines expected in order; shown are pieces the last
    // page must hold, and none means the game must be over.
    const struct Walk {
        const char* name;
        Strings moves;
        Strings boxes;
        Strings shown;
    } walks[] = {
        {"full game: village, elder, pier, Marfa",
         {"entrance:greywater.0", "choice:0", "choice:0", "choice:0"},
         {},
         {"<h1>Пристань</h1>", "<a class=\"itemlink\" href=\"item:spindle\">",
          "\nchoice 0: <DIV>Пойти к мельнице</DIV>\nchoice 1: <DIV>Плыть к острову</DIV>\n"
          "choice 2: <DIV>Оставить вдову одну</DIV>\nnotes: ",
          "Комната/сектор: Деревня Серая Заводь</h1><DIV>Фрол задолжал",
          "<hr><h1 style=\"padding: 0px;\">Локация: Колокол Серой Заводи</h1>"
          "<h1 style=\"padding: 0px;\">Комната/сектор: Пристань</h1><DIV>Ольча жива."}},
        {"full game to the success ending, through the smugglers' grotto",
         {"entrance:greywater.0", "choice:3", "choice:1", "choice:0", "choice:0", "choice:0", "choice:0",
          "choice:0", "choice:0", "choice:1", "choice:0", "choice:0"},
         {"Игра окончена - цель достигнута!"},
         {}},
        {"short game from the island to the failed ending",
         {"entrance:greywater.1", "choice:0", "choice:0", "choice:2", "choice:0", "go:crypt", "choice:0",
          "choice:0", "choice:1", "choice:1"},
         {"Игра окончена - партия погибла..."},
         {}},
        {"the chapel's rite ends the game halfway",
         {"entrance:greywater.0", "choice:4", "choice:1", "choice:0"},
         {"Игра окончена"},
         {}},
        {"the key under the floorboard, the grate's links",
         {"entrance:greywater.1", "choice:0", "choice:0", "choice:2", "choice:0"},
         {},
         {"<h1>Монастырский двор</h1>", "HREF=\"go:crypt\">", "HREF=\"go:crypt.forced\">",
          "HREF=\"go:cell3\">", "HREF=\"go:yard\">", "choice 0: <DIV>Открыть замок ключом настоятеля",
          "choice 3: <DIV>Отойти от решётки</DIV>"}},
        {"grotto by the tunnel, a deal, back to the village module",
         {"entrance:smugglers.0", "choice:1", "choice:0", "choice:0", "choice:1"},
         {},
         {"Выберите комнату или сектор из списка...</body></html>\n"}},
        {"grotto by the water gate and a lost fight",
         {"entrance:smugglers.1", "choice:0", "choice:1", "choice:1"},
         {"Игра окончена - партия погибла..."},
         {}},
        {"back, forward and a room double-clicked in the list",
         {"room:greywater.tavern", "choice:0", "back", "forward", "back", "room:greywater.mill", "back"},
         {},
         {"<h1>Корчма «Сухое весло»</h1><DIV>Низкий", "choice 0: <DIV>Расспросить рыбаков</DIV>"}},
        {"reset", {"room:greywater.chapel", "reset"}, {"Сбросить игру?"}, {}},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        const Run run = Play(walk.moves);
        EXPECT_EQ(run.status, 0);
        // Each box becomes one line of stderr, so a walk with no boxes expects stderr empty.
        std::string boxes;
        for (const std::string& box : walk.boxes)
            boxes += box + "\n";
        EXPECT_EQ(run.err, boxes);
        for (const std::string& piece : walk.shown)
            EXPECT_TRUE(Contains(run.out, piece)) << piece << "\n" << run.out;
        if (walk.shown.empty()) {
            // The game is over: the prompt of a new game offering the one just ended, no choices,
            // no notes.
            EXPECT_TRUE(Contains(run.out, "<body>Выберите комнату или сектор из списка...<p><a "
                                          "href=\"continue:last\">Продолжить последнюю игру</a> ("))
                << run.out;
            EXPECT_FALSE(Contains(run.out, "\nchoice ")) << run.out;
            EXPECT_FALSE(Contains(run.out, "\nnotes: ")) << run.out;
        }
    }
}

// Each case ends with a move that cannot be made: status 2, nothing on stdout even when earlier
// moves went through, and one stderr line beginning with the message.
TEST_F(SampleAdventureTest, MovesThatCannotBeMade) {
    const struct {
        Strings moves;
        const char* error;
    } cases[] = {
        {{"bogus"}, "Непонятный ход «bogus»"},
        {{"choice:x"}, "Непонятный ход «choice:x»"},
        {{"room:greywater"}, "Непонятный ход «room:greywater»"},
        {{"room:nowhere.yard"}, "Нет модуля «nowhere»"},
        {{"room:greywater.nowhere"}, "Нет комнаты «nowhere» в модуле «greywater»"},
        {{"entrance:greywater.2"}, "Нет входа 2 в модуле «greywater»"},
        {{"entrance:greywater.1", "choice:7"}, "Нет варианта 7 на странице"},
        {{"entrance:greywater.1", "go:gate"}, "Нет ссылки go:gate в игровом тексте"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves.back());
        const Run run = Play(c.moves);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.find(c.error), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    }
}

// A walk saved by one run goes on in the next, as a game master's evening does next week.
TEST_F(SampleAdventureTest, SavedWalksGoOn) {
    // Converted to UTF-8 because Play takes moves in UTF-8 and converts them back.
    const std::string file = Cp1251ToUtf8(SavesDir()) + "walk.ovsession";
    const Run played = Play({"entrance:greywater.1", "choice:0", "save:" + file});
    ASSERT_EQ(played.status, 0);
    EXPECT_EQ(played.err, "");
    const Run loaded = Play({"load:" + file});
    EXPECT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.out, played.out);
    // One more choice after loading matches the straight run with that choice added, so a loaded
    // game goes on as if never stopped.
    EXPECT_EQ(Play({"load:" + file, "choice:0"}).out,
              Play({"entrance:greywater.1", "choice:0", "choice:0"}).out);

    // A file that cannot be read or written shows its box; the walk goes on with the game it had,
    // and ends with status 1 so that a script can tell.
    const Run missing = Play({"entrance:greywater.1", "load:" + file + ".missing", "choice:0"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Невозможно загрузить игровую сессию\n");
    // The failed load left the game at entrance 1, so the output matches the same walk without the
    // load.
    EXPECT_EQ(missing.out, Play({"entrance:greywater.1", "choice:0"}).out);
    // Saving into a folder that does not exist fails; with the save left out this is the walk
    // above, so both outputs agree.
    const Run unwritable =
        Play({"entrance:greywater.1", "save:" + file + ".missing/walk.ovsession", "choice:0"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err, "");
    EXPECT_EQ(unwritable.out, missing.out);
    // A save naming no file is a move that cannot be made, not a failed save.
    EXPECT_EQ(Play({"save:"}).status, 2);
}

} // namespace
} // namespace ovr
