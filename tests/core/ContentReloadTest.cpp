/*
 * Checks that edited content files reach a running program. ClassifyContentFile tells a file's
 * kind from its folder under the application directory and its extension. TChangeGatherer takes
 * the paths a watcher reports, with their times, and hands each over once the reports have gone
 * quiet. TContentReloader reads a batch of changes, applies it to a TContentLibrary through a
 * pumped queue and reports each applied batch through OnApplied. The fixtures share the
 * application directory, the log observer and the item registry, so each case sets them up and
 * tears them down in order; the module tests also rebind the play engine and reindex the search
 * from OnApplied, as the window does.
 */
#include "PlayFixtures.h"
#include "TestSupport.h"

#include "core/app/ContentChanges.h"
#include "core/app/ContentReloader.h"
#include "core/app/LibrarySearch.h"
#include "core/content/GameInfo.h"
#include "core/play/GameSession.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace ovr {
namespace {

using namespace std::chrono_literals;
using TKind = TContentFileKind;
using TTime = TChangeGatherer::TClock::time_point;

// Log lines caught by RecordLogLine once SetUp installs it as the log observer; the list is global
// so that the plain function can reach it.
std::vector<std::string> gLogged;
void RecordLogLine(const std::string& line) {
    gLogged.push_back(line);
}

// Builds the smallest card the reader needs, a title and a description section, with LF line ends.
std::string Record(const std::string& title, const std::string& description = "") {
    return "[НАЗВАНИЕ]\n"_cp + title + "\n[ОПИСАНИЕ]\n"_cp + description + "\n";
}

// The cases show the rules. Only a card directly in its kind's folder counts, and a tables or
// include subfolder gives Table or Include. Names starting with a dot and unknown extensions give
// Other, and the case of the extension does not matter. A module's files must sit in a folder of
// their own under Modules, and anything outside the application directory is Other.
TEST(ContentChangesTest, FilesAreToldByFolderAndExtension) {
    const std::string app = "/inst/";
    const struct {
        std::string Path;
        TKind Kind;
    } cases[] = {
        {"/inst/Creatures/Волк.creature"_cp, TKind::Creature},
        {"/inst/Creatures/sub/wolf.creature", TKind::Other},
        {"/inst/Creatures/.wolf.creature.swp", TKind::Other},
        {"/inst/Creatures/wolf.png", TKind::Other},
        {"/inst/Creatures/tables/loot.table", TKind::Table},
        {"/inst/Creatures/include/undead.txt", TKind::Include},
        {"/inst/Spells/spark.SPELL", TKind::Spell},
        {"/inst/Characters/warrior.character", TKind::CharacterClass},
        {"/inst/RulesBook/RulesBook.info", TKind::BookStructure},
        {"/inst/RulesBook/magic.html", TKind::BookPage},
        {"/inst/RulesBook/images/a.png", TKind::Other},
        {"/inst/Modules/tower/tower.module", TKind::Module},
        {"/inst/Modules/tower/hall.room", TKind::Room},
        {"/inst/Modules/tower/isle.sector", TKind::Room},
        {"/inst/Modules/tower/key.ITEM", TKind::Item},
        {"/inst/Modules/tower/land.map", TKind::Map},
        {"/inst/Modules/tower/inc/call.txt", TKind::Include},
        {"/inst/Modules/loose.module", TKind::Other},
        {"/inst/Saves/game.ovsession", TKind::Other},
        {"/elsewhere/Creatures/wolf.creature", TKind::Other},
    };
    for (const auto& item : cases)
        EXPECT_EQ(ClassifyContentFile(item.Path, app), item.Kind) << item.Path;
}

// Reading the cases: nothing is handed over until 300 ms have passed since the last report that
// counts, so reports at 0 and 200 give nothing at 499 and the file at 500. Temporary and editor
// files are neither handed over nor hold the batch back, and a path reported many times is handed
// over once.
TEST(ContentChangesTest, EachFileIsHandedOverOnceAfterAQuietMoment) {
    const TTime start{};
    const auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
    struct TReport {
        std::string Path;
        int At;
    };
    std::vector<TReport> burst;
    std::vector<TContentChange> burstWanted;
    // A thousand spells, each reported twice, the last report at 100 ms. Numbering from 1000 keeps
    // every name four digits long, so the wanted list is in name order as well as report order.
    for (int i = 0; i < 1000; ++i) {
        const std::string path = "/i/Spells/s" + std::to_string(1000 + i) + ".spell";
        burst.push_back({path, i / 10});
        burst.push_back({path, i / 10 + 1}); // written, then its times set
        burstWanted.push_back({path, TKind::Spell});
    }
    const struct {
        const char* Name;
        std::vector<TReport> Reports;
        int TakeAt;
        std::vector<TContentChange> Wanted;
    } cases[] = {
        {"added", {{"/i/Creatures/a.creature", 0}}, 300, {{"/i/Creatures/a.creature", TKind::Creature}}},
        {"changed three times",
         {{"/i/Creatures/a.creature", 0}, {"/i/Creatures/a.creature", 100}, {"/i/Creatures/a.creature", 200}},
         500,
         {{"/i/Creatures/a.creature", TKind::Creature}}},
        {"too soon after the last report",
         {{"/i/Creatures/a.creature", 0}, {"/i/Creatures/b.creature", 200}},
         499,
         {}},
        {"temporary file renamed",
         {{"/i/Creatures/.a.creature.tmp", 0},
          {"/i/Creatures/.a.creature.tmp", 1},
          {"/i/Creatures/a.creature", 2}},
         302,
         {{"/i/Creatures/a.creature", TKind::Creature}}},
        {"only pictures", {{"/i/Creatures/a.png", 0}}, 300, {}},
        {"a temporary file written after it does not hold it back",
         {{"/i/Creatures/a.creature", 0}, {"/i/Creatures/b.creature.tmp~", 200}},
         300,
         {{"/i/Creatures/a.creature", TKind::Creature}}},
        {"burst of a thousand", burst, 400, burstWanted},
    };
    for (const auto& item : cases) {
        // A fresh gatherer for each case, rooted at the same directory the paths use.
        TChangeGatherer gatherer("/i/");
        for (const TReport& report : item.Reports)
            gatherer.Add(report.Path, at(report.At));
        EXPECT_EQ(gatherer.Take(at(item.TakeAt)), item.Wanted) << item.Name;
        // What was handed over is not handed over again.
        if (!item.Wanted.empty()) {
            EXPECT_TRUE(gatherer.Take(at(item.TakeAt + 1000)).empty()) << item.Name;
        }
    }
}

class ContentReloadTest : public ::testing::Test {
protected:
    // Points the application directory at the temp folder so classification sees its Creatures
    // folder, and reads the two creatures quietly. Only then does it clear the log and hook the
    // observer, so the startup reading leaves no lines behind.
    void SetUp() override {
        SetAppDir(dir.Path());
        ResetLogStarted();
        dir.Write("Creatures/wolf.creature", Record("Волк"_cp));
        dir.Write("Creatures/fox.creature", Record("Лиса"_cp));
        TStartupObserver quiet;
        library.ReadCreatures(quiet);
        gLogged.clear();
        SetLogObserver(&RecordLogLine);
    }
    // Unhooks the observer so no later test writes into the global list.
    void TearDown() override { SetLogObserver(nullptr); }

