/*
 * Drives the headless commands against a throwaway installation and checks their exit statuses,
 * their output and error streams, and the log they leave. The fixture makes a fresh temporary
 * folder the application folder before each test and resets the log, so LogText sees only that
 * test's lines. WriteInstallation then fills the folder with 1251-named records and a book. Status
 * 0 means success, 1 comes from a check whose book could not be read, and 2 from a name, kind or
 * dice expression that cannot be used. Rendered pages are compared with what the record classes
 * produce themselves, converted to UTF-8.
 */
#include "TestSupport.h"

#include "core/app/Headless.h"
#include "core/content/CharacterInfo.h"
#include "core/content/CreatureInfo.h"
#include "core/content/SpellInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ovr {
namespace {

class HeadlessTest : public ::testing::Test {
protected:
    // The application folder must be set before anything logs, since the log is read back from it
    // as ovrLog.txt. Resetting the log's started state lets the starts_with checks expect a log
    // that opens with this test's first line.
    void SetUp() override {
        SetAppDir(dir.Path());
        ResetLogStarted();
    }
    // Names and contents go through _cp so they are stored in 1251, as the loaders read them. The
    // book's only entry points at index.html, which is never written, so a check logs that page as
    // missing but still succeeds.
    void WriteInstallation() {
        dir.Write("Creatures/Волк.creature"_cp,
                  "[НАЗВАНИЕ]\nСерый волк\n[ID]\nwolf\n[РИСУНОК]\nwolf.png\n"_cp);
        // Named "Волк" by its Id: it comes first in the bestiary's list, so a link to "Волк" finds it.
        dir.Write("Creatures/Бобр.creature"_cp, "[ID]\nВолк\n[ОПИСАНИЕ]\nСтроит плотины.\n"_cp);
        dir.Write("Characters/Воин.character"_cp, "[ID]\nwarrior\n[РИСУНОК]\nwarrior.png\n"_cp);
        dir.Write("Spells/Огненный шар.spell"_cp,
                  "[УЗ]\n3\n[СТИХИЯ]\nогонь\n[СЛОЖНОСТЬ]\n2\n[ID]\nfireball\n"_cp);
        dir.Write("RulesBook/RulesBook.info", "ITEM index \"Index\" \"index.html\"\n");
    }
    // The log is kept in 1251, so every comparison with the UTF-8 echo converts it first.
    std::string LogText() const { return test::ReadAll(dir.Path() + "ovrLog.txt"); }

