/*
 * Runs the whole sequential start-up through RunStartup against temporary installations. It checks
 * the exact sequence of log lines and observer hooks, the records each family keeps, and the log
 * file in the application folder. Log lines and hooks share gEvents, with hooks marked by a
 * leading '<', so a test can compare either the interleaving or just the logged lines. The log
 * file must always match the logged lines. Further tests cover files that fail to read, records
 * that let go of their text and rebuild pages from their files, and the column layout of the spell
 * statistics.
 */
#include "TestSupport.h"

#include "core/app/ContentLibrary.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "core/text/TextTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace ovr {
namespace {

// Every log line and every observer hook, in the order they happened.
std::vector<std::string> gEvents;
void RecordLogLine(const std::string& line) {
    gEvents.push_back(line);
}

// Pushes one '<family count>' event per hook, counting what the library holds at that moment. The
// expected lists therefore show each family arriving after its reading line and before its 'Found'
// line.
class RecordingObserver : public TStartupObserver {
public:
    explicit RecordingObserver(const TContentLibrary& library) : library_(library) {}
    void CreaturesLoaded() override { gEvents.push_back("<creatures " + Count(library_.Creatures) + ">"); }
    void CharactersLoaded() override { gEvents.push_back("<characters " + Count(library_.Characters) + ">"); }
    void BookLoaded() override {
        gEvents.push_back("<book " + std::to_string(library_.RuleBook.Count()) + ">");
    }
    // The dice step has no family of its own; in the expected sequences it falls between the book
    // and the spells.
    void DiceStep() override { gEvents.push_back("<dice>"); }
    void SpellsLoaded() override { gEvents.push_back("<spells " + Count(library_.Spells) + ">"); }
    void ModulesLoaded() override { gEvents.push_back("<modules " + Count(library_.Modules) + ">"); }

private:
    template <class T> static std::string Count(const T& list) { return std::to_string(list.size()); }
    const TContentLibrary& library_;
};

class StartupTest : public ::testing::Test {
protected:
    // Each test starts with the temporary folder as the application folder, a reset log state and
    // gEvents cleared.
    void SetUp() override {
        SetAppDir(dir.Path());
        ResetLogStarted();
        gEvents.clear();
        SetLogObserver(&RecordLogLine);
    }
    void TearDown() override { SetLogObserver(nullptr); }

    // Runs start-up as the window does (a file-open error that ended it would be logged).
    void Run() {
        RecordingObserver observer(library);
        try {
            library.RunStartup(observer);
        } catch (const EFileOpenError& error) {
            Log(std::string("Exception: ") + error.what());
        }
    }
    // Splits the log file at each newline, so a final newline adds no empty entry. Tests compare
    // the result with LoggedOnly to show the file holds exactly the logged lines.
    std::vector<std::string> LogFileLines() const {
        std::vector<std::string> lines;
        const std::string text = test::ReadAll(dir.Path() + "ovrLog.txt");
        for (size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }
    // Keeps the log lines by dropping the entries that start with '<', the mark of hook events.
    std::vector<std::string> LoggedOnly() const {
        std::vector<std::string> lines;
        for (const std::string& event : gEvents)
            if (!event.starts_with('<'))
                lines.push_back(event);
        return lines;
    }
    // Sorts and comma-joins the names, so the check does not depend on the order in which the
    // files were listed.
    std::string Names(const auto& list) const {
        std::vector<std::string> names;
        for (const auto& record : list)
            names.push_back(record->Name);
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& name : names)
            out += (out.empty() ? "" : ",") + name;
        return out;
    }