    // Tag-free titles in sorted order, so the result does not depend on the order the library
    // keeps its creatures in.
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const auto& creature : library.Creatures)
            titles.push_back(StripTags(creature->Title));
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    // Hands what the watcher reported to the reloader as the window does, and waits for the lot.
    void Reload(const std::vector<std::string>& reported) {
        // Every path gets the same time, and the batch is taken a second later, past the quiet
        // period, so all of it is handed over at once.
        TChangeGatherer gatherer(dir.Path());
        const TTime now = TChangeGatherer::TClock::now();
        for (const std::string& path : reported)
            gatherer.Add(path, now);
        // The reloader works off this queue; the test pumps it itself until the reloader is idle,
        // failing after ten seconds.
        const auto queue = std::make_shared<TPumpedQueue>();
        TContentReloader reloader(library, queue);
        int applied = 0;
        reloader.OnApplied = [&](const TReloadSummary& summary) {
            ++applied;
            // A batch must have changed creatures or, as in the spell test, consist of one file.
            EXPECT_TRUE(summary.Creatures || summary.Files == 1);
        };
        reloader.Reload(gatherer.Take(now + 1s));
        ASSERT_TRUE(queue->PumpUntil([&] { return reloader.Idle(); }, 10s));
        // The whole batch, however large, is applied in a single OnApplied call.
        EXPECT_EQ(applied, 1);
    }

