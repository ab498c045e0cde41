// The command line: good lines choose a mode, bad ones are refused with a reason.
#include "core/app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ovr::TRunMode;

// One table row: the arguments, the mode they must choose, and the operands passed through.
// errorPart is a piece of the message that an Error result must contain; for any other mode the
// message must be empty.
struct TCommandCase {
    std::vector<std::string> args;
    TRunMode mode;
    std::vector<std::string> operands;
    const char* errorPart; // for mode Error
};

class CommandLineTest : public ::testing::Test {
protected:
    const std::string existing = std::filesystem::temp_directory_path().string();
    // A folder name under the temp directory that must not exist, so the "no such folder" rows
    // fail for the reason expected; the end of the test checks this.
    const std::string missing = (std::filesystem::temp_directory_path() / "olverno-no-such-dir").string();
};

// The rows show the rules. At most one mode option is allowed, and --help beats a mode given with
// it. --data takes one existing, non-empty folder, once. --render takes exactly two operands and
// --play at least one. --roll and --combat-stats take exactly one. --seed must fit in 32 unsigned
// bits, may come before --roll, and is refused with any other mode.
TEST_F(CommandLineTest, GoodAndBadLines) {
    const std::vector<TCommandCase> cases = {
        {{}, TRunMode::Window, {}, ""},
        {{"--data", existing}, TRunMode::Window, {}, ""},
        {{"--check"}, TRunMode::Check, {}, ""},
        {{"--data", existing, "--check"}, TRunMode::Check, {}, ""},
        {{"--lint", "--data", existing}, TRunMode::Lint, {}, ""},
        {{"--lint", "stray"}, TRunMode::Error, {}, "unexpected argument"},
        {{"--lint", "--check"}, TRunMode::Error, {}, "only one of"},
        {{"--render", "creature", "Волк"}, TRunMode::Render, {"creature", "Волк"}, ""},
        {{"--play", "room:m.1", "choice:-1", "back"}, TRunMode::Play, {"room:m.1", "choice:-1", "back"}, ""},
        {{"--check", "--help"}, TRunMode::Help, {}, ""},
        {{"-h"}, TRunMode::Help, {}, ""},
        {{"--bogus"}, TRunMode::Error, {}, "unknown option --bogus"},
        {{"--check", "-x"}, TRunMode::Error, {}, "unknown option -x"},
        {{"--data"}, TRunMode::Error, {}, "--data needs a folder"},
        {{"--check", "--data"}, TRunMode::Error, {}, "--data needs a folder"},
        {{"--data", ""}, TRunMode::Error, {}, "--data needs a folder"},
        {{"--data", existing, "--data", existing}, TRunMode::Error, {}, "twice"},
        {{"--data", missing}, TRunMode::Error, {}, "no such folder"},
        {{"--check", "--data", missing}, TRunMode::Error, {}, "no such folder"},
        {{"stray"}, TRunMode::Error, {}, "unexpected argument stray"},
        {{"--check", "stray"}, TRunMode::Error, {}, "unexpected argument"},
        {{"--check", "--play", "back"}, TRunMode::Error, {}, "only one of"},
        {{"--render", "creature"}, TRunMode::Error, {}, "--render needs KIND and NAME"},
        {{"--render", "a", "b", "c"}, TRunMode::Error, {}, "--render needs KIND and NAME"},
        {{"--play"}, TRunMode::Error, {}, "--play needs at least one move"},
        {{"--roll", "2к6+3"}, TRunMode::Roll, {"2к6+3"}, ""},
        {{"--roll", "-к6"}, TRunMode::Roll, {"-к6"}, ""}, // the program says what is wrong with it
        {{"--roll", "1...18", "--seed", "42"}, TRunMode::Roll, {"1...18"}, ""},
        {{"--seed", "4294967295", "--roll", "к20"}, TRunMode::Roll, {"к20"}, ""},
        {{"--combat-stats", "Гоблин", "--data", existing}, TRunMode::CombatStats, {"Гоблин"}, ""},
        {{"--roll"}, TRunMode::Error, {}, "--roll needs one dice expression"},
        {{"--roll", "к6", "к8"}, TRunMode::Error, {}, "--roll needs one dice expression"},
        {{"--roll", "к6", "--seed"}, TRunMode::Error, {}, "--seed needs a number"},
        {{"--roll", "к6", "--seed", "-1"}, TRunMode::Error, {}, "--seed needs a number"},
        {{"--roll", "к6", "--seed", "4294967296"}, TRunMode::Error, {}, "--seed needs a number"},
        {{"--roll", "к6", "--seed", "12x"}, TRunMode::Error, {}, "--seed needs a number"},
        {{"--roll", "к6", "--seed", "1", "--seed", "1"}, TRunMode::Error, {}, "--seed given twice"},
        {{"--check", "--seed", "1"}, TRunMode::Error, {}, "--seed goes with --roll"},
        {{"--roll", "к6", "--combat-stats", "Гоблин"}, TRunMode::Error, {}, "only one of"},
        {{"--combat-stats"}, TRunMode::Error, {}, "--combat-stats needs a creature's NAME"},
        {{"--combat-stats", "a", "b"}, TRunMode::Error, {}, "--combat-stats needs a creature's NAME"},
        {{"--combat-stats", "--bogus"}, TRunMode::Error, {}, "unknown option --bogus"},
    };
    for (const TCommandCase& c : cases) {
        std::string line;
        for (const std::string& arg : c.args)
            line += arg + ' ';
        SCOPED_TRACE(line);
        // The second argument is the data folder used when --data is absent.
        const ovr::TCommandLine parsed = ovr::ParseCommandLine(c.args, "/default");
        // The parser's own message is printed when the mode differs, so a wrong refusal shows its
        // reason.
        EXPECT_EQ(parsed.mode, c.mode) << parsed.error;
        EXPECT_EQ(parsed.operands, c.operands);
        if (c.mode == TRunMode::Error)
            EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos) << parsed.error;
        else
            EXPECT_EQ(parsed.error, "");
    }
    // Guards the fixture: were that folder to exist, the rows above expecting it to be missing
    // would not test what they claim.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(CommandLineTest, SeedOfTheRoll) {
    // No --seed leaves the seed unset rather than zero; 0 and the largest value, 4294967295, must
    // both come through as given.
    EXPECT_EQ(ovr::ParseCommandLine({"--roll", "к6"}, "/default").seed, std::nullopt);
    EXPECT_EQ(ovr::ParseCommandLine({"--roll", "к6", "--seed", "0"}, "/default").seed, 0u);
    EXPECT_EQ(ovr::ParseCommandLine({"--seed", "4294967295", "--roll", "к6"}, "/default").seed, 4294967295u);
}

TEST_F(CommandLineTest, DataFolderBecomesAbsoluteAndDefaultsToGiven) {
    EXPECT_EQ(ovr::ParseCommandLine({}, "/default").dataDir, "/default");
    // A path relative to the working directory, which the parser must turn into an absolute one.
    const std::string relative = std::filesystem::relative(existing).string();
    const ovr::TCommandLine parsed = ovr::ParseCommandLine({"--data", relative}, "/default");
    ASSERT_EQ(parsed.mode, TRunMode::Window) << parsed.error;
    EXPECT_TRUE(std::filesystem::path(parsed.dataDir).is_absolute());
    // Compares the folders themselves rather than their spelling, since the absolute path may be
    // written differently from the temp path.
    EXPECT_TRUE(std::filesystem::equivalent(parsed.dataDir, existing));
}

} // namespace
