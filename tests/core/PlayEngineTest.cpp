// The play engine: go targets, visits and history, the game text page, notes, reset and game end.
#include "PlayFixtures.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/RoomInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/TextTools.h"

#include <algorithm>

namespace ovr {
namespace {

using test::CapturedLog;
using test::RecordingPlayWindow;
using test::TPlayTest;
using Strings = std::vector<std::string>;

const std::string kBadTarget = "Не найдена цель перехода по ссылке"_cp;

// Two modules. tower: the hall (entering text, the parts "stairs" and "cellar", the latter also
// a room), the cellar (entering text and "deep"), a room without text parts. keep: the gate
// (entering text and "yard").
class PlayEngineTest : public TPlayTest {
protected:
    void SetUp() override {
        TPlayTest::SetUp();
        AddModule("tower", "[НАЗВАНИЕ]\nБашня\n[ВХОД]\nhall = Вход, nowhere = Никуда, empty\n"_cp,
                  {{"hall.room", R"([НАЗВАНИЕ]
Зал
[ТЕКСТ]
Зал. <go=stairs>Наверх</go>, <go=cellar>вниз</go>.
[ВАРИАНТ = stairs]
По лестнице
[ВАРИАНТ = keep.gate]
В крепость
[ТЕКСТ = stairs]
Лестница. <go=#end>Уйти</go> <note=secret>
[ТЕКСТ = cellar]
Люк в полу. <note=secret>
[ТЕКСТ = secret]
Тайник под ступенькой.
)"_cp},
                   {"cellar.room",
                    "[НАЗВАНИЕ]\nПогреб\n[ТЕКСТ]\nСыро.\n[ТЕКСТ = deep]\nГлубже.\n[НЕТВАРИАНТОВ]\n"_cp},
                   {"empty.room", "[НАЗВАНИЕ]\nПустая\n"_cp}});
        AddModule("keep", "[НАЗВАНИЕ]\nКрепость\n"_cp,
                  {{"gate.room", "[НАЗВАНИЕ]\nВорота\n[ТЕКСТ]\nВорота.\n[ТЕКСТ = yard]\nДвор.\n"_cp}});
        ASSERT_TRUE(LoadRooms(*modules[0]));
    }
    TModuleInfo& Tower() { return *modules[0]; }
    TModuleInfo& Keep() { return *modules[1]; }
    void EnterHall() {
        window.selectedModule = &Tower();
        Engine().EnterRoom("tower", "hall");
    }
};

TEST_F(PlayEngineTest, GoTargetsFromTheHall) {
    struct Case {
        const char* target;
        const char* shown;    // the shown step afterwards
        bool newVisit;        // of the shown step, when complete
        const char* selected; // the selected module afterwards
        bool reported;        // "Не найдена цель перехода по ссылке"
    } cases[] = {
        {"stairs", "tower.hall.stairs", false, "tower", false},
        {"cellar", "tower.hall.cellar", false, "tower", false}, // the part before the room
        {"cellar.deep", "tower.cellar.deep", true, "tower", false},
        {"keep.gate", "keep.gate.", true, "keep", false},
        {"keep.gate.yard", "keep.gate.yard", true, "keep", false},
        {"keep", "idle", false, "keep", false}, // a module: its location page
        {"#end", "idle", false, "tower", false},
        {"hall.#end", "idle", false, "tower", false},
        {"keep.gate.#end", "idle", false, "keep", false},
        {"nothing", "tower.hall.", true, "tower", true},
        {"a.b.c.d", "tower.hall.", true, "tower", true},
        {"hall.stairs.x.#end", "tower.hall.", true, "tower", true},
        {"keep.nowhere.#end", "idle", false, "keep", true}, // the module's selection stays
        {"'stairs'", "tower.hall.", true, "tower", true},
        {"stairs\ncellar", "tower.hall.", true, "tower", true},
        {"", "tower.hall.", true, "tower", false},
        {" . \r\n", "tower.hall.", true, "tower", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        engine.reset();
        window = {};
        window.queue = queue.get();
        EnterHall();
        Engine().FollowGoTarget(c.target);
        EXPECT_EQ(Shown(), c.shown);
        if (TGamePart* part = Engine().GetGamePart(Engine().CurrentPart); part && !part->IsIdle()) {
            EXPECT_EQ(part->NewVisit, c.newVisit);
        }
        ASSERT_TRUE(window.selectedModule);
        EXPECT_EQ(window.selectedModule->Ident, c.selected);
        EXPECT_EQ(window.MessageTexts(), c.reported ? Strings{kBadTarget} : Strings{});
        if (c.reported) {
            EXPECT_TRUE(CapturedLog::Contains("Invalid link target '" + std::string(c.target) + "'"));
        }
    }
}

TEST_F(PlayEngineTest, LoadingWindowOnlyWhereARoomIsNeeded) {
    EnterHall();
    Engine().FollowGoTarget("keep");
    EXPECT_TRUE(window.loadingWindows.empty()); // its loading runs in the background
    EXPECT_EQ(window.viewPage, RecordingPlayWindow::TViewPage::Location);
    ASSERT_TRUE(queue->PumpUntil([&] { return Keep().Loaded; }, std::chrono::seconds(30)));

    modules.push_back(
        ReadModule(dir.Write("Modules/far/far.module", "[НАЗВАНИЕ]\nДаль\n"_cp).substr(dir.Path().size())));
    dir.Write("Modules/far/road.room", "[НАЗВАНИЕ]\nДорога\n[ТЕКСТ]\nПыль.\n"_cp);
    EnterHall();
    Engine().FollowGoTarget("far.road");
    EXPECT_EQ(window.loadingWindows, Strings{"far"});
    EXPECT_EQ(Shown(), "far.road.");
    EXPECT_EQ(window.viewPage, RecordingPlayWindow::TViewPage::Text);
}

TEST_F(PlayEngineTest, TargetIntoAModuleStillLoading) {
    EnterHall();
    Engine().FollowGoTarget("keep"); // starts its loading in the background
    ASSERT_FALSE(Keep().Loaded);
    Engine().FollowGoTarget("keep.gate.yard");
    EXPECT_EQ(window.loadingWindows, Strings{"keep"});
    EXPECT_EQ(Shown(), "keep.gate.yard");
    EXPECT_TRUE(window.MessageTexts().empty());
}

TEST_F(PlayEngineTest, EnteringFailures) {
    struct Case {
        const char* module;
        const char* room;
        const char* message;
        const char* logLine;
    } cases[] = {
        {"none", "hall", "Не найден модуль", "Not found module 'none'"},
        {"tower", "nowhere", "Не найдена комната/сектор",
         "Not found room/sector 'nowhere' in module 'tower'"},
        {"tower", "empty", "В комнате/секторе нет никакого описания ситуаций",
         "Not found entering text in room/sector 'empty' in module 'tower'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        window.messages.clear();
        Engine().EnterRoom(c.module, c.room);
        EXPECT_TRUE(Engine().GameParts.empty());
        EXPECT_EQ(window.MessageTexts(), Strings{Utf8ToCp1251(c.message)});
        EXPECT_EQ(window.messages[0].caption, "Ошибка"_cp);
        EXPECT_TRUE(CapturedLog::Contains(c.logLine));
    }
    // The room list lets a room without text parts be chosen: an idle step.
    window.selectedModule = &Tower();
    Engine().EnterListedRoom(Tower().FindRoom("empty"));
    EXPECT_EQ(Shown(), "idle");
    // Entrances by their index in the description.
    Engine().EnterEntrance(0);
    EXPECT_EQ(Shown(), "tower.hall.");
    Engine().EnterEntrance(1);
    EXPECT_EQ(window.messages.back().text, "Не найдена комната/сектор"_cp);
}

TEST_F(PlayEngineTest, VisitPageAndHistory) {
    EnterHall();                       // step 0
    Engine().FollowGoTarget("stairs"); // step 1
    Engine().FollowGoTarget("cellar"); // step 2, the part "cellar" of the hall
    const std::string html = window.page.Html;
    EXPECT_EQ(html.find(GamePageHead() + "<h1>Зал</h1>"_cp), 0u);
    EXPECT_EQ(html.substr(html.size() - 14), "</body></html>");
    size_t rules = 0;
    for (size_t at = html.find("<hr>"); at != std::string::npos; at = html.find("<hr>", at + 1))
        ++rules;
    EXPECT_EQ(rules, 2u);
    // Only the newest part offers moves.
    EXPECT_EQ(html.find("go:stairs"), std::string::npos);
    EXPECT_EQ(html.find("go:#end"), std::string::npos);
    EXPECT_NE(html.find("Наверх"_cp), std::string::npos);
    EXPECT_EQ(window.ChoiceTags(), std::vector<int>{-1});
    EXPECT_EQ(window.page.BaseDir, Tower().Dir);
    // Where the three parts stand: between the heading and the page end, each earlier one with its
    // rule.
    const std::vector<size_t>& starts = window.page.PartStarts;
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(html.substr(0, starts[0]), GamePageHead() + "<h1>Зал</h1>"_cp);
    EXPECT_EQ(html.substr(window.page.PartsEnd), "</body></html>");
    TRoomInfo& hall = *Tower().FindRoom("hall");
    const auto rendered = [&](const char* name) {
        TRoomTextBlock* part = hall.FindTextBlock(name);
        return Engine().ExpandBlockText(hall, part, part->Text);
    };
    EXPECT_EQ(html.substr(starts[1], starts[2] - starts[1]), RemoveGoLinks(rendered("stairs")) + "<hr>");
    EXPECT_EQ(html.substr(starts[2], window.page.PartsEnd - starts[2]), rendered("cellar"));

    Engine().FollowGoTarget("#end"); // step 3, idle
    Engine().Back();
    EXPECT_EQ(Shown(), "tower.hall.cellar");
    Engine().Back();
    EXPECT_EQ(Shown(), "tower.hall.stairs");
    EXPECT_NE(window.page.Html.find("go:#end"), std::string::npos); // its links are active again
    Engine().Forward();
    EXPECT_EQ(Shown(), "tower.hall.cellar");
    Engine().Forward(); // the idle step is skipped and is the last
    EXPECT_EQ(Shown(), "tower.hall.cellar");
    EXPECT_EQ(Engine().GameParts.size(), 4u);

    Engine().Back();
    Engine().Back(); // step 0
    Engine().Back(); // nothing before the first step
    EXPECT_EQ(Engine().CurrentPart, 0);
    Engine().FollowGoTarget("cellar.deep"); // drops the three later steps
    EXPECT_EQ(Engine().GameParts.size(), 2u);
    EXPECT_TRUE(window.ChoiceTags().empty()); // НЕТВАРИАНТОВ
    // Walking the history selects the shown step's room in the lists.
    Engine().Back();
    EXPECT_EQ(window.selectedRoom, Tower().FindRoom("hall"));
    Engine().Forward();
    EXPECT_EQ(window.selectedRoom, Tower().FindRoom("cellar"));

    // Back to the hall from the cellar: a new visit with only the entering text.
    Engine().FollowGoTarget("hall");
    EXPECT_EQ(window.page.Html.find("<hr>"), std::string::npos);
    EXPECT_EQ(window.ChoiceTags(), (std::vector<int>{0, 1}));
}

TEST_F(PlayEngineTest, ChoicesFollowTheVariantsOfTheShownPart) {
    EnterHall();
    Engine().RunSpecialTarget(0);
    EXPECT_EQ(Shown(), "tower.hall.stairs");
    // A click on a choice of a page that has changed since: no such variant now, nothing.
    Engine().RunSpecialTarget(1);
    EXPECT_EQ(Shown(), "tower.hall.stairs");
    Engine().RunSpecialTarget(-1); // "Завершить..."
    EXPECT_EQ(Shown(), "idle");
    EXPECT_EQ(window.page.Html, Engine().BuildIdlePage());
    EXPECT_TRUE(window.page.PartStarts.empty());
    EXPECT_EQ(window.page.Html, GamePageHead() + "Выберите комнату или сектор из списка...</body></html>"_cp);
    Engine().RunSpecialTarget(0); // the last shown part is the stairs: its variants (none)
    EXPECT_EQ(Shown(), "idle");
    Engine().RunSpecialTarget(-7);
    Engine().RunSpecialTarget(kTargetExit);
    EXPECT_EQ(Shown(), "idle");
    EXPECT_EQ(window.viewPage, RecordingPlayWindow::TViewPage::Location);
}

TEST_F(PlayEngineTest, NotesRevealedOnceAndShownTogether) {
    EnterHall();
    Engine().FollowGoTarget("stairs");
    Engine().FollowGoTarget("cellar"); // references the same note
    ASSERT_EQ(Engine().GameNotes.size(), 1u);
    const TNoteInfo& note = *Engine().GameNotes[0];
    EXPECT_EQ(note.Name, "secret");
    EXPECT_EQ(note.Room, Tower().FindRoom("hall"));
    EXPECT_NE(note.Text.find("Тайник под ступенькой."_cp), std::string::npos);
    EXPECT_EQ(Engine().FindGameNote(&Tower(), note.Room, "secret"), 0);
    EXPECT_EQ(Engine().FindGameNote(&Keep(), note.Room, "secret"), -1);

    Engine().AddGameNote(&Keep(), nullptr, "<p>b</p>", "other");
    Engine().AddGameNote(&Keep(), nullptr, "<A class=\"golink\" HREF=\"go:x\">вниз</A>"_cp, "linked");
    EXPECT_NE(Engine().BuildGameNotesPage().find("Комната/сектор: </h1>вниз"_cp), std::string::npos);
    Engine().GameNotes.pop_back();
    Engine().ShowGameNotes();
    ASSERT_EQ(window.notesWindows.size(), 1u);
    EXPECT_EQ(window.notesWindows[0], GamePageHead() +
                                          "<h1 style=\"padding: 0px;\">Локация: Башня</h1>"
                                          "<h1 style=\"padding: 0px;\">Комната/сектор: Зал</h1>"_cp +
                                          note.Text +
                                          "<hr><h1 style=\"padding: 0px;\">Локация: Крепость</h1>"
                                          "<h1 style=\"padding: 0px;\">Комната/сектор: </h1><p>b</p>"_cp);
}

TEST_F(PlayEngineTest, ResetAndGameEnd) {
    RegisterItemFile(dir.Write("Modules/tower/key.ITEM", "[НАЗВАНИЕ]\nКлюч\n"_cp));
    ASSERT_TRUE(FindItem("key"));
    EnterHall();
    Engine().FollowGoTarget("stairs");
    TMasterNoteInfo* note = Engine().AddMasterNote("Итоги"_cp);
    Engine().ShowItemDescriptions("key");
    EXPECT_EQ(window.itemsWindows, Strings{"key"});

    window.answerYes = false;
    Engine().AskAndResetGame();
    EXPECT_EQ(window.questions, Strings{"Сбросить игру?"_cp});
    EXPECT_EQ(Engine().GameParts.size(), 2u);

    // Text typed and not yet stored is stored before anything reads the notes.
    window.typingInto = note;
    window.typedText = "Гоблинов было трое"_cp;
    Engine().StoreMasterNotes();
    EXPECT_EQ(note->Text, "Гоблинов было трое"_cp);

    window.answerYes = true;
    Engine().AskAndResetGame();
    EXPECT_EQ(Engine().CurrentPart, -1);
    EXPECT_TRUE(Engine().GameParts.empty());
    EXPECT_TRUE(Engine().GameNotes.empty());
    EXPECT_TRUE(Engine().MasterNotes.empty());
    EXPECT_EQ(window.gameWindowsClosed, 1);
    EXPECT_EQ(window.page.Html, Engine().BuildStartPage()); // the prompt of a new game
    EXPECT_TRUE(window.page.Choices.empty());
    window.messages.clear();
    Engine().ShowItemDescriptions("");
    Engine().ShowGameNotes();
    EXPECT_EQ(window.MessageTexts(), (Strings{"Описаний пока нет"_cp, "Заметок пока нет"_cp}));

    const struct {
        const char* target;
        const char* message;
    } endings[] = {
        {"#gameover", "Игра окончена"},
        {"#gameoversuccess", "Игра окончена - цель достигнута!"},
        {"#gameoverfail", "Игра окончена - партия погибла..."},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.target);
        window.messages.clear();
        EnterHall();
        Engine().FollowGoTarget(ending.target);
        EXPECT_EQ(window.MessageTexts(), Strings{Utf8ToCp1251(ending.message)});
        EXPECT_EQ(window.messages[0].caption, "Сообщение"_cp);
        EXPECT_EQ(Engine().CurrentPart, -1);
        EXPECT_TRUE(Engine().GameParts.empty());
        EXPECT_EQ(window.viewPage, RecordingPlayWindow::TViewPage::Text);
        Engine().Back();
        EXPECT_EQ(Shown(), "none");
    }
}

TEST_F(PlayEngineTest, Includes) {
    TRoomInfo& room = *Tower().FindRoom("hall");
    room.AddTextBlock("line one\nline two  \n\n", "part");
    room.AddTextBlock("<inc=part>", "nested");
    TRoomTextBlock* block = room.GetTextBlock(0);
    const struct {
        const char* text;
        const char* expanded; // converted the same way
    } cases[] = {
        {"a <INC=part> b", "a line one\r\nline two b"},
        {"    <inc=part>", "    line one\r\n    line two"},
        {"a <Inc=unknown>b", "a b"},
        {"a <inc=part", "a "},
        {"a <inc=>b", "a "},
        {"<inc=nested>", "<inc=part>"},
        {"<b>x</b>", "<b>x</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Engine().ExpandBlockText(room, block, c.text), room.RenderBlockText(block, c.expanded));
    }
}

// Includes made hostile: a huge indent, a long line of includes, more included text than a
// record may hold. Each finishes at once and stays bounded.
TEST_F(PlayEngineTest, HostileIncludesStayBounded) {
    TRoomInfo& room = *Tower().FindRoom("hall");
    TRoomTextBlock* block = room.GetTextBlock(0);
    room.AddTextBlock("first\nsecond\nthird", "lines");
    room.AddTextBlock(".", "dot");
    const std::string bigPart(4 << 20, 'x');
    room.AddTextBlock(bigPart, "big");

    // An include on a line indented by 8 MB of blanks: the included lines get the widest indent.
    const std::string blanks(8 << 20, ' ');
    const std::string widest(static_cast<size_t>(kMaxTextIndent), ' ');
    EXPECT_EQ(Engine().ExpandBlockText(room, block, blanks + "<inc=lines>"),
              room.RenderBlockText(block, blanks + "first\r\n" + widest + "second\r\n" + widest + "third"));

    // Two million includes on one line: the indent is not looked for along the whole line each time.
    std::string includes;
    for (int i = 0; i < 2'000'000; ++i)
        includes += "<inc=dot>";
    EXPECT_EQ(Engine().ExpandBlockText(room, block, includes),
              room.RenderBlockText(block, std::string(2'000'000, '.')));

    // 200,000 includes of 4 MB: those past 64 MB are dropped at once, the first of them logged.
    std::string many;
    for (int i = 0; i < 200'000; ++i)
        many += "<inc=big>";
    const std::string html = Engine().ExpandBlockText(room, block, many);
    const auto included = static_cast<size_t>(std::count(html.begin(), html.end(), 'x')) / bigPart.size();
    const std::vector<std::string> lines = CapturedLog::Lines();
    const auto logged = static_cast<size_t>(
        std::count(lines.begin(), lines.end(), "Can't insert text part 'big': the text is too long"));
    EXPECT_EQ(included, 15u);
    EXPECT_EQ(logged, 1u);
}

// A table file that is gone, placed straight or in a cell of another table: the room is entered
// and shown all the same, without the table, and each table is logged as one that could not be
// inserted.
TEST_F(PlayEngineTest, FaultsInTheTextAreShownAroundAndLogged) {
    TModuleInfo& vault = AddModule("vault", "[НАЗВАНИЕ]\nХранилище\n"_cp,
                                   {{"chest.room", "[НАЗВАНИЕ]\nСундук\n[ТЕКСТ]\nКрышка. <table=gone.table> "
                                                   "Дно. <table=outer.table>\n"
                                                   "[ВАРИАНТ = deep]\nГлубже\n"
                                                   "[ТЕКСТ = deep]\nЕщё <note=secret>\n"
                                                   "[ТЕКСТ = secret]\nЗаписка <table=gone.table>.\n"_cp},
                                    {"outer.table", "[ЯЧЕЙКА]\n<table=gone.table>\n[ЯЧЕЙКА]\nЯчейка\n"_cp}});
    ASSERT_TRUE(LoadRooms(vault));
    window.selectedModule = &vault;
    EXPECT_NO_THROW(Engine().EnterRoom("vault", "chest"));
    EXPECT_EQ(Shown(), "vault.chest.");
    for (const char* text : {"Крышка.", "Дно.", "Ячейка"})
        EXPECT_NE(window.page.Html.find(Utf8ToCp1251(text)), std::string::npos) << text;
    EXPECT_EQ(window.ChoiceTags(), std::vector<int>{0});
    const std::string tableLine = "Can't insert table '" + vault.Dir + "gone.table': Cannot open file \"";
    const auto linesStarting = [](const std::string& start) {
        const std::vector<std::string> lines = CapturedLog::Lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.starts_with(start); });
    };
    EXPECT_EQ(linesStarting(tableLine), 2); // the table and the one in the cell

    // A note whose text names the table is revealed with the rest of its text.
    EXPECT_NO_THROW(Engine().RunSpecialTarget(0));
    EXPECT_EQ(Shown(), "vault.chest.deep");
    ASSERT_EQ(Engine().GameNotes.size(), 1u);
    EXPECT_NE(Engine().GameNotes[0]->Text.find("Записка"_cp), std::string::npos);
    EXPECT_EQ(linesStarting(tableLine), 3); // the note's; the first part is not converted again
}

// Reports of a text part shown in play go to the log as they are met, worded as loading words them;
// those of loading wait in the module's messages.
TEST_F(PlayEngineTest, ReportsOfTheShownTextReachTheLog) {
    TModuleInfo& vault =
        AddModule("vault", "[НАЗВАНИЕ]\nХранилище\n"_cp,
                  {{"yard.room", "[НАЗВАНИЕ]\nДвор\n[ТЕКСТ]\n<go=Двор>Кругом</go> <note=зал>\n"
                                 "[ВАРИАНТ = Сад]\nВ сад\n"_cp}});
    ASSERT_TRUE(LoadRooms(vault));
    EXPECT_EQ(vault.Messages.back(), "Module 'Хранилище' files loaded"_cp);
    const std::vector<std::string> messages = vault.Messages;
    window.selectedModule = &vault;
    Engine().EnterRoom("vault", "yard");
    EXPECT_EQ(Shown(), "vault.yard.");
    for (const char* line : {"Wrong link in room: 'Двор'", "Wrong note link in room: 'Двор'"}) {
        const std::vector<std::string> lines = CapturedLog::Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), Utf8ToCp1251(line)), 1) << line;
    }
    EXPECT_EQ(vault.Messages, messages);
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Error [ВАРИАНТ] syntax in room: 'yard'"_cp),
              messages.end());
}