    test::TempDir dir;
    TContentLibrary library;
};

TEST_F(ContentReloadTest, ChangedFilesReplaceTheirRecordsAndABadEditKeepsTheOldOne) {
    const std::string wolf = "Creatures/wolf.creature";
    const struct {
        const char* Name;
        std::function<std::vector<std::string>(test::TempDir&)> Edit; // returns the reported paths
        std::vector<std::string> Titles;
        std::vector<std::string> Logged; // prefixes
        // How many replaced or removed records end up in library.Retired.
        size_t Retired;
    } cases[] = {
        {"added",
         [](test::TempDir& d) {
             return std::vector{d.Write("Creatures/bear.creature", Record("Медведь"_cp))};
         },
         {"Волк"_cp, "Лиса"_cp, "Медведь"_cp},
         {"Reloaded " + dir.Path() + "Creatures/bear.creature"},
         0},
        {"changed",
         [&](test::TempDir& d) { return std::vector{d.Write(wolf, Record("Серый волк"_cp))}; },
         {"Лиса"_cp, "Серый волк"_cp},
         {"Reloaded " + dir.Path() + wolf},
         1},
        {"removed",
         [&](test::TempDir& d) {
             std::filesystem::remove(d.Path() + wolf);
             return std::vector{d.Path() + wolf};
         },
         {"Лиса"_cp},
         {"Reloaded " + dir.Path() + wolf},
         1},
        {"saved to a temporary file, then renamed",
         [&](test::TempDir& d) {
             // The dot-prefixed temporary name is dropped by the gatherer, so only the wolf is
             // read and logged, once.
             const std::string temporary = d.Write("Creatures/.wolf.creature.new", Record("Серый волк"_cp));
             std::filesystem::rename(temporary, d.Path() + wolf);
             return std::vector{temporary, d.Path() + wolf};
         },
         {"Лиса"_cp, "Серый волк"_cp},
         {"Reloaded " + dir.Path() + wolf},
         1},
        {"one batch: removed, changed and added",
         [&](test::TempDir& d) {
             std::filesystem::remove(d.Path() + wolf);
             // Reported as removed, changed and added, yet the wanted log lines below come in name
             // order: bear, fox, wolf.
             return std::vector{d.Path() + wolf, d.Write("Creatures/fox.creature", Record("Рыжая лиса"_cp)),
                                d.Write("Creatures/bear.creature", Record("Медведь"_cp))};
         },
         {"Медведь"_cp, "Рыжая лиса"_cp},
         {"Reloaded " + dir.Path() + "Creatures/bear.creature",
          "Reloaded " + dir.Path() + "Creatures/fox.creature", "Reloaded " + dir.Path() + wolf},
         2},
        {"bad edit",
         [&](test::TempDir& d) {
             // The description places a table file that does not exist, so reading fails, an
             // exception is logged and the old wolf stays.
             return std::vector{d.Write(wolf, Record("Бешеный волк"_cp, "<table=missing.table>"))};
         },
         {"Волк"_cp, "Лиса"_cp},
         {"Exception: "},
         0},
    };
    for (const auto& item : cases) {
        // SetUp is run for each case by hand, and the end of the loop undoes what the case did.
        SetUp();
        Reload(item.Edit(dir));
        EXPECT_EQ(Titles(), item.Titles) << item.Name;
        ASSERT_EQ(gLogged.size(), item.Logged.size()) << item.Name;
        for (size_t i = 0; i < gLogged.size(); ++i)
            EXPECT_TRUE(gLogged[i].starts_with(item.Logged[i])) << item.Name << ": " << gLogged[i];
        EXPECT_EQ(library.Retired.size(), item.Retired) << item.Name;
        TearDown();
        // Empties the library, puts the two cards back and removes the bear, so every case starts
        // from the wolf and the fox.
        library = {};
        dir.Write(wolf, Record("Волк"_cp));
        dir.Write("Creatures/fox.creature", Record("Лиса"_cp));
        std::filesystem::remove(dir.Path() + "Creatures/bear.creature");
    }
}

