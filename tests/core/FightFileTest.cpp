// The fight file: a round trip of everything a fight holds, saving after each change, and files
// that cannot be read (every truncation of a good one, foreign ones) set aside and logged.
#include "core/combat/FightFile.h"
#include "TestSupport.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace ovr {
namespace {

// The observer is a plain function pointer, so the captured lines live in a global that SetUp
// clears before each test.
std::vector<std::string> gLogged;
void Observe(const std::string& line) {
    gLogged.push_back(line);
}

class FightFileTest : public ::testing::Test {
protected:
    // Pointing AppDir at the test's own folder keeps the log and anything set aside inside it.
    void SetUp() override {
        SetAppDir(dir.Path());
        ResetLogStarted();
        gLogged.clear();
        SetLogObserver(&Observe);
    }
    // Removing the observer stops later tests from appending to gLogged.
    void TearDown() override { SetLogObserver(nullptr); }

    std::string Path() const { return dir.Path() + "бой.txt"_cp; }
    // Paths are kept in 1251 and converted to UTF-8 before std::filesystem sees them.
    bool Exists(const std::string& path1251) const { return std::filesystem::exists(Cp1251ToUtf8(path1251)); }

    // A fight holding every kind of value the file keeps, with a previous fight.
    void Fill(TFight& fight) {
        TFighterTemplate goblin;
        goblin.Name = "Гоблин"_cp;
        goblin.Creature = "Goblin";
        goblin.TypedLife = 7;
        goblin.ArmourClass = -2;
        goblin.Morale = 7;
        goblin.Attacks = {"к6"_cp, "2к4+1"_cp};
        ASSERT_EQ(fight.AddCharacter("Старый воин"_cp, 12), "");
        // NewFight makes the fight holding Старый воин the previous one, which is why Previous()
        // is non-null at the end.
        fight.NewFight();
        ASSERT_EQ(fight.AddFighters(goblin, 2), "");
        ASSERT_EQ(fight.AddCharacter("Воин"_cp, 12), "");
        ASSERT_EQ(fight.AddCharacter("Маг,\r\nвторая строка"_cp, 4), ""); // kept on one line
        ASSERT_EQ(fight.ChangeLife({1}, "9"), "");
        // The mark given 3 here is written as 2 in the saved text after NewRound, and
        // ForeignAndDamagedFilesAreRefused relies on that when it looks for "2 под".
        ASSERT_EQ(fight.AddMark({0}, "под заклинанием Сон"_cp, 3), "");
        ASSERT_EQ(fight.AddMark({0, 2}, "ослеплён"_cp), "");
        fight.NewRound();
        fight.SetThrowPerFighter(true);
        ASSERT_NE(fight.Previous(), nullptr);
    }

