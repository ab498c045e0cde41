// Saving and loading a game: the round trip of a played game, the exact bytes of a small one, the
// history repair, autosave, and files that must not cost the game in progress.
#include "PlayFixtures.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/RoomInfo.h"
#include "core/play/GameSession.h"
#include "core/play/SessionFile.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <sys/fsuid.h>
#include <unistd.h>

namespace ovr {
namespace {

using test::CapturedLog;
using test::RecordingPlayWindow;
using test::TPlayTest;
using Strings = std::vector<std::string>;

const std::string kCannotLoad = "Невозможно загрузить игровую сессию"_cp;
const std::string kCannotSave = "Невозможно сохранить игровую сессию"_cp;

// tower: the hall (entering text naming the key and the note "secret"; the part "stairs"), the
// cellar. keep: the gate (entering text naming the coin and its own note; the part "yard").
class GameSessionTest : public TPlayTest {
protected:
    void SetUp() override {
        TPlayTest::SetUp();
        AddModule("tower", "[НАЗВАНИЕ]\nБашня\n"_cp,
                  {{"hall.room", R"([НАЗВАНИЕ]
Зал
[ТЕКСТ]
Зал, на полу <ITEM=key>. <note=secret>
[ВАРИАНТ = stairs]
По лестнице
[ТЕКСТ = stairs]
Лестница. <go=cellar>Вниз</go>
[ТЕКСТ = secret]
Тайник.
)"_cp},
                   {"cellar.room", "[НАЗВАНИЕ]\nПогреб\n[ТЕКСТ]\nСыро.\n[ТЕКСТ = deep]\nГлубже.\n"_cp},
                   {"key.item", "[НАЗВАНИЕ]\nКлюч\n"_cp}});
        AddModule("keep", "[НАЗВАНИЕ]\nКрепость\n"_cp,
                  {{"gate.room", R"([НАЗВАНИЕ]
Ворота
[ТЕКСТ]
Ворота, <ITEM=coin>. <note=guard>
[ТЕКСТ = yard]
Двор, снова <ITEM=key>.
[ТЕКСТ = guard]
Стражник спит.
)"_cp},
                   {"coin.item", "[НАЗВАНИЕ]\nМонета\n"_cp}});
        for (auto& module : modules)
            ASSERT_TRUE(LoadRooms(*module));
        CreateFolders(SavesDir());
    }

    // Two visits in two modules, a step back, and a master note with text still being typed.
    void PlayAGame() {
        window.selectedModule = modules[0].get();
        Engine().EnterRoom("tower", "hall");
        Engine().RunSpecialTarget(0); // "stairs"
        Engine().FollowGoTarget("cellar");
        Engine().FollowGoTarget("keep.gate");
        Engine().FollowGoTarget("yard");
        Engine().Back();
        Engine().AddMasterNote("План"_cp)->Text = "старое"_cp;
        window.typingInto = Engine().MasterNote(0);
        window.typedText = "первая строка\r\nвторая"_cp;
    }

    // Everything a game master can see of the game, as one text.
    std::string Observed() {
        std::string text = "current " + std::to_string(Engine().CurrentPart) + "\n";
        for (const auto& step : Engine().GameParts)
            text += step->IsIdle() ? std::string("idle\n")
                                   : step->Module->Ident + "." + step->Room->Ident + "." + step->Block->Name +
                                         (step->NewVisit ? " new\n" : "\n");
        for (const auto& note : Engine().GameNotes)
            text += "note " + note->Module->Ident + "." + note->Room->Ident + "." + note->Name + " " +
                    note->Text + "\n";
        for (const auto& note : Engine().MasterNotes)
            text += "master " + note->Title + ": " + note->Text + "\n";
        for (int i = 0; i < ItemCount(); ++i) {
            TItemInfo* item = ItemByIndex(i);
            text +=
                "item " + item->Id + (item->Described ? " described " : " ") + item->MentionsHtml() + "\n";
        }
        text += "page " + window.page.Html + "\n";
        for (const TGameChoice& choice : window.page.Choices)
            text += "choice " + std::to_string(choice.Tag) + " " + choice.CaptionHtml + "\n";
        return text;
    }