TEST_F(ContentReloadTest, ABurstOfAThousandFilesIsReadOnceEach) {
    std::vector<std::string> reported;
    for (int i = 0; i < 1000; ++i) {
        const std::string path = dir.Write("Creatures/c" + std::to_string(i) + ".creature",
                                           Record("Зверь "_cp + std::to_string(i)));
        reported.push_back(path);
        reported.push_back(path);
    }
    Reload(reported);
    // The 1000 new cards plus the wolf and the fox read in SetUp.
    EXPECT_EQ(library.Creatures.size(), 1002u);
    // Each card reported twice is read, and logged, once.
    EXPECT_EQ(std::count_if(gLogged.begin(), gLogged.end(),
                            [](const std::string& line) { return line.starts_with("Reloaded "); }),
              1000);
}

// A module being played while its files are edited: the tower's hall leads up the stairs, and the
// game has gone from the hall up to the stairs.
TEST_F(ContentReloadTest, TheSpellCountsFollowSpellsReadAgain) {
    // A spell card at the given level; the other sections are the same for every spell.
    const auto spell = [](const char* level) {
        return std::string("[УЗ]\n"_cp) + level + "\n[СТИХИЯ]\nогонь\n[СЛОЖНОСТЬ]\n1\n"_cp;
    };
    dir.Write("Spells/spark.spell", spell("1"));
    TStartupObserver quiet;
    library.ReadSpells(quiet);
    // Fills SpellLevelCounts once at the start; the reloads below must keep it current without
    // this call being repeated.
    library.CountSpellLevels();
    ASSERT_EQ(library.SpellLevelCounts[1][0], 1);

    Reload({dir.Write("Spells/flame.spell", spell("1"))});
    EXPECT_EQ(library.SpellLevelCounts[1][0], 2);
    // Moves spark from level 1 to level 2, so level 1 falls back from 2 to 1.
    Reload({dir.Write("Spells/spark.spell", spell("2"))});
    EXPECT_EQ(library.SpellLevelCounts[1][0], 1);
    EXPECT_EQ(library.SpellLevelCounts[2][0], 1);
}

class ModuleReloadTest : public test::TModuleTest {
protected:
    // A room with a title, a text section and one variant whose name and body are both the given
    // word; the tests pass another room's ident there.
    static std::string Room(const std::string& title, const std::string& text, const std::string& variant) {
        return "[НАЗВАНИЕ]\n"_cp + title + "\n[ТЕКСТ]\n"_cp + text + "\n[ВАРИАНТ = "_cp + variant + "]\n" +
               variant + "\n";
    }

    // Writes a tower module of hall and stairs with a key item, plus a second module, far, with a
    // road room. It reads the modules and loads only the tower's rooms. Then it walks from the
    // hall up to the stairs, so the history holds two parts.
    void Start() {
        dir.Write("Modules/tower/tower.module", "[НАЗВАНИЕ]\nБашня\n"_cp);
        dir.Write(kHall, Room("Зал"_cp, "Старый зал."_cp, "stairs"));
        dir.Write(kStairs, Room("Лестница"_cp, "Ступени."_cp, "hall"));
        dir.Write("Modules/tower/key.ITEM", "[НАЗВАНИЕ]\nКлюч\n"_cp);
        dir.Write("Modules/far/far.module", "[НАЗВАНИЕ]\nДаль\n"_cp);
        dir.Write(kRoad, Room("Дорога"_cp, "Пыль."_cp, "road"));
        TStartupObserver quiet;
        library.ReadModules(quiet);
        ASSERT_EQ(library.Modules.size(), 2u);
        ASSERT_TRUE(LoadRooms(Tower()));
        reloader = std::make_unique<TContentReloader>(library, reloadQueue);
        // Play state is rebound only when the summary says play was touched.
        reloader->OnApplied = [this](const TReloadSummary& summary) {
            applied = summary;
            if (summary.Play) // as the window does
                RebindPlayState(*engine);
        };
        engine = std::make_unique<TPlayEngine>(library.Modules, window);
        window.queue = queue.get();
        engine->EnterRoom("tower", "hall");
        engine->RunSpecialTarget(0); // up the stairs
        // The block name is empty here, so the shown string ends in a dot.
        ASSERT_EQ(Shown(), "tower.stairs.");
    }
    // Drops the engine before the reloader, and both before the library they use. It clears the
    // global item registry and removes the extra files, so the next case starts from what Start
    // writes.
    void Stop() {
        engine.reset();
        reloader.reset();
        library = {};
        ClearItemRegistry();
        applied = {};
        for (const char* extra :
             {"Modules/tower/cellar.room", "Modules/tower/coin.ITEM", "Modules/tower/land.map"})
            std::filesystem::remove(dir.Path() + extra);
        window = {};
    }