// An item named by a choice comes up when the choice is shown in play, not when its module loads.
TEST_F(PlayEngineTest, ItemsOfChoicesComeUpWhenShown) {
    TModuleInfo& vault =
        AddModule("vault", "[НАЗВАНИЕ]\nХранилище\n"_cp,
                  {{"lamp.ITEM", "[НАЗВАНИЕ]\nЛампа\n"_cp},
                   {"coin.ITEM", "[НАЗВАНИЕ]\nМонета\n"_cp},
                   {"hall.room", "[НАЗВАНИЕ]\nЗал\n[ТЕКСТ]\nТемно.\n"
                                 "[ВАРИАНТ = lit]\nЗажечь <ITEM=lamp> и <ITEM=lamp>\n"
                                 "[ТЕКСТ = lit]\nСветло.\n[ВАРИАНТ]\nВзять <ITEM=coin>\n"_cp}});
    ASSERT_TRUE(LoadRooms(vault));
    ASSERT_EQ(ItemCount(), 2);
    EXPECT_EQ(DescribedItemCount(), 0);
    TItemInfo* lamp = ItemByIndex(IndexOfItem("lamp"));
    TItemInfo* coin = ItemByIndex(IndexOfItem("coin"));
    EXPECT_TRUE(lamp->Mentions.empty());
    TRoomInfo* hall = vault.FindRoom("hall");
    EXPECT_EQ(hall->GetTextBlock(0)->Variants[0]->Text,
              "<DIV>Зажечь <a class=\"itemlink\" href=\"item:lamp\">Лампа</a> и "
              "<a class=\"itemlink\" href=\"item:lamp\">Лампа</a></DIV>"_cp);

    window.selectedModule = &vault;
    Engine().EnterRoom("vault", "hall");
    EXPECT_TRUE(lamp->Described);
    ASSERT_EQ(lamp->Mentions.size(), 1u);
    EXPECT_EQ(lamp->Mentions[0].Module, &vault);
    EXPECT_EQ(lamp->Mentions[0].Room, hall);
    EXPECT_FALSE(coin->Described); // its choice is not shown yet
    Engine().RunSpecialTarget(0);
    EXPECT_TRUE(coin->Described);
    EXPECT_EQ(lamp->Mentions.size(), 1u);
    EXPECT_EQ(DescribedItemCount(), 2);
}