    // A fresh folder for each test; out and err stand in for standard output and error, and the
    // loops empty them before each case.
    test::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HeadlessTest, CheckEchoesTheLogAndFinalizes) {
    WriteInstallation();
    // Zero even though the book's page is missing: that is logged, not counted as a failure.
    EXPECT_EQ(RunCheck(out), 0);
    const std::string log = LogText();
    // Both creature files count, including the one whose Id repeats another's file name.
    EXPECT_TRUE(log.starts_with("Reading creatures...\nFound 2 creature(s)\n")) << log;
    EXPECT_NE(log.find("Book file not exsists: " + dir.Path() + "RulesBook/index.html\n"), std::string::npos);
    EXPECT_NE(log.find("Found 1 spell(s)\n"), std::string::npos);
    EXPECT_TRUE(log.ends_with("Initialization OK\nFinalization\n")) << log;
    // The echo is the whole log, converted from 1251 to UTF-8.
    EXPECT_EQ(out.str(), Cp1251ToUtf8(log));

    // The echo ends with the check: later lines go to the file only.
    Log("after");
    EXPECT_EQ(out.str(), Cp1251ToUtf8(log));
}

// With no book file, reading the book structure throws. The exception is logged, the remaining
// families still load, and only then is 1 returned.
TEST_F(HeadlessTest, CheckGoesOnPastTheMissingBookAndFails) {
    dir.Write("Creatures/Волк.creature"_cp, "[НАЗВАНИЕ]\nВолк\n"_cp);
    EXPECT_EQ(RunCheck(out), 1);
    // Families are read in this order, and the book's exception message names the missing
    // RulesBook.info with the system's reason.
    const std::string expectedStart = "Reading creatures...\n"
                                      "Found 1 creature(s)\n"
                                      "Reading characters...\n"
                                      "Found 0 character(s)\n"
                                      "Reading book structure...\n"
                                      "Exception: Cannot open file \"" +
                                      dir.Path() + "RulesBook/RulesBook.info\". No such file or directory\n" +
                                      "Reading spells...\nFound 0 spell(s)\n";
    const std::string log = LogText();
    EXPECT_TRUE(log.starts_with(expectedStart)) << log;
    // The usual closing lines still end the run after the failure.
    EXPECT_TRUE(log.ends_with("Reading modules...\nFound 0 module(s)\nInitialization OK\nFinalization\n"))
        << log;
    EXPECT_EQ(out.str(), Cp1251ToUtf8(log));
}

// A name finds a record the way a link does: by exact Id, or by file name without extension
// compared case-insensitively, taking the first match in the family's list. "серый ВОЛК" is only a
// Title and finds nothing, "волк" matches Волк.creature by name, and "WOLF" misses the Id "wolf".
TEST_F(HeadlessTest, RenderFindsRecordsAsLinksDo) {
    WriteInstallation();
    const struct {
        const char* kind;
        std::string name; // 1251
        std::string file; // the record expected, "" when none is
        // The folder handed to MakeHtml, spelled as the renderer is expected to spell it:
        // lower-case for creatures, capitalised for the other kinds.
        std::string base;
    } cases[] = {
        {"creature", "серый ВОЛК"_cp, "", ""}, // a Title does not name a record
        {"creature", "волк"_cp, "Creatures/Волк.creature"_cp, "creatures"},
        {"creature", "Волк"_cp, "Creatures/Бобр.creature"_cp, "creatures"},
        {"creature", "wolf", "Creatures/Волк.creature"_cp, "creatures"},
        {"creature", "WOLF", "", ""}, // an Id is compared exactly
        {"creature", "", "", ""},
        {"character", "ВОИН"_cp, "Characters/Воин.character"_cp, "Characters"},
        {"character", "warrior", "Characters/Воин.character"_cp, "Characters"},
        {"character", "wolf", "", ""},
        {"spell", "огненный шар"_cp, "Spells/Огненный шар.spell"_cp, "Spells"},
        {"spell", "fireball", "Spells/Огненный шар.spell"_cp, "Spells"},
        {"spell", "Fireball", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + Cp1251ToUtf8(c.name));
        // The streams are reused across cases, so each is cleared first.
        out.str("");
        err.str("");
        const int status = RunRender(c.kind, c.name, out, err);
        // A miss returns 2, writes nothing to out and writes one line to err quoting the name in
        // UTF-8.
        if (c.file.empty()) {
            EXPECT_EQ(status, 2);
            EXPECT_EQ(out.str(), "");
            EXPECT_EQ(err.str(), std::string("No ") + c.kind + " named \"" + Cp1251ToUtf8(c.name) + "\"\n");
            continue;
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(err.str(), "");
        // The expected page is built independently: the expected file is loaded with the record
        // type of its kind and rendered against the same base folder. The command's output must
        // equal it plus a newline.
        std::unique_ptr<TGameInfo> record;
        if (c.kind == std::string("creature"))
            record = std::make_unique<TCreatureInfo>();
        else if (c.kind == std::string("character"))
            record = std::make_unique<TCharacterInfo>();
        else
            record = std::make_unique<TSpellInfo>();
        record->LoadFromFile(dir.Path() + c.file);
        EXPECT_EQ(out.str(), Cp1251ToUtf8(record->MakeHtml(dir.Path() + c.base)) + "\n");
    }
}

// Pictures named in a record resolve against its family's folder under the application folder, so
// the page can be opened from anywhere. Each page is complete and ends with a newline.
TEST_F(HeadlessTest, RenderedPicturesResolveInTheFolderOfTheirPage) {
    WriteInstallation();
    const struct {
        const char* kind;
        const char* name;
        std::string picture;
    } cases[] = {
        {"creature", "wolf", "src=\"" + Cp1251ToUtf8(dir.Path()) + "creatures/wolf.png\""},
        {"character", "warrior", "src=\"" + Cp1251ToUtf8(dir.Path()) + "Characters/warrior.png\""},
    };
    for (const auto& c : cases) {
        out.str("");
        ASSERT_EQ(RunRender(c.kind, c.name, out, err), 0) << c.kind;
        EXPECT_NE(out.str().find(c.picture), std::string::npos) << out.str();
        EXPECT_TRUE(out.str().ends_with("</body></html>\n")) << out.str();
    }
}

// The dragon's Title loses its colour tags and keeps its quotes, escaped for JSON. Life is taken
// as the dice 18К6, printed with a lower-case letter, and a missing morale is null. Each attack's
// dice are listed, while the dice inside the placed breath table are not. A record with none of
// these sections prints nulls and an empty list and uses its file name as its title. "Змей"
// appears only inside a Title, so it names no creature.
TEST_F(HeadlessTest, CombatStatsOfACreatureAsJson) {
    WriteInstallation();
    dir.Write("Creatures/Дракон.creature"_cp,
              "[НАЗВАНИЕ]\n<color=red>Дракон<color=black>, \"Пламенный\" Змей\n[ID]\ndragon\n[КД]\n9\n"
              "[ПБ]\n-2 (\\ против огня)\n[ЖК]\n18 (18К6 очков)\n[АТАКИ]\n<b>Укус:</b> 3К6+4<br>\n"
              "<b>Когти:</b> по 2К6, <table=breath.table>\n"_cp);
    dir.Write("Creatures/breath.table"_cp, "[ТАБЛИЦА]\nстолбцов = 1\n[ЯЧЕЙКА]\n6К6\n"_cp);
    const struct {
        std::string name; // 1251
        int status;
        std::string out;
    } cases[] = {
        {"Дракон"_cp, 0,
         "{\"name\": \"Дракон\", \"title\": \"Дракон, \\\"Пламенный\\\" Змей\", \"life\": \"18к6\", "
         "\"armour_class\": 9, \"protection\": -2, \"morale\": null, \"attacks\": [\"3к6+4\", \"2к6\"]}\n"},
        {"dragon", 0,
         "{\"name\": \"Дракон\", \"title\": \"Дракон, \\\"Пламенный\\\" Змей\", \"life\": \"18к6\", "
         "\"armour_class\": 9, \"protection\": -2, \"morale\": null, \"attacks\": [\"3к6+4\", \"2к6\"]}\n"},
        {"Бобр"_cp, 0,
         "{\"name\": \"Бобр\", \"title\": \"Бобр\", \"life\": null, \"armour_class\": null, "
         "\"protection\": null, \"morale\": null, \"attacks\": []}\n"},
        {"Змей"_cp, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.name));
        out.str("");
        err.str("");
        EXPECT_EQ(RunCombatStats(c.name, out, err), c.status);
        EXPECT_EQ(out.str(), c.out);
        // Only a miss writes to err, in the same form RunRender uses.
        EXPECT_EQ(err.str(), c.status == 0 ? "" : "No creature named \"" + Cp1251ToUtf8(c.name) + "\"\n");
    }
}

// With every die forced to its top face, the totals are fixed: "2к6+3" gives 6 + 6 + 3 = 15. A
// Latin d and the single-character ellipsis are accepted and echoed in the game's own form, "1d20"
// as "к20" and "1…8" as "1...8". Only four ranges are accepted, trailing signs are refused with
// the leftover text, and more than 100 dice are refused. Each refusal returns 2, with one line on
// err and nothing on out.
TEST_F(HeadlessTest, RollPrintsTheThrowAsJson) {
    // Given a die's number of faces n, returns n - 1, which the roll turns into its highest face:
    // a d20 shows 20.
    const auto highest = [](int32_t n) { return n - 1; };
    const struct {
        std::string expression; // 1251
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {"2к6+3"_cp, 0, "{\"dice\": \"2к6+3\", \"values\": [6, 6], \"total\": 15}\n", ""},
        {"1d20", 0, "{\"dice\": \"к20\", \"values\": [20], \"total\": 20}\n", ""},
        {"1...18", 0, "{\"dice\": \"1...18\", \"values\": [6, 12], \"total\": 18}\n", ""},
        {"1…8-1"_cp, 0, "{\"dice\": \"1...8-1\", \"values\": [6, 3], \"total\": 7}\n", ""},
        {"3...18", 0, "{\"dice\": \"3...18\", \"values\": [6, 6, 6, 6], \"total\": 18}\n", ""},
        {"1...11+к4"_cp, 0, "{\"dice\": \"1...11+к4\", \"values\": [6, 6, 4], \"total\": 15}\n", ""},
        {"2к6*2"_cp, 2, "", "Лишние знаки в конце: «*2»\n"},
        {"2...8", 2, "", "Не понято «2...8»: значения игры - 1...8, 1...11, 1...18 и 3...18\n"},
        {"101к6"_cp, 2, "", "Число кубиков должно быть от 1 до 100\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.expression));
        out.str("");
        err.str("");
        // The face source is passed in, so no randomness reaches the results.
        EXPECT_EQ(RunRoll(c.expression, out, err, highest), c.status);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

// Kinds are matched exactly: a capitalised name, an unknown word and an empty kind are each
// refused with status 2.
TEST_F(HeadlessTest, RenderRejectsUnknownKinds) {
    WriteInstallation();
    for (const char* kind : {"Creature", "monster", ""}) {
        out.str("");
        err.str("");
        EXPECT_EQ(RunRender(kind, "wolf", out, err), 2) << kind;
        EXPECT_EQ(out.str(), "");
        const std::string message = err.str();
        EXPECT_TRUE(message.starts_with(std::string("Unknown kind \"") + kind + "\"")) << message;
        // The only newline is the last character, so the message is a single line whatever follows
        // the quoted kind.
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    }
}

// Rendering a spell loads only the spells, so the log holds that family's lines alone. A spell
// whose level section is rejected is logged yet still counted, and the good spell still renders.
TEST_F(HeadlessTest, RenderLogsOnlyItsOwnFamily) {
    WriteInstallation();
    dir.Write("Spells/Ошибка.spell"_cp, "[УЗ]\n40\n"_cp);
    ASSERT_EQ(RunRender("spell", "fireball", out, err), 0);
    const std::string expected = "Reading spells...\n"
                                 "Error spell level: Spell '"_cp +
                                 std::string("Ошибка"_cp) + "'\nFound 2 spell(s)\n";
    EXPECT_EQ(LogText(), expected);
}

} // namespace
} // namespace ovr