    TModuleInfo& Tower() { return *FindModuleByIdent(library.Modules, "tower"); }
    TModuleInfo& Far() { return *FindModuleByIdent(library.Modules, "far"); }
    std::string Shown() {
        // A missing or idle part shows as "none"; otherwise the module, room and block idents are
        // joined by dots.
        const TGamePart* part = engine->GetGamePart(engine->CurrentPart);
        return part == nullptr || part->IsIdle()
                   ? "none"
                   : part->Module->Ident + "." + part->Room->Ident + "." + part->Block->Name;
    }
    // Hands the reported paths over as the window does and waits until they are in place.
    void Reload(const std::vector<std::string>& paths) {
        std::vector<TContentChange> changes;
        for (const std::string& path : paths)
            changes.push_back({path, ClassifyContentFile(path, dir.Path())});
        reloader->Reload(std::move(changes));
        // Pumps only the reloader's queue, so module loading on the fixture's queue does not
        // advance here.
        ASSERT_TRUE(reloadQueue->PumpUntil([&] { return reloader->Idle(); }, 10s));
    }
    bool Logged(const std::string& prefix) const {
        // Lines captured since test::CapturedLog::Start at the beginning of each case.
        const std::vector<std::string> lines = test::CapturedLog::Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.starts_with(prefix); });
    }

    const std::string kHall = "Modules/tower/hall.room";
    const std::string kStairs = "Modules/tower/stairs.room";
    const std::string kRoad = "Modules/far/road.room";
    TContentLibrary library;
    // The reloader's own queue, kept apart from the fixture's queue that module loading and the
    // window use.
    std::shared_ptr<TPumpedQueue> reloadQueue = std::make_shared<TPumpedQueue>();
    std::unique_ptr<TContentReloader> reloader;
    TReloadSummary applied; // of the last batch
    test::RecordingPlayWindow window;
    std::unique_ptr<TPlayEngine> engine;
};