    test::TempDir dir;
    TContentLibrary library;
};

// A record file with only a title section.
std::string Record(const std::string& title) {
    return std::string("[НАЗВАНИЕ]\n"_cp) + title + "\n";
}

// A spell file with a level, a special mark, an element and a fixed difficulty of 2. Passing an
// empty level string leaves the spell without a level.
std::string Spell(const char* level, bool special, const std::string& element) {
    return std::string("[УЗ]\n"_cp) + level + "\n[СПЕЦИАЛЬНОЕ]\n"_cp + (special ? "да"_cp : "нет"_cp) +
           "\n[СТИХИЯ]\n"_cp + element + "\n[СЛОЖНОСТЬ]\n2\n"_cp;
}

// The statistics block for no spells: a header, the column line, the Extended row and one row per
// level from 1 to 18, 21 lines in all.
std::vector<std::string> ZeroStatistics() {
    std::vector<std::string> lines{
        "Initialized 18 spell level(s):",
        "  Spell level     total     common    fire      ground    water     air       spirit",
        "    Extended         0",
    };
    for (int level = 1; level <= 18; ++level) {
        std::string label = "Level " + std::to_string(level);
        // Pads the label to 10 characters, so 'Level 1' and 'Level 18' start their counts in the
        // same column.
        label.resize(10, ' ');
        lines.push_back("    " + label +
                        "       0         0         0         0         0         0         0");
    }
    return lines;
}

// With an empty application folder every family is empty, and the missing RulesBook.info is logged
// as a file-open error. After that the dice step and the later families still run.
TEST_F(StartupTest, WithoutContentFoldersTheMissingBookIsLoggedAndStartUpGoesOn) {
    Run();
    std::vector<std::string> expected{
        "Reading creatures...",
        "<creatures 0>",
        "Found 0 creature(s)",
        "Reading characters...",
        "<characters 0>",
        "Found 0 character(s)",
        "Reading book structure...",
        "Exception: Cannot open file \"" + dir.Path() +
            "RulesBook/RulesBook.info\". No such file or directory",
        "<book 0>",
        "<dice>",
        "Reading spells...",
        "<spells 0>",
        "Found 0 spell(s)",
    };
    for (const std::string& line : ZeroStatistics())
        expected.push_back(line);
    for (const char* line : {"Reading modules...", "<modules 0>", "Found 0 module(s)", "Initialization OK"})
        expected.push_back(line);
    EXPECT_EQ(gEvents, expected);
    EXPECT_EQ(LogFileLines(), LoggedOnly());
    // Start-up creates the Saves folder when it is missing.
    EXPECT_TRUE(DirectoryExists(dir.Path() + "Saves"));
}

// An empty book file gives no book error, and a plain file named Saves in place of the folder logs
// nothing. The zero statistics still appear.
TEST_F(StartupTest, BookWithoutSpellsStillLogsTheStatistics) {
    dir.Write("RulesBook/RulesBook.info", "");
    dir.Write("Saves", "a file where the saves folder should be");
    Run();
    std::vector<std::string> expected{
        "Reading creatures...",      "Found 0 creature(s)", "Reading characters...", "Found 0 character(s)",
        "Reading book structure...", "Reading spells...",   "Found 0 spell(s)",
    };
    for (const std::string& line : ZeroStatistics())
        expected.push_back(line);
    expected.push_back("Reading modules...");
    expected.push_back("Found 0 module(s)");
    expected.push_back("Initialization OK");
    EXPECT_EQ(LoggedOnly(), expected);
    EXPECT_EQ(LogFileLines(), expected);
}

// Exercises which files each family picks up, the book's item checks and the per-level spell
// counts.
TEST_F(StartupTest, ReadsEveryFamilyInOrder) {
    dir.Write("Creatures/wolf.creature", Record("Волк"_cp));
    // The extension is matched in any case here, so this file counts.
    dir.Write("Creatures/Медведь.CREATURE"_cp, Record("Медведь"_cp));
    // Without a title, a record takes its file name, and these have none: read, then dropped.
    dir.Write("Creatures/.creature", "[ОПИСАНИЕ]\nБез имени"_cp);
    dir.Write("Creatures/   .creature", "");
    // A file with another extension is ignored.
    dir.Write("Creatures/notes.txt", Record("Not a creature"));
    // Files in subfolders of Creatures are not picked up, and neither is a folder whose own name
    // ends in .creature.
    dir.Write("Creatures/more/deep.creature", Record("Deep"));
    dir.Write("Creatures/folder.creature/inner.creature", Record("Inner"));
    dir.Write("Characters/Воин.character"_cp, Record("Воин"_cp));
    // There are seven items in all: index, m, gone, cased, doc, file and bare. The third END has
    // nothing left to close and is reported with its line number, 10.
    dir.Write("RulesBook/RulesBook.info", "ITEM index \"Index\" \"index.html\"\n"
                                          "MENU m \"Menu\"\n"
                                          "  ITEM gone \"Gone\" \"Pages\\gone.html\"\n"
                                          "  ITEM cased \"Cased\" \"PAGES\\Present.HTML\"\n"
                                          "  DOC doc \"Doc\" \"missing.pdf\"\n"
                                          "END\n"
                                          "FILE file \"File\" \"missing.doc\"\n"
                                          "MENU bare \"Bare\"\n"
                                          "END\n"
                                          "END\n");
    dir.Write("RulesBook/index.html", "<html></html>");
    // Pages are found despite the differing case and the backslashes, so only gone.html is
    // reported missing; the DOC and FILE targets are not reported.
    dir.Write("RulesBook/pages/present.html", "<html></html>");
    // Level 1 gets one common fire spell and two special water spells. Level 7 gets one common and
    // one special air spell, and level 18 one special spirit spell. The level-less earth spell
    // lands in the Extended row.
    dir.Write("Spells/a.spell", Spell("1", false, "огонь"_cp));
    dir.Write("Spells/b.spell", Spell("1", true, "вода"_cp));
    dir.Write("Spells/c.spell", Spell("1", true, "вода"_cp));
    dir.Write("Spells/d.spell", Spell("18", true, "дух"_cp));
    dir.Write("Spells/e.spell", Spell("", false, "земля"_cp));
    dir.Write("Spells/f.spell", Spell("7", false, "воздух"_cp));
    dir.Write("Spells/g.spell", Spell("7", true, "воздух"_cp));
    dir.Write("Modules/tower/tower.module", Record("Башня"_cp));
    // Module files are found at any depth below Modules.
    dir.Write("Modules/tower/deeper/still/cave.module", Record("Пещера"_cp));
    // The upper-case extension is not taken as a module, whereas the creatures' .CREATURE is
    // accepted.
    dir.Write("Modules/tower/upper.MODULE", Record("Not a module"));
    Run();

    std::vector<std::string> expected{
        "Reading creatures...",
        "<creatures 2>",
        "Found 2 creature(s)",
        "Reading characters...",
        "<characters 1>",
        "Found 1 character(s)",
        "Reading book structure...",
        "Misplaced END item in line 10",
        "Book file not exsists: " + dir.Path() + "RulesBook/Pages\\gone.html",
        "<book 7>",
        "<dice>",
        "Reading spells...",
        "<spells 7>",
        "Found 7 spell(s)",
        "Initialized 18 spell level(s):",
        "  Spell level     total     common    fire      ground    water     air       spirit",
        "    Extended         1",
    };
    const std::vector<std::string> statistics = ZeroStatistics();
    for (int level = 1; level <= 18; ++level) {
        // Level rows start at index 3, after the header, the column line and the Extended row.
        std::string line = statistics[static_cast<size_t>(level) + 2];
        if (level == 1)
            line = "    Level 1          3         1         0         0         2         0         0";
        if (level == 7)
            line = "    Level 7          2         1         0         0         0         1         0";
        if (level == 18)
            line = "    Level 18         1         0         0         0         0         0         1";
        expected.push_back(line);
    }
    expected.push_back("Reading modules...");
    expected.push_back("<modules 2>");
    expected.push_back("Found 2 module(s)");
    expected.push_back("Initialization OK");
    EXPECT_EQ(gEvents, expected);
    EXPECT_EQ(LogFileLines(), LoggedOnly());

    // Creatures are named by file stem rather than by title, while the modules here carry their
    // titles.
    EXPECT_EQ(Names(library.Creatures), "wolf," + std::string("Медведь"_cp));
    EXPECT_EQ(Names(library.Characters), "Воин"_cp);
    EXPECT_EQ(Names(library.Modules), std::string("Башня"_cp) + "," + "Пещера"_cp);
    // Row 0 is Extended. Column 3 is water and column 5 is spirit, following the printed column
    // order after the total.
    EXPECT_EQ(library.SpellLevelCounts[0][0], 1);
    EXPECT_EQ(library.SpellLevelCounts[1][3], 2);
    EXPECT_EQ(library.SpellLevelCounts[18][5], 1);
}

// Each file that cannot be read costs only its own record, and start-up still reaches its end.
TEST_F(StartupTest, ABadFileCostsThatRecordOnly) {
    dir.Write("RulesBook/RulesBook.info", "");
    dir.Write("Creatures/wolf.creature", Record("Волк"_cp));
    // The missing table drops this record and logs an exception.
    dir.Write("Creatures/table.creature", Record("Стол"_cp) + "[ОПИСАНИЕ]\n<table=missing>\n"_cp);
    // The backslash is part of the file name, and the record's name becomes the text after it.
    dir.Write("Creatures/a\\b.creature", Record("Косая черта"_cp));
    // A FIFO fails to open because it is not a regular file.
    ASSERT_EQ(::mkfifo(Cp1251ToUtf8(dir.Path() + "Creatures/pipe.creature").c_str(), 0600), 0);
    dir.Write("Characters/Воин.character"_cp, Record("Воин"_cp));
    // A dangling symlink fails to open with 'No such file or directory'.
    std::filesystem::create_symlink(Cp1251ToUtf8(dir.Path() + "nowhere"),
                                    Cp1251ToUtf8(dir.Path() + "Characters/broken.character"));
    dir.Write("Spells/spark.spell", Record("Искра"_cp) + Spell("1", false, "огонь"_cp));
    dir.Write("Modules/good/good.module", Record("Хороший"_cp));
    std::filesystem::create_symlink("nowhere", Cp1251ToUtf8(dir.Path() + "Modules/bad.module"));
    Run();
    EXPECT_EQ(Names(library.Creatures), "b,wolf"); // read by its own name; the shown name ends at "\\"
    EXPECT_EQ(Names(library.Characters), "Воин"_cp);
    EXPECT_EQ(library.Spells.size(), 1u);
    EXPECT_EQ(library.Modules.size(), 1u);
    const std::vector<std::string> logged = LoggedOnly();
    const auto exceptions = std::count_if(logged.begin(), logged.end(), [](const std::string& line) {
        return line.starts_with("Exception: ");
    });
    EXPECT_EQ(exceptions, 4); // the table, the pipe, the broken character, the broken module
    for (const char* file : {"Creatures/pipe.creature\". Not a regular file",
                             "Characters/broken.character\". No such file or directory",
                             "Modules/bad.module\". No such file or directory"})
        EXPECT_NE(
            std::find(logged.begin(), logged.end(), "Exception: Cannot open file \"" + dir.Path() + file),
            logged.end())
            << file;
    EXPECT_EQ(logged.back(), "Initialization OK");
}

// The library's records let go of their pages' text once read; each page is made from the file
// again, the same page a record read on its own makes, and without logging its faults twice.
TEST_F(StartupTest, LibraryRecordsMakeTheirPagesFromTheirFilesAgain) {
    dir.Write("RulesBook/RulesBook.info", "");
    dir.Write("Creatures/inc/common.inc", "общий <i>текст</i>\n"_cp);
    // The table pulls in an include that does not exist. This gives the single 'Can't insert file'
    // line that start-up must log.
    dir.Write("Creatures/tables/t.tbl", "[ЯЧЕЙКА]\nклетка\n[ФАЙЛ = нет.inc]\n"_cp);
    // The description places a table and an include by backslash paths relative to the Creatures
    // folder.
    const std::string wolfText =
        Record("Волк"_cp) + "[ОПИСАНИЕ]\nсерый <b>волк</b>\n<table=tables\\t.tbl>\n[ФАЙЛ = inc\\common.inc]\n"
                            "[АТАКИ]\nукус\n[УЯЗВИМОСТЬ]\nсеребро\n"_cp;
    dir.Write("Creatures/wolf.Creature", wolfText);
    dir.Write("Characters/Воин.character"_cp,
              Record("Воин"_cp) + "[ПАРАМЕТРЫ]\nСила>=9\n[ВОЗМОЖНОСТИ]\nрубит\n[ОПИСАНИЕ]\nвоин\n"_cp);
    dir.Write("Spells/spark.spell", Record("Искра"_cp) + Spell("3", false, "огонь"_cp) +
                                        "[ОПИСАНИЕ]\nжжёт\n[ОГРАНИЧЕНИЯ]\nне в воде\n"_cp);
    Run();
    ASSERT_EQ(library.Creatures.size(), 1u);
    ASSERT_EQ(library.Characters.size(), 1u);
    ASSERT_EQ(library.Spells.size(), 1u);
    TCreatureInfo& wolf = *library.Creatures[0];
    TCharacterInfo& warrior = *library.Characters[0];
    TSpellInfo& spark = *library.Spells[0];
    const auto missingInclude = std::count_if(gEvents.begin(), gEvents.end(), [](const std::string& line) {
        return line.starts_with("Can't insert file");
    });
    // The missing include is logged once at start-up, and rebuilding pages later must not repeat
    // it.
    EXPECT_EQ(missingInclude, 1);

    // What the lists need stays; the text goes.
    EXPECT_TRUE(wolf.TextReleased());
    // The title keeps its <DIV> wrapping for the lists, while the description and attacks are
    // emptied.
    EXPECT_EQ(wolf.Description, "");
    EXPECT_EQ(wolf.Attacks, "");
    EXPECT_EQ(wolf.Title, "<DIV>Волк</DIV>"_cp);
    EXPECT_EQ(warrior.Description, "");
    // The parameter limits are gone as well, so the lookup gives 0.
    EXPECT_EQ(warrior.FindLimit(ParamIndex("Сила"_cp)), 0);
    EXPECT_EQ(spark.Description, "");
    EXPECT_EQ(spark.Level, 3);

    const size_t eventsBefore = gEvents.size();
    // Reads a fresh record with its log lines diverted to a local vector, so the standalone reads
    // add nothing to gEvents.
    const auto readAlone = [](auto record, const std::string& path) {
        std::vector<std::string> loggedAgain;
        const TLogCapture quiet(loggedAgain);
        record->LoadFromFile(path);
        return record;
    };
    const auto wolfAlone =
        readAlone(std::make_unique<TCreatureInfo>(), dir.Path() + "Creatures/wolf.Creature");
    const auto warriorAlone =
        readAlone(std::make_unique<TCharacterInfo>(), dir.Path() + "Characters/Воин.character"_cp);
    const auto sparkAlone = readAlone(std::make_unique<TSpellInfo>(), dir.Path() + "Spells/spark.spell");
    // The rebuilt page must equal the standalone record's page and contain the included text, the
    // table cell, the vulnerability and the attacks.
    const std::string wolfPage = wolf.MakeHtml(dir.Path() + "creatures");
    EXPECT_EQ(wolfPage, wolfAlone->MakeHtml(dir.Path() + "creatures"));
    for (const char* part : {"общий <i>текст</i>"_cp, "клетка"_cp, "серебро"_cp, "укус"_cp})
        EXPECT_NE(wolfPage.find(part), std::string::npos) << part;
    EXPECT_EQ(warrior.MakeHtml(dir.Path() + "Characters"), warriorAlone->MakeHtml(dir.Path() + "Characters"));
    EXPECT_NE(warrior.MakeHtml(dir.Path() + "Characters").find("рубит"_cp), std::string::npos);
    EXPECT_EQ(spark.MakeHtml(dir.Path() + "Spells"), sparkAlone->MakeHtml(dir.Path() + "Spells"));
    EXPECT_NE(spark.MakeHtml(dir.Path() + "Spells").find("не в воде"_cp), std::string::npos);
    std::unique_ptr<TGameInfo> copy;
    // WithText gives back a record that holds the text again, so its description matches the
    // standalone read.
    EXPECT_EQ(static_cast<const TCreatureInfo&>(wolf.WithText(copy)).Description, wolfAlone->Description);
    // None of the rebuilds logged anything.
    EXPECT_EQ(gEvents.size(), eventsBefore);
    EXPECT_EQ(LogFileLines(), LoggedOnly());

    // A file gone since start-up leaves its card with what the record kept, and nothing breaks.
    std::filesystem::remove(Cp1251ToUtf8(dir.Path() + "Creatures/wolf.Creature"));
    // With its file gone, the page is built from what the record kept: the title, but not the
    // description.
    const std::string gonePage = wolf.MakeHtml(dir.Path() + "creatures");
    EXPECT_NE(gonePage.find("Волк"_cp), std::string::npos);
    EXPECT_EQ(gonePage.find("серый"_cp), std::string::npos);
    // WithText then hands back the record itself.
    EXPECT_EQ(&wolf.WithText(copy), &wolf);
    EXPECT_EQ(gEvents.size(), eventsBefore);
}

// Records that let go of their text convert at start-up only the fields that may place a table;
// the log must say exactly what reading every field says, whatever form the table tags take.
TEST_F(StartupTest, LettingGoOfTheTextLogsWhatReadingItLogs) {
    dir.Write("RulesBook/RulesBook.info", "");
    // The table places itself and a missing include, so loading it has lines to log.
    dir.Write("Creatures/t.tbl", "[ЯЧЕЙКА]\n<table=t.tbl>\n[ФАЙЛ = нет.inc]\n"_cp);
    dir.Write("Creatures/inc.inc", "<table=t.tbl>\n"_cp);
    // The table tag appears in different cases, unclosed, nested, with blanks, through an include,
    // cut short, with a missing file and repeated; one body has no tag at all.
    const std::vector<std::string> bodies = {
        "<table=t.tbl>",
        "<TABLE=t.tbl>",
        "<table=t.tbl",
        "<creature=<table=t.tbl>>",
        "<table= t.tbl >",
        "[ФАЙЛ = inc.inc]"_cp,
        "<table=",
        "просто текст"_cp,
        "<table=missing.tbl>",
        "<b><table=t.tbl></b> <table=t.tbl>",
    };
    std::vector<std::string> names;
    for (size_t i = 0; i < bodies.size(); ++i) {
        names.push_back("c" + std::to_string(i) + ".creature");
        dir.Write("Creatures/" + names.back(),
                  Record("Имя"_cp) + "[АТАКИ]\nудар\n[ОПИСАНИЕ]\n"_cp + bodies[i] + "\n");
    }
    Run();
    // Keeps the creatures' lines from start-up: everything before the 'Found' line, without the
    // reading line.
    std::vector<std::string> atStartup;
    for (const std::string& line : LoggedOnly()) {
        if (line.starts_with("Found "))
            break;
        if (line != "Reading creatures...")
            atStartup.push_back(line);
    }
    std::vector<std::string> readWhole;
    // Loads every file whole on its own and logs an exception the way start-up does.
    for (const std::string& name : names) {
        TLogCapture capture(readWhole);
        TCreatureInfo record;
        try {
            record.LoadFromFile(dir.Path() + "Creatures/" + name);
        } catch (const std::exception& error) {
            readWhole.push_back(std::string("Exception: ") + error.what());
        }
    }
    // Both lists are sorted because only the set of lines must match, not their order.
    std::sort(atStartup.begin(), atStartup.end());
    std::sort(readWhole.begin(), readWhole.end());
    EXPECT_EQ(atStartup, readWhole);
    // Guards against an empty match: the variants must log at least 8 lines.
    EXPECT_GE(readWhole.size(), 8u);
    EXPECT_EQ(library.Creatures.size(), bodies.size() - 1); // the missing table costs its record
}

// Feeds chosen counts straight to SpellStatisticsLines to pin down the column layout.
TEST(SpellStatistics, LinesKeepTheirColumns) {
    TSpellLevelCounts counts{};
    counts[0][0] = 1234;
    counts[2] = {5, 10, 100, 0, 7, 1};
    counts[10][0] = 999;
    const std::vector<std::string> lines = SpellStatisticsLines(counts);
    // The header, the column line, the Extended row and 18 level rows make 21 lines.
    ASSERT_EQ(lines.size(), 21u);
    // The Extended row prints only a single count; four digits must still fit.
    EXPECT_EQ(lines[2], "    Extended       1234");
    EXPECT_EQ(lines[3], "    Level 1          0         0         0         0         0         0         0");
    // Total 123 is the sum of the six columns, 5+10+100+0+7+1, and every count stays right-aligned
    // in its column.
    EXPECT_EQ(lines[4], "    Level 2        123         5        10       100         0         7         1");
    // A three-digit count in row 10 is both the total and the common count.
    EXPECT_EQ(lines[12],
              "    Level 10       999       999         0         0         0         0         0");
    EXPECT_EQ(lines[20],
              "    Level 18         0         0         0         0         0         0         0");
}

} // namespace
} // namespace ovr