    std::string SavePath(const std::string& name) { return SavesDir() + name; }

    // A new run of the program over the modules still listed.
    void Restart(const Strings& idents) {
        engine.reset();
        modules.clear();
        ClearItemRegistry();
        window = {};
        window.queue = queue.get();
        for (const std::string& ident : idents) {
            modules.push_back(ReadModule("Modules/" + ident + "/" + ident + ".module"));
            ASSERT_TRUE(LoadRooms(*modules.back()));
        }
    }
};

TEST_F(GameSessionTest, APlayedGameRoundTrips) {
    PlayAGame();
    ASSERT_TRUE(SaveSession(Engine(), window, SavePath("game.ovsession")));
    window.typingInto = nullptr;
    Engine().TruncateGameParts(); // loading keeps the history up to the shown step
    const std::string played = Observed();
    EXPECT_NE(played.find("master План: первая строка\r\nвторая"_cp), std::string::npos); // typed text saved

    Engine().ResetGame();
    ASSERT_NE(Observed(), played);
    ASSERT_TRUE(LoadSession(Engine(), window, SavePath("game.ovsession")));
    EXPECT_EQ(Observed(), played);
    EXPECT_TRUE(window.MessageTexts().empty());

    // The history walks on as before.
    Engine().Back();
    EXPECT_EQ(Shown(), "tower.cellar.");
    Engine().Back();
    EXPECT_EQ(Shown(), "tower.hall.stairs");
    Engine().Forward();
    Engine().Forward();
    EXPECT_EQ(Shown(), "keep.gate.");
}

TEST_F(GameSessionTest, TheBytesOfASmallGame) {
    window.selectedModule = modules[0].get();
    Engine().EnterRoom("tower", "hall");
    Engine().FollowGoTarget("#end");
    Engine().AddMasterNote("План"_cp)->Text = "x";
    // clang-format off
    const char expected[] =
        "OVSESSION\0"
        "\x01\0\0\0" "\x01\0\0\0" "\x02\0\0\0" "\x01\0\0\0" "\x01\0\0\0"  // items, notes, steps, current, master notes
        "\x03\0\0\0" "key" "\x01\0\0\0" "\x05\0\0\0" "tower" "\x04\0\0\0" "hall"    // the key, mentioned in the hall
        "\x05\0\0\0" "tower" "\x04\0\0\0" "hall" "\x06\0\0\0" "secret"                // the note "secret"
        "\x12\0\0\0" "<DIV>\xD2\xE0\xE9\xED\xE8\xEA.</DIV>"                          // "Тайник."
        "\0" "\x01" "\x05\0\0\0" "tower" "\x04\0\0\0" "hall" "\0\0\0\0"            // the entering text: no name
        "\x01"                                                                 // "#end": an idle step
        "\x04\0\0\0" "\xCF\xEB\xE0\xED" "\x01\0\0\0" "x";                              // "План"
    // clang-format on
    EXPECT_EQ(SessionBytes(Engine()), std::string(expected, sizeof expected - 1));
}

TEST_F(GameSessionTest, AHeaderOnlyFileLoadsAsAResetGame) {
    PlayAGame();
    ASSERT_TRUE(LoadSessionFromBytes(Engine(), window, SessionToBytes({})));
    EXPECT_TRUE(Engine().GameParts.empty());
    EXPECT_EQ(Engine().CurrentPart, -1);
    EXPECT_TRUE(Engine().GameNotes.empty());
    EXPECT_TRUE(Engine().MasterNotes.empty());
    EXPECT_EQ(DescribedItemCount(), 0);
    EXPECT_EQ(window.page.Html, "");
    EXPECT_TRUE(window.page.Choices.empty());
    EXPECT_TRUE(window.MessageTexts().empty());
}

// Steps written as letters: N a complete step beginning a visit, c one continuing it, i idle,
// B a step that could not be resolved.
TEST(HistoryRepairTest, CutsTheHistoryAfterTheLastBrokenStep) {
    struct Case {
        const char* steps;
        int current;
        std::vector<int> kept; // original indexes
        int repairedCurrent;
    } cases[] = {
        {"NcNc", 3, {0, 1, 2, 3}, 3},  // nothing broken
        {"NBNc", 3, {2, 3}, 1},        // the visit after the broken step stays
        {"BNcNc", 4, {1, 2, 3, 4}, 3}, // from the first visit after it
        {"NBcBNc", 5, {4, 5}, 1},      // the scan stops at the highest broken step
        {"NcBc", 3, {}, -1},           // no visit after it: everything goes
        {"NcBN", 3, {3}, 0},           // the current step starts a visit: it stays
        {"BcNi", 3, {2, 3}, 1},        // an idle current step
        {"NcB", 2, {0, 1, 2}, 2},      // the current step itself may be broken
        {"B", 0, {0}, 0},
        {"Nc", -1, {0, 1}, -1}, // nothing shown: nothing to scan
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        TGamePartList parts;
        std::vector<TGamePart*> original;
        for (const char* s = c.steps; *s; ++s) {
            auto part = std::make_unique<TGamePart>();
            part->NewVisit = *s == 'N';
            part->Broken = *s == 'B';
            original.push_back(part.get());
            parts.push_back(std::move(part));
        }
        int32_t current = c.current;
        RepairHistory(parts, current);
        std::vector<int> kept;
        for (const auto& part : parts)
            kept.push_back(
                static_cast<int>(std::find(original.begin(), original.end(), part.get()) - original.begin()));
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(current, c.repairedCurrent);
    }
}

TEST_F(GameSessionTest, WhatNoLongerExistsIsSkippedOrCutFromTheHistory) {
    PlayAGame();
    Engine().FollowGoTarget("tower.hall");
    ASSERT_TRUE(Engine().SaveSession(SavePath("game.ovsession")));

    // Next week the keep is gone: its visit, note and item mention are dropped without a word,
    // and the history begins with the visit after it.
    Restart({"tower"});
    ASSERT_TRUE(Engine().LoadSession(SavePath("game.ovsession")));
    EXPECT_TRUE(window.MessageTexts().empty());
    EXPECT_EQ(Engine().CurrentPart, 0);
    EXPECT_EQ(Engine().GameParts.size(), 1u);
    EXPECT_EQ(Shown(), "tower.hall.");
    ASSERT_EQ(Engine().GameNotes.size(), 1u);
    EXPECT_EQ(Engine().GameNotes[0]->Name, "secret");
    EXPECT_EQ(ItemByIndex(0)->Mentions.size(), 1u);
    EXPECT_EQ(IndexOfItem("coin"), -1); // no longer registered: its record is skipped
    EXPECT_EQ(Engine().MasterNotes.size(), 1u);

    // Then the hall goes too. A current step that no longer resolves is kept as far as it goes
    // and shows the idle page...
    ASSERT_TRUE(Engine().SaveSession(SavePath("hall.ovsession")));
    Engine().FollowGoTarget("stairs");
    ASSERT_TRUE(Engine().SaveSession(SavePath("stairs.ovsession")));
    std::filesystem::remove(Cp1251ToUtf8(dir.Path() + "Modules/tower/hall.room"));
    Restart({"tower"});
    ASSERT_TRUE(Engine().LoadSession(SavePath("hall.ovsession")));
    ASSERT_EQ(Engine().GameParts.size(), 1u);
    EXPECT_TRUE(Engine().GameParts[0]->Broken);
    EXPECT_EQ(Engine().GameParts[0]->Module, modules[0].get());
    EXPECT_EQ(Engine().GameParts[0]->Room, nullptr);
    EXPECT_EQ(window.page.Html, Engine().BuildIdlePage());
    EXPECT_TRUE(Engine().GameNotes.empty());

    // ...while a history that would walk into it is emptied when no visit starts after it.
    ASSERT_TRUE(Engine().LoadSession(SavePath("stairs.ovsession")));
    EXPECT_TRUE(Engine().GameParts.empty());
    EXPECT_EQ(Engine().CurrentPart, -1);
    EXPECT_EQ(window.page.Html, "");
    EXPECT_EQ(Engine().MasterNotes.size(), 1u);
    EXPECT_TRUE(window.MessageTexts().empty());
}

class TUnprivilegedFiles {
public:
    TUnprivilegedFiles() {
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~TUnprivilegedFiles() {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
};

TEST_F(GameSessionTest, BadFilesNeverCostTheGameInProgress) {
    PlayAGame();
    const std::string real = SessionBytes(Engine());
    const std::string before = Observed();
    const auto expectUntouched = [&](bool loaded, const std::string& what) {
        EXPECT_FALSE(loaded) << what;
        EXPECT_EQ(window.MessageTexts(), Strings{kCannotLoad}) << what;
        EXPECT_EQ(window.messages.back().caption, "Ошибка"_cp);
        EXPECT_EQ(Observed(), before) << what;
        window.messages.clear();
    };
    for (size_t length = 0; length < real.size(); ++length)
        expectUntouched(LoadSessionFromBytes(Engine(), window, real.substr(0, length)),
                        "prefix " + std::to_string(length));

    const auto header = [](int items, int notes, int steps, int current, int masters) {
        TMemoryStream stream;
        TStreamHelper(&stream) << items << notes << steps << current << masters;
        return std::string(kSessionMagic) + stream.Bytes;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"foreign magic", "PKSESSION" + real.substr(9)},
        {"huge string length", header(0, 0, 0, -1, 1) + "\xFF\xFF\xFF\x7F" + std::string(8, '\0')},
        {"negative string length", header(0, 0, 0, -1, 1) + "\xFE\xFF\xFF\xFF" + std::string(8, '\0')},
        {"huge count", header(0, INT_MAX, 0, -1, 0) + std::string(64, '\0')},
        {"negative count", header(0, 0, -3, -1, 0)},
        {"index past the steps", header(0, 0, 1, 1, 0) + "\x01"},
    };
    for (const auto& c : cases)
        expectUntouched(LoadSessionFromBytes(Engine(), window, c.bytes), c.what);

    dir.Write("Saves/folder.ovsession/inside", "x");
    expectUntouched(LoadSession(Engine(), window, SavePath("folder.ovsession")), "a folder");
    expectUntouched(LoadSession(Engine(), window, SavePath("missing.ovsession")), "a missing file");
    expectUntouched(LoadSession(Engine(), window, dir.Write("Saves/empty.ovsession", "")), "an empty file");

    // Single flipped bytes: the file loads (a changed name or flag) or the game stays as it was.
    for (size_t i = 0; i < real.size(); ++i) {
        std::string damaged = real;
        damaged[i] = static_cast<char>(damaged[i] ^ 0xFF);
        PlayAGame();
        const std::string game = Observed();
        window.messages.clear();
        if (!LoadSessionFromBytes(Engine(), window, damaged)) {
            EXPECT_EQ(Observed(), game) << i;
            EXPECT_EQ(window.MessageTexts(), Strings{kCannotLoad}) << i;
        }
        Engine().ResetGame();
    }
}

TEST_F(GameSessionTest, SavingFailuresAreReportedAndChangeNothing) {
    PlayAGame();
    const std::string before = Observed();
    dir.Write("Saves/folder.ovsession/inside", "x");
    EXPECT_FALSE(SaveSession(Engine(), window, SavePath("folder.ovsession")));
    EXPECT_EQ(test::ReadAll(SavePath("folder.ovsession/inside")), "x");

    const std::string old = dir.Write("Saves/old.ovsession", "last week");
    std::filesystem::permissions(Cp1251ToUtf8(SavesDir()),
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    {
        TUnprivilegedFiles unprivileged;
        EXPECT_FALSE(SaveSession(Engine(), window, old));
        // Autosave cannot write either: the log says so, the reset goes on.
        window.answerYes = true;
        Engine().AskAndResetGame();
    }
    std::filesystem::permissions(Cp1251ToUtf8(SavesDir()), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(test::ReadAll(old), "last week");
    EXPECT_EQ(window.MessageTexts(), (Strings{kCannotSave, kCannotSave}));
    EXPECT_TRUE(CapturedLog::Contains("Cannot write autosave '" + AutoSavePath() + "'"));
    EXPECT_TRUE(Engine().GameParts.empty());
}

TEST_F(GameSessionTest, AutosaveBeforeTheGameIsThrownAway) {
    const auto autosaved = [&] {
        TSessionData data;
        const bool read = ParseSession(test::ReadAll(AutoSavePath()), data);
        std::filesystem::remove(Cp1251ToUtf8(AutoSavePath()));
        return read ? static_cast<int>(data.Steps.size()) : -1;
    };
    // Nothing to save for an empty game.
    Engine().AskAndResetGame();
    EXPECT_EQ(autosaved(), -1);

    PlayAGame(); // 5 steps, one step back
    window.answerYes = false;
    Engine().AskAndResetGame();
    EXPECT_EQ(autosaved(), -1);
    window.answerYes = true;
    Engine().AskAndResetGame();
    EXPECT_EQ(autosaved(), 5);

    PlayAGame();
    Engine().FollowGoTarget("#gameover"); // the game end of a content link
    EXPECT_EQ(autosaved(), 5);
    EXPECT_TRUE(Engine().GameParts.empty());

    PlayAGame();
    ASSERT_TRUE(SaveSession(Engine(), window, SavePath("game.ovsession")));
    Engine().FollowGoTarget("tower.hall");
    Engine().FollowGoTarget("stairs");
    ASSERT_TRUE(LoadSession(Engine(), window, SavePath("game.ovsession")));
    EXPECT_EQ(autosaved(), 6); // the game that the load replaced
}

} // namespace
} // namespace ovr

namespace ovr {
namespace {

// Each autosave moves the ones before it a generation down; the third is the last one kept.
TEST_F(GameSessionTest, AutosaveKeepsThreeGenerations) {
    const auto masterNotesIn = [&](int generation) {
        TSessionData data;
        if (!ParseSession(test::ReadAll(AutoSavePath(generation)), data))
            return -1;
        return static_cast<int>(data.MasterNotes.size());
    };
    EXPECT_EQ(AutoSavePath(2), SavesDir() + "Автосохранение 2.ovsession"_cp);
    EXPECT_EQ(AutoSavePath(3), SavesDir() + "Автосохранение 3.ovsession"_cp);
    // Game n has n master notes; each is thrown away by "Сброс".
    for (int game = 1; game <= 4; ++game) {
        for (int i = 0; i < game; ++i)
            Engine().AddMasterNote("Заметка"_cp);
        Engine().AskAndResetGame();
        const int newest = game;
        EXPECT_EQ(masterNotesIn(1), newest) << game;
        EXPECT_EQ(masterNotesIn(2), newest >= 2 ? newest - 1 : -1) << game;
        EXPECT_EQ(masterNotesIn(3), newest >= 3 ? newest - 2 : -1) << game;
    }
    EXPECT_FALSE(std::filesystem::exists(Cp1251ToUtf8(SavesDir() + "Автосохранение 4.ovsession"_cp)));

    // An empty game moves nothing.
    Engine().AskAndResetGame();
    EXPECT_EQ(masterNotesIn(1), 4);

    // A link standing at a generation's name is never written through nor moved; what it leads
    // to stays as it was.
    const std::string outside = dir.Write("elsewhere.txt", "keep me");
    std::filesystem::remove(Cp1251ToUtf8(AutoSavePath(2)));
    std::filesystem::create_symlink(Cp1251ToUtf8(outside), Cp1251ToUtf8(AutoSavePath(2)));
    Engine().AddMasterNote("Ещё"_cp);
    Engine().AskAndResetGame();
    EXPECT_EQ(test::ReadAll(outside), "keep me");
    EXPECT_EQ(masterNotesIn(1), 1);
    EXPECT_EQ(masterNotesIn(2), 4); // the newest moved over the link, the link itself replaced
    EXPECT_FALSE(std::filesystem::is_symlink(Cp1251ToUtf8(AutoSavePath(2))));
}

TEST_F(GameSessionTest, TheEndOfAGameOffersTheStepBefore) {
    PlayAGame();
    Engine().Forward(); // nothing ahead: a loaded game keeps every step
    Engine().StoreMasterNotes();
    const std::string game = Observed();
    const int steps = static_cast<int>(Engine().GameParts.size());
    window.returnFromEnd = true;
    Engine().FollowGoTarget("#gameoverfail");
    EXPECT_EQ(window.MessageTexts(), Strings{GameOverMessage(2)});
    EXPECT_EQ(Observed(), game); // history, notes, items and master notes as they were
    EXPECT_EQ(static_cast<int>(Engine().GameParts.size()), steps);
    EXPECT_FALSE(std::filesystem::exists(Cp1251ToUtf8(AutoSavePath())));

    // No return chosen: the game ends and is kept in the autosave.
    window.returnFromEnd = false;
    Engine().FollowGoTarget("#gameover");
    EXPECT_TRUE(Engine().GameParts.empty());
    ASSERT_TRUE(LoadSession(Engine(), window, AutoSavePath()));
    EXPECT_EQ(Observed(), game);
}

TEST_F(GameSessionTest, LeavingForTheEntrancesAsksFirst) {
    PlayAGame();
    Engine().Forward(); // nothing ahead: a loaded game keeps every step
    Engine().StoreMasterNotes();
    const std::string game = Observed();
    window.answerYes = false;
    Engine().RunSpecialTarget(kTargetExit);
    EXPECT_EQ(window.questions, Strings{"Сбросить игру?"_cp});
    EXPECT_EQ(Observed(), game);

    window.answerYes = true;
    Engine().RunSpecialTarget(kTargetExit);
    EXPECT_EQ(window.questions.size(), 2u);
    EXPECT_EQ(Shown(), "idle");
    EXPECT_EQ(Engine().GameParts.size(), 1u); // the new game's idle step
    EXPECT_EQ(window.viewPage, RecordingPlayWindow::TViewPage::Location);
    ASSERT_TRUE(LoadSession(Engine(), window, AutoSavePath()));
    EXPECT_EQ(Observed(), game);

    // A game without steps is not asked about.
    Engine().ResetGame();
    window.questions.clear();
    Engine().RunSpecialTarget(kTargetExit);
    EXPECT_TRUE(window.questions.empty());
}

TEST_F(GameSessionTest, TheStartPageOffersTheLastGame) {
    // No autosave: the plain prompt.
    Engine().ShowStartPage();
    EXPECT_EQ(window.page.Html, Engine().BuildIdlePage());

    PlayAGame();
    Engine().Forward(); // the keep's yard, nothing ahead
    Engine().StoreMasterNotes();
    const std::string game = Observed();
    Engine().AskAndResetGame();
    const std::string& html = window.page.Html;
    EXPECT_NE(html.find("<a href=\"continue:last\">Продолжить последнюю игру</a>"_cp), std::string::npos);
    EXPECT_NE(html.find("модуль Крепость"_cp), std::string::npos);
    EXPECT_TRUE(Engine().GameParts.empty());

    // A damaged autosave is not offered.
    const std::string bytes = test::ReadAll(AutoSavePath());
    dir.Write("Saves/Автосохранение.ovsession"_cp, "OVSESSION");
    Engine().ShowStartPage();
    EXPECT_EQ(window.page.Html, Engine().BuildIdlePage());
    dir.Write("Saves/Автосохранение.ovsession"_cp, bytes);

    window.selectedRoom = nullptr;
    ASSERT_TRUE(Engine().GameTextLinkClicked("continue:last"));
    EXPECT_EQ(Observed(), game);
    EXPECT_EQ(window.selectedRoom, modules[1]->FindRoom("gate")); // the lists follow
}

} // namespace
} // namespace ovr