TEST(PlayPageText, RemoveGoLinks) {
    EXPECT_EQ(RemoveGoLinks("<A class=\"golink\" HREF=\"go:x\">вниз</A> <a href=\"item:k\">k</a>"),
              "вниз <a href=\"item:k\">k</a>");
    EXPECT_EQ(RemoveGoLinks("x <A unterminated"), "x ");
    EXPECT_EQ(GameOverMessage(3), "");
}

// Notes are read, not followed: the notes page shows their links as plain text.
TEST(PlayPageText, RemoveAllLinks) {
    const struct {
        const char* html;
        const char* plain;
    } cases[] = {
        {"<A class=\"golink\" HREF=\"go:x\">вниз</A> <a href=\"item:k\">k</a>", "вниз k"},
        {"<a>bare</a> <A\nHREF=\"go:y\">line</A>", "bare line"},
        {"<abbr>kept</abbr> <b>bold</b> <area>", "<abbr>kept</abbr> <b>bold</b> <area>"},
        {"x <a unterminated", "x "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveAllLinks(c.html), c.plain) << c.html;
}

} // namespace
} // namespace ovr

namespace ovr {
namespace {

// After every move the room of the step shown is the one selected in the room list.
TEST_F(PlayEngineTest, TheRoomListFollowsPlay) {
    EnterHall();
    EXPECT_EQ(window.selectedRoom, Tower().FindRoom("hall"));
    const struct {
        const char* move;
        const char* room; // selected afterwards
    } moves[] = {
        {"cellar.deep", "cellar"}, // a go link into another room
        {"choice", "cellar"},      // "Завершить..." leaves the selection as it is
        {"hall", "hall"},          {"keep.gate", "gate"}, // another module
        {"back", "hall"},          {"forward", "gate"},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.move);
        const std::string name = move.move;
        if (name == "back")
            Engine().Back();
        else if (name == "forward")
            Engine().Forward();
        else if (name == "choice")
            Engine().RunSpecialTarget(kTargetEnd);
        else
            Engine().FollowGoTarget(name);
        ASSERT_NE(window.selectedRoom, nullptr);
        EXPECT_EQ(window.selectedRoom->Ident, move.room);
    }
    // A new game starts with nothing selected.
    Engine().ResetGame();
    EXPECT_EQ(window.selectedRoom, nullptr);
}

} // namespace
} // namespace ovr
