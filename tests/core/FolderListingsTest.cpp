// Folder listings kept for the case-insensitive file lookup, and the stamps that tell a kept file
// from a changed one: whatever is kept must give way as soon as the folder or the file changes.
#include "TestSupport.h"

#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/FileStamps.h"
#include "core/text/FolderListings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace ovr {
namespace {

using test::Backdate;
using test::TempDir;

class FolderListings : public ::testing::Test {
protected:
    void SetUp() override { ForgetFolderListings(); }
    void TearDown() override { ForgetFolderListings(); }

    // The file's bytes by a name in other letters than on disk ("" when it is not found).
    std::string ReadByOtherCase(const std::string& relative1251) const {
        try {
            return ReadFileBytes(dir.Path() + UpperCase1251(relative1251));
        } catch (const EFileOpenError&) {
            return {};
        }
    }

    TempDir dir;
};

TEST_F(FolderListings, EntriesAddedRemovedOrRenamedAfterALookUpAreSeen) {
    // Each case: the folder as a first look-up finds it (its listing then kept), the change, and
    // what a look-up by the upper-cased name of "pics/c1.png" gives afterwards.
    struct TCase {
        const char* name;
        bool before;
        void (*change)(const TempDir&);
        std::string after;
    };
    const TCase cases[] = {
        {"picture added", false, [](const TempDir& d) { d.Write("pics/c1.png", "new"); }, "new"},
        {"picture removed", true,
         [](const TempDir& d) { std::filesystem::remove(Cp1251ToUtf8(d.Path() + "pics/c1.png")); }, ""},
        {"picture renamed away", true,
         [](const TempDir& d) {
             std::filesystem::rename(Cp1251ToUtf8(d.Path() + "pics/c1.png"),
                                     Cp1251ToUtf8(d.Path() + "pics/c2.png"));
         },
         ""},
        {"folder replaced", true,
         [](const TempDir& d) {
             std::filesystem::remove_all(Cp1251ToUtf8(d.Path() + "pics"));
             d.Write("pics/c1.Png", "other");
             Backdate(d.Path() + "pics");
         },
         "other"},
    };
    // The listing is kept either by the first look-up or by warming it beforehand, through
    // another spelling of the folder's path than the look-up's.
    for (const bool warmed : {false, true}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (warmed ? ", warmed" : ""));
            ForgetFolderListings();
            std::filesystem::remove_all(Cp1251ToUtf8(dir.Path() + "pics"));
            dir.Write("pics/other.png", "x");
            if (c.before)
                dir.Write("pics/c1.png", "old");
            Backdate(dir.Path() + "pics");
            if (warmed)
                WarmFolderListing(NativePath(dir.Path() + "pics") + "/.");
            EXPECT_EQ(ReadByOtherCase("pics/c1.png"), c.before ? "old" : "");
            EXPECT_EQ(ReadByOtherCase("pics/c1.png"), c.before ? "old" : ""); // from the kept listing
            c.change(dir);
            EXPECT_EQ(ReadByOtherCase("pics/c1.png"), c.after);
        }
    }
}

TEST_F(FolderListings, AFolderModifiedJustNowIsListedAgainAtEveryLookUp) {
    dir.Write("Creatures/Дракон.creature"_cp, "dragon");
    EXPECT_EQ(ReadByOtherCase("Creatures/Дракон.creature"_cp), "dragon");
    // Added within the same tick of the file system's clock, the folder's time may not move.
    dir.Write("Creatures/Орк.creature"_cp, "orc");
    EXPECT_EQ(ReadByOtherCase("Creatures/Орк.creature"_cp), "orc");
}

TEST_F(FolderListings, AnEntryIsFoundInAnyLetterCase) {
    dir.Write("styles/a.css", "a");
    Backdate(dir.Path() + "styles");
    const std::string native = NativePath(dir.Path() + "styles");
    const std::string found = FindFolderEntryIgnoringCase(native + "/", "A.CSS");
    EXPECT_EQ(found, "a.css");
    EXPECT_EQ(FindFolderEntryIgnoringCase(native + "/", "b.css"), "");
    EXPECT_EQ(FindFolderEntryIgnoringCase(native + "/missing/", "a.css"), "");
}

TEST(FileStamps, AChangedFileGetsAnotherStamp) {
    TempDir dir;
    const std::string path = dir.Write("styles/creatures.css", "body { color: red }");
    const TFileStamp fresh = StampFile(path);
    EXPECT_TRUE(fresh.Valid());
    EXPECT_FALSE(fresh.Settled); // written just now
    Backdate(path);
    const TFileStamp settled = StampFile(path);
    EXPECT_TRUE(settled.Settled);
    EXPECT_EQ(StampFile(path), settled);
    EXPECT_EQ(StampFile(dir.Path() + "STYLES/CREATURES.CSS"), settled); // found as the lookup finds it

    dir.Write("styles/creatures.css", "body { color: blue }"); // same size, new time
    EXPECT_NE(StampFile(path).Key, settled.Key);
    EXPECT_FALSE(StampFile(dir.Path() + "styles/none.css").Valid());
    EXPECT_FALSE(StampFile(dir.Path() + "styles").Valid()); // a folder is no file
}

// Only file systems known to stamp changes with the clock's tick settle early; what cannot be told
// waits the two seconds of the coarsest.
TEST(FileStamps, FileSystemsNotKnownToKeepFineTimesDoNot) {
    EXPECT_FALSE(KeepsFineTimes("/proc"));
    EXPECT_FALSE(KeepsFineTimes("/no/such/folder"));
}

// Folders list by name, letter case ignored, whatever order the file system keeps them in: lists
// that keep the folder's order read as their author saw them on Windows.
TEST_F(FolderListings, EntriesComeByNameIgnoringLetterCase) {
    for (const char* name :
         {"Следопыт.character"_cp, "маг.character"_cp, "Рыцарь.character"_cp, "Ёрш.character"_cp,
          "Zeta.character", "alpha.character", "Воин.character"_cp, "арбалетчик.character"_cp, "readme.txt"})
        dir.Write(name, "");
    dir.Write("Бойцы/x.txt"_cp, "");
    std::vector<std::string> names;
    for (const DirEntry& entry : ListDirectory(dir.Path()))
        names.push_back(Cp1251ToUtf8(entry.name));
    EXPECT_EQ(names,
              (std::vector<std::string>{"alpha.character", "readme.txt", "Zeta.character", "Ёрш.character",
                                        "арбалетчик.character", "Бойцы", "Воин.character", "маг.character",
                                        "Рыцарь.character", "Следопыт.character"}));
    names.clear();
    for (const DirEntry& entry : ListFilesWithExtension(dir.Path(), ".CHARACTER"))
        names.push_back(Cp1251ToUtf8(entry.name));
    EXPECT_EQ(names, (std::vector<std::string>{"alpha.character", "Zeta.character", "Ёрш.character",
                                               "арбалетчик.character", "Воин.character", "маг.character",
                                               "Рыцарь.character", "Следопыт.character"}));
}

} // namespace
} // namespace ovr
