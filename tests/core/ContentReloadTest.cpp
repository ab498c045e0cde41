#include "TestSupport.h"

#include "core/app/ContentChanges.h"
#include "core/app/ContentReloader.h"
#include "core/content/GameInfo.h"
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

std::vector<std::string> gLogged;
void RecordLogLine(const std::string& line) {
    gLogged.push_back(line);
}

std::string Record(const std::string& title, const std::string& description = "") {
    return "[НАЗВАНИЕ]\n"_cp + title + "\n[ОПИСАНИЕ]\n"_cp + description + "\n";
}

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

TEST(ContentChangesTest, EachFileIsHandedOverOnceAfterAQuietMoment) {
    const TTime start{};
    const auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
    struct TReport {
        std::string Path;
        int At;
    };
    std::vector<TReport> burst;
    std::vector<TContentChange> burstWanted;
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
        {"burst of a thousand", burst, 400, burstWanted},
    };
    for (const auto& item : cases) {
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
    void TearDown() override { SetLogObserver(nullptr); }

    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const auto& creature : library.Creatures)
            titles.push_back(StripTags(creature->Title));
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    // Hands what the watcher reported to the reloader as the window does, and waits for the lot.
    void Reload(const std::vector<std::string>& reported) {
        TChangeGatherer gatherer(dir.Path());
        const TTime now = TChangeGatherer::TClock::now();
        for (const std::string& path : reported)
            gatherer.Add(path, now);
        const auto queue = std::make_shared<TPumpedQueue>();
        TContentReloader reloader(library, queue);
        int applied = 0;
        reloader.OnApplied = [&](const TReloadSummary& summary) {
            ++applied;
            EXPECT_TRUE(summary.Creatures || summary.Files == 1);
        };
        reloader.Reload(gatherer.Take(now + 1s));
        ASSERT_TRUE(queue->PumpUntil([&] { return reloader.Idle(); }, 10s));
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
             return std::vector{d.Path() + wolf, d.Write("Creatures/fox.creature", Record("Рыжая лиса"_cp)),
                                d.Write("Creatures/bear.creature", Record("Медведь"_cp))};
         },
         {"Медведь"_cp, "Рыжая лиса"_cp},
         {"Reloaded " + dir.Path() + "Creatures/bear.creature",
          "Reloaded " + dir.Path() + "Creatures/fox.creature", "Reloaded " + dir.Path() + wolf},
         2},
        {"bad edit",
         [&](test::TempDir& d) {
             return std::vector{d.Write(wolf, Record("Бешеный волк"_cp, "<table=missing.table>"))};
         },
         {"Волк"_cp, "Лиса"_cp},
         {"Exception: "},
         0},
    };
    for (const auto& item : cases) {
        SetUp();
        Reload(item.Edit(dir));
        EXPECT_EQ(Titles(), item.Titles) << item.Name;
        ASSERT_EQ(gLogged.size(), item.Logged.size()) << item.Name;
        for (size_t i = 0; i < gLogged.size(); ++i)
            EXPECT_TRUE(gLogged[i].starts_with(item.Logged[i])) << item.Name << ": " << gLogged[i];
        EXPECT_EQ(library.Retired.size(), item.Retired) << item.Name;
        TearDown();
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
    EXPECT_EQ(library.Creatures.size(), 1002u);
    EXPECT_EQ(std::count_if(gLogged.begin(), gLogged.end(),
                            [](const std::string& line) { return line.starts_with("Reloaded "); }),
              1000);
}

} // namespace
} // namespace ovr