    test::TempDir dir;
};

// Only the current and previous fights are saved. The loaded copy matches both but cannot undo,
// the text starts with kFightFileHeader, and the CR LF inside a name comes back as two spaces.
TEST_F(FightFileTest, RoundTrip) {
    TFight fight;
    Fill(fight);
    ASSERT_TRUE(SaveFight(Path(), fight));
    TFight loaded;
    EXPECT_EQ(LoadFight(Path(), loaded), TFightLoad::Loaded);
    EXPECT_EQ(loaded.Data(), fight.Data());
    ASSERT_NE(loaded.Previous(), nullptr);
    EXPECT_EQ(*loaded.Previous(), *fight.Previous());
    EXPECT_FALSE(loaded.CanUndo());
    EXPECT_EQ(test::ReadAll(Path()).substr(0, kFightFileHeader.size()), kFightFileHeader);
    EXPECT_EQ(loaded.Fighters()[3].Name, "Маг,  вторая строка"_cp);
}

// With SaveFightOnChanges every change writes the file, undo included: a ChangeLife of "5" takes
// 12 to 7 on disk, and Undo puts 12 back.
TEST_F(FightFileTest, SavedAfterEveryChangeAtItsExactPath) {
    // A link in the file's place is replaced by the file; what it led to stays as it was.
    const std::string other = dir.Write("other.txt", "not a fight\n");
    ASSERT_EQ(::symlink(Cp1251ToUtf8(other).c_str(), Cp1251ToUtf8(Path()).c_str()), 0);
    TFight fight;
    SaveFightOnChanges(fight, Path());
    ASSERT_EQ(fight.AddCharacter("Воин"_cp, 12), "");
    ASSERT_EQ(fight.ChangeLife({0}, "5"), "");
    EXPECT_FALSE(std::filesystem::is_symlink(Cp1251ToUtf8(Path())));
    EXPECT_EQ(test::ReadAll(other), "not a fight\n");
    TFight loaded;
    ASSERT_EQ(LoadFight(Path(), loaded), TFightLoad::Loaded);
    EXPECT_EQ(loaded.Fighters().at(0).Life, 7);
    fight.Undo();
    ASSERT_EQ(LoadFight(Path(), loaded), TFightLoad::Loaded);
    EXPECT_EQ(loaded.Fighters().at(0).Life, 12);
}

// A missing file is not an error, so nothing is logged.
TEST_F(FightFileTest, MissingFileIsAnEmptyFight) {
    TFight fight;
    EXPECT_EQ(LoadFight(Path(), fight), TFightLoad::Missing);
    EXPECT_TRUE(fight.Fighters().empty());
    EXPECT_TRUE(gLogged.empty());
}

// Every shorter piece of a good file is refused as a whole: the parser alone, then a few through
// the file, which is set aside under a free name and logged.
TEST_F(FightFileTest, EveryTruncationIsRefused) {
    TFight fight;
    Fill(fight);
    const std::string text = FightToText(fight.Data(), fight.Previous());
    TFightData current;
    std::unique_ptr<TFightData> previous;
    ASSERT_TRUE(ParseFightText(text, current, previous));
    // Every prefix, down to the empty string, must fail, so the parser never accepts a file cut
    // short at any byte.
    for (size_t size = 0; size < text.size(); ++size)
        EXPECT_FALSE(ParseFightText(std::string_view(text).substr(0, size), current, previous)) << size;

    for (size_t size : {size_t{0}, size_t{10}, text.size() / 2, text.size() - 1}) {
        SCOPED_TRACE(size);
        dir.Write("бой.txt"_cp, text.substr(0, size));
        gLogged.clear();
        std::string aside;
        TFight loaded;
        // Giving the fight a character first shows that a refused load leaves it empty rather than
        // as it was.
        ASSERT_TRUE(loaded.AddCharacter("Воин"_cp, 3).empty());
        EXPECT_EQ(LoadFight(Path(), loaded, &aside), TFightLoad::SetAside);
        EXPECT_TRUE(loaded.Fighters().empty());
        EXPECT_EQ(loaded.Previous(), nullptr);
        EXPECT_FALSE(Exists(Path()));
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(test::ReadAll(aside), text.substr(0, size));
        ASSERT_EQ(gLogged.size(), 1u);
        EXPECT_NE(gLogged[0].find(aside), std::string::npos);
    }
    // A name ending in .bad4 exists after four set-asides of the same file, so aside names take a
    // number rather than one fixed suffix.
    EXPECT_TRUE(Exists(Path() + ".bad4"));
}

TEST_F(FightFileTest, ForeignAndDamagedFilesAreRefused) {
    TFight fight;
    Fill(fight);
    const std::string good = FightToText(fight.Data(), fight.Previous());
    // The EXPECT_NE makes sure each replaced string really occurs, so no row quietly equals the
    // good text.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Refused texts include a foreign header, data after end, a CR before the last newline and a
    // fighter count that disagrees with the fighters listed. Others carry counts, life values,
    // armour class, round or mark duration that are malformed or outside the parser's ranges.
    const std::string texts[] = {
        std::string("OVSESSION\0\0\0\0", 13),
        "OLVERNO FIGHT 2\n" + good.substr(good.find('\n') + 1),
        good + "end\n",
        replaced("\nend\n", "\nend\r\n"),
        replaced("fighters 4", "fighters 5"),
        replaced("fighters 4", "fighters 99999999999"),
        replaced("known 2", "known 2000000"),
        replaced("fighter party 12 12", "fighter party 12 1000000000"),
        replaced("fighter party 12 12", "fighter party 0 12"),
        replaced("fighter foes 7 7 -2", "fighter foes 7 7 x"),
        replaced("round 1", "round -1"),
        replaced("\n2 под"_cp, "\n1001 под"_cp),
    };
    for (const std::string& text : texts) {
        TFightData current;
        std::unique_ptr<TFightData> previous;
        EXPECT_FALSE(ParseFightText(text, current, previous)) << Cp1251ToUtf8(text.substr(0, 60));
    }
}

} // namespace
} // namespace ovr