TEST_F(ModuleReloadTest, EditedModuleFilesTakeTheirPlaceAndPlayGoesOn) {
    const struct {
        const char* Name;
        std::function<void()> Edit;
        std::function<void()> Check;
    } cases[] = {
        {"room changed: its new text shows on the next page",
         [&] { Reload({dir.Write(kHall, Room("Зал"_cp, "Новый зал."_cp, "stairs"))}); },
         [&] {
             EXPECT_TRUE(Logged("Reloaded " + dir.Path() + kHall));
             EXPECT_EQ(library.Retired.size(), 1u);
             // The stairs' variant leads back to the hall, which must now be the room read again.
             engine->RunSpecialTarget(0); // down to the hall
             EXPECT_EQ(Shown(), "tower.hall.");
             EXPECT_NE(window.page.Html.find("Новый зал."_cp), std::string::npos);
             EXPECT_EQ(window.page.Html.find("Старый зал."_cp), std::string::npos);
             EXPECT_EQ(engine->GameParts.size(), 3u); // nothing of the history was lost
             EXPECT_TRUE(engine->CanGoBack());
         }},
        {"room removed while it is in the history",
         [&] {
             std::filesystem::remove(dir.Path() + kHall);
             Reload({dir.Path() + kHall});
         },
         [&] {
             EXPECT_TRUE(Logged("Reloaded " + dir.Path() + kHall));
             EXPECT_EQ(Tower().FindRoom("hall"), nullptr);
             EXPECT_EQ(Tower().RoomCount(), 1);
             EXPECT_EQ(Shown(), "tower.stairs."); // the history begins with the visit after it
             EXPECT_EQ(engine->GameParts.size(), 1u);
             ASSERT_EQ(library.Retired.size(), 1u);
             // No part may still point at the retired hall.
             for (const auto& part : engine->GameParts)
                 EXPECT_NE(part->Room, library.Retired.front().get());
         }},
        {"room added",
         [&] { Reload({dir.Write("Modules/tower/cellar.room", Room("Погреб"_cp, "Сыро."_cp, "hall"))}); },
         [&] {
             ASSERT_NE(Tower().FindRoom("cellar"), nullptr);
             // The new room is tied to the module object that was already loaded.
             EXPECT_EQ(Tower().FindRoom("cellar")->Module, &Tower());
             EXPECT_EQ(Tower().RoomCount(), 3);
             EXPECT_EQ(Shown(), "tower.stairs.");
             // Adding a room leaves the two-part history alone.
             EXPECT_EQ(engine->GameParts.size(), 2u);
         }},
        {"one batch: a room removed, another changed and one added",
         [&] {
             std::filesystem::remove(dir.Path() + kHall);
             Reload({dir.Path() + kHall,
                     dir.Write(kStairs, Room("Лестница"_cp, "Крутые ступени."_cp, "cellar")),
                     dir.Write("Modules/tower/cellar.room", Room("Погреб"_cp, "Сыро."_cp, "stairs"))});
         },
         [&] {
             EXPECT_EQ(Tower().RoomCount(), 2);
             EXPECT_EQ(Tower().FindRoom("hall"), nullptr);
             ASSERT_NE(Tower().FindRoom("stairs"), nullptr);
             ASSERT_NE(Tower().FindRoom("cellar"), nullptr);
             EXPECT_EQ(Tower().FindRoom("cellar")->Module, &Tower());
             // The hall and the stairs read before are retired; the stairs found are those read now.
             ASSERT_EQ(library.Retired.size(), 2u);
             for (const auto& retired : library.Retired)
                 EXPECT_NE(retired.get(), Tower().FindRoom("stairs"));
             // Every index below RoomCount yields a room, so no gap is left where the hall was.
             for (int i = 0; i < Tower().RoomCount(); ++i)
                 EXPECT_NE(Tower().GetRoom(i), nullptr);
         }},
        {"item changed",
         [&] { Reload({dir.Write("Modules/tower/key.ITEM", "[НАЗВАНИЕ]\nРжавый ключ\n"_cp)}); },
         [&] {
             EXPECT_TRUE(Logged("Reloaded " + dir.Path() + "Modules/tower/key.ITEM"));
             ASSERT_NE(FindItem("key"), nullptr);
             EXPECT_EQ(FindItem("key")->Title, "Ржавый ключ"_cp);
         }},
        {"item added", [&] { Reload({dir.Write("Modules/tower/coin.ITEM", "[НАЗВАНИЕ]\nМонета\n"_cp)}); },
         [&] {
             ASSERT_NE(FindItem("coin"), nullptr);
             EXPECT_EQ(FindItem("coin")->Title, "Монета"_cp);
         }},
        {"description changed: name and entrances follow, rooms and play stay",
         [&] {
             Reload({dir.Write("Modules/tower/tower.module",
                               "[НАЗВАНИЕ]\nВысокая башня\n[ВХОД]\nstairs = Наверх\n"_cp)});
         },
         [&] {
             EXPECT_TRUE(Logged("Reloaded " + dir.Path() + "Modules/tower/tower.module"));
             EXPECT_EQ(Tower().Name, "Высокая башня"_cp);
             EXPECT_EQ(Tower().EntranceRooms, std::vector<std::string>{"stairs"});
             EXPECT_EQ(Tower().RoomCount(), 2);
             // A changed description sets ModuleList in the summary.
             EXPECT_TRUE(applied.ModuleList);
             EXPECT_EQ(Shown(), "tower.stairs.");
             EXPECT_EQ(engine->GameParts.size(), 2u);
         }},
        {"map added: its module's pages follow",
         [&] { Reload({dir.Write("Modules/tower/land.map", "[НАЗВАНИЕ]\nОкрестности\n"_cp)}); },
         [&] {
             EXPECT_TRUE(Logged("Reloaded " + dir.Path() + "Modules/tower/land.map"));
             // A map changes no rooms, yet its module is listed in the summary.
             EXPECT_EQ(applied.Modules, std::vector<TModuleInfo*>{&Tower()});
             EXPECT_EQ(Shown(), "tower.stairs.");
         }},
        {"bad room edit keeps the old one",
         [&] {
             // The extra variant places a table file that does not exist, so the room fails to
             // read.
             Reload({dir.Write(kHall, Room("Зал"_cp, "Новый зал."_cp, "stairs") +
                                          "[ВАРИАНТ = stairs]\n<table=missing.table>\n"_cp)});
         },
         [&] {
             EXPECT_TRUE(Logged("Exception: "));
             EXPECT_FALSE(Logged("Reloaded "));
             // Nothing is retired, and the hall keeps its old text.
             EXPECT_TRUE(library.Retired.empty());
             ASSERT_NE(Tower().FindRoom("hall"), nullptr);
             EXPECT_EQ(Tower().FindRoom("hall")->GetTextBlock(0)->Text, "Старый зал."_cp);
             EXPECT_EQ(engine->GameParts.size(), 2u);
         }},
        {"room changed while its module loads: read once loading finishes",
         [&] {
             // The far module's load has been read but not handed over when the change arrives;
             // the test expects the room to be read only once loading has finished.
             Far().StartLoading();
             ASSERT_TRUE(queue->WaitForPending(1, 10s)); // read, not yet handed over
             Reload({dir.Write(kRoad, Room("Дорога"_cp, "Грязь."_cp, "road"))});
             // The reload by itself does not finish the loading.
             EXPECT_FALSE(Far().Loaded);
             // The module's load is applied first on its own queue; then the reloader's queue runs
             // the change.
             ASSERT_TRUE(queue->PumpUntil([&] { return Far().Loaded; }, 10s));
             ASSERT_TRUE(reloadQueue->PumpUntil([&] { return reloader->Idle(); }, 10s));
         },
         [&] {
             ASSERT_NE(Far().FindRoom("road"), nullptr);
             EXPECT_EQ(Far().FindRoom("road")->GetTextBlock(0)->Text, "Грязь."_cp);
             // One road room, not two.
             EXPECT_EQ(Far().RoomCount(), 1);
         }},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Name);
        Start();
        // Capture begins after Start, so only lines from the edit are checked.
        test::CapturedLog::Start();
        item.Edit();
        item.Check();
        Stop();
    }
}

