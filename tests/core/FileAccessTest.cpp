// File lookup for names written in content: either separator, any letter case.
#include "TestSupport.h"

#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ovr {
namespace {

using test::TempDir;

TEST(FileAccess, NamesAreFoundWithEitherSeparatorAndAnyLetterCase) {
    TempDir dir;
    dir.Write("Модули/Башня/Подвал.ROOM"_cp, "cellar");
    dir.Write("Модули/Башня/readme.txt"_cp, "readme");
    const char* spellings[] = {
        "Модули/Башня/Подвал.ROOM",
        "модули/башня/подвал.room",
        "МОДУЛИ\\БАШНЯ\\ПОДВАЛ.ROOM",
        "Модули\\башня/Подвал.Room",
        "./модули/./Башня/../башня/подвал.room",
    };
    for (const char* spelling : spellings) {
        const std::string path = dir.Path() + Utf8ToCp1251(spelling);
        EXPECT_TRUE(FileExists(path)) << spelling;
        EXPECT_EQ(ReadFileBytes(path), "cellar") << spelling;
        EXPECT_EQ(FileIdentity(path), FileIdentity(dir.Path() + "Модули/Башня/Подвал.ROOM"_cp)) << spelling;
    }
    // A folder is found as a folder but is not reported as a file.
    EXPECT_TRUE(DirectoryExists(dir.Path() + "МОДУЛИ\\башня"_cp));
    EXPECT_FALSE(FileExists(dir.Path() + "МОДУЛИ\\башня"_cp));
    // Two files in one folder keep distinct identities.
    EXPECT_NE(FileIdentity(dir.Path() + "модули/башня/README.TXT"_cp),
              FileIdentity(dir.Path() + "модули/башня/подвал.room"_cp));
}

// Each path must throw EFileOpenError naming it: a missing file, a missing folder, a path running
// through a file, and a folder read as a file.
TEST(FileAccess, MissingFilesAndFoldersRaiseTheFileOpenError) {
    TempDir dir;
    dir.Write("Папка/файл.txt"_cp, "x");
    const std::string missing[] = {
        dir.Path() + "Папка/нет.txt"_cp,
        dir.Path() + "Нет/файл.txt"_cp,
        dir.Path() + "Папка/файл.txt/ещё"_cp,
        dir.Path() + "Папка"_cp,
    };
    for (const std::string& path : missing) {
        EXPECT_FALSE(FileExists(path)) << Cp1251ToUtf8(path);
        try {
            ReadFileBytes(path);
            ADD_FAILURE() << "read " << Cp1251ToUtf8(path);
        } catch (const EFileOpenError& error) {
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
        }
    }
}

// Content comes back in Windows-1251: 1251 bytes stay, UTF-8 is converted, a leading byte-order
// mark is dropped, and zero bytes and an empty file pass through.
TEST(FileAccess, ContentFilesAreReadAsWindows1251) {
    TempDir dir;
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"Дракон"_cp, "Дракон"_cp}, // 1251 stays
        {"Дракон", "Дракон"_cp},    // UTF-8 is converted
        {"\xEF\xBB\xBF"
         "abc",
         "abc"},                                          // a UTF-8 byte-order mark is dropped
        {std::string("a\0b", 3), std::string("a\0b", 3)}, // bytes are kept, zero bytes included
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadContentFile(dir.Write("f.txt", c.bytes)), c.text) << Cp1251ToUtf8(c.text);
}

// Only files ending in the extension, compared without letter case, are listed: not a file named
// just "creature", not the folder sub.creature nor a file inside it; a missing folder lists
// nothing.
TEST(FileAccess, ListingByExtensionIgnoresLetterCaseAndSubfolders) {
    TempDir dir;
    dir.Write("Огр.creature"_cp, "");
    dir.Write("ВОЛК.CREATURE"_cp, "");
    dir.Write("notes.txt", "");
    dir.Write("creature", "");
    dir.Write("sub.creature/inner.creature", "");
    std::vector<std::string> names;
    for (const DirEntry& entry : ListFilesWithExtension(dir.Path(), ".creature"))
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ВОЛК.CREATURE"_cp, "Огр.creature"_cp}));
    EXPECT_TRUE(ListFilesWithExtension(dir.Path() + "нет"_cp, ".creature").empty());
}

// While it lives, a TMemoryFiles answers reads for its paths; an inner one hides an outer one for
// the same path, unset files still come from disk, and once all are gone the disk answers again,
// so c is missing.
TEST(FileAccess, MemoryFilesAreReadInsteadOfTheDiskWhileTheyLive) {
    TempDir dir;
    dir.Write("Существа/a.txt"_cp, "disk a");
    dir.Write("Существа/b.txt"_cp, "disk b");
    const std::string a = dir.Path() + "Существа/a.txt"_cp;
    const std::string b = dir.Path() + "Существа/b.txt"_cp;
    const std::string c = dir.Path() + "Существа/c.txt"_cp;
    {
        TMemoryFiles files;
        files.Set(a, "memory a");
        files.Set(c, "memory c");
        {
            TMemoryFiles inner;
            inner.Set(c, "inner c");
            EXPECT_EQ(ReadFileBytes(c), "inner c");
        }
        // Either separator and any letter case, as on the disk.
        EXPECT_EQ(ReadFileBytes(dir.Path() + "СУЩЕСТВА\\A.TXT"_cp), "memory a");
        EXPECT_EQ(ReadContentFile(c), "memory c");
        EXPECT_EQ(FileIdentity(a), FileIdentity(dir.Path() + "существа/A.txt"_cp));
        EXPECT_NE(FileIdentity(a), FileIdentity(c));
        EXPECT_EQ(ReadFileBytes(b), "disk b");
    }
    EXPECT_EQ(ReadFileBytes(a), "disk a");
    EXPECT_THROW(ReadFileBytes(c), EFileOpenError);
}

// The folder part keeps its trailing separator, either separator counts, and the extension comes
// only from the last dot of the name, so dir.d/noext has none.
TEST(FileAccess, PathParts) {
    struct Case {
        std::string path, dir, name, ext;
    } cases[] = {
        {"/a/b/Дракон.creature"_cp, "/a/b/", "Дракон.creature"_cp, ".creature"},
        {"C:\\game\\a.b.txt", "C:\\game\\", "a.b.txt", ".txt"},
        {"mixed\\sep/name", "mixed\\sep/", "name", ""},
        {"plain", "", "plain", ""},
        {"dir.d/noext", "dir.d/", "noext", ""},
        {"/a/", "/a/", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    // A separator is added only when missing, and an empty path stays empty.
    EXPECT_EQ(IncludeTrailingSeparator("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingSeparator("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(IncludeTrailingSeparator(""), "");
}

} // namespace
} // namespace ovr