// The search follows: a room read again is found by its new text, an item by its new title, and
// the rooms of a module that went are found no more.
TEST_F(ModuleReloadTest, TheSearchFollowsModuleFilesReadAgain) {
    Start();
    // Indexes the library once; after that the search is reindexed from OnApplied with the modules
    // and items the summary lists.
    TLibrarySearch search(library, {});
    search.IndexLibrary();
    // Replaces the hook set by Start and keeps its rebind.
    reloader->OnApplied = [&](const TReloadSummary& summary) {
        if (summary.Play)
            RebindPlayState(*engine);
        search.ReindexModules(summary.Modules, summary.Items);
    };
    const auto rooms = [&](const std::string& query) {
        // Indexing runs in the background, so each count first waits for it to go idle.
        EXPECT_TRUE(search.Index().WaitUntilIdle(10s));
        // Totals holds one count for each search kind; the room count is taken.
        return search.Index().Find(query, 5).Totals[static_cast<size_t>(TSearchKind::Room)];
    };
    EXPECT_EQ(rooms("старый"_cp), 1);

    Reload({dir.Write(kHall, Room("Зал"_cp, "Новый зал."_cp, "stairs"))});
    EXPECT_EQ(rooms("новый"_cp), 1);
    EXPECT_EQ(rooms("старый"_cp), 0);

    Reload({dir.Write("Modules/tower/key.ITEM", "[НАЗВАНИЕ]\nРжавый ключ\n"_cp)});
    EXPECT_TRUE(search.Index().WaitUntilIdle(10s));
    EXPECT_EQ(search.Index().Find("ржавый"_cp, 5).Totals[static_cast<size_t>(TSearchKind::Item)], 1);

    // Removing the module's description file removes the module, and its rooms leave the index.
    std::filesystem::remove(dir.Path() + "Modules/tower/tower.module");
    Reload({dir.Path() + "Modules/tower/tower.module"});
    ASSERT_EQ(FindModuleByIdent(library.Modules, "tower"), nullptr);
    EXPECT_EQ(rooms("новый"_cp), 0);
    EXPECT_EQ(rooms("ступени"_cp), 0);
    Stop();
}

} // namespace
} // namespace ovr
