// Files and folders whose names have letters Windows-1251 lacks: both read "??", yet each is
// scanned, read and opened as itself, and readers see the "??" text.
#include "ModuleFixtures.h"

#include "core/modules/RoomInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ovr {
namespace {

using Strings = std::vector<std::string>;

// Writes 1251 bytes to a path given in UTF-8 under the folder.
void WriteNative(const std::string& dir1251, const std::string& relativeUtf8, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(Cp1251ToUtf8(dir1251)) / relativeUtf8;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The foreign-name form with these hex digits.
std::string Form(const char* digits) {
    return std::string(1, '\x98') + digits;
}

TEST(ForeignNames, PathFormsAndTheirDisplay) {
    const struct {
        std::string native; // UTF-8, as the file system gives it
        std::string path;   // the 1251 component that leads to it
        std::string shown;  // how the log and the lists show it
    } cases[] = {
        {"plain.room", "plain.room", "plain.room"},
        {"Дракон.creature", "Дракон.creature"_cp, "Дракон.creature"_cp},
        {"日本", Form("E697A5E69CAC"), "??"},
        {"a\xEF\xBF\xBD", Form("61EFBFBD"), "a?"}, // a replacement character is not 1251's "?"
        {"bad\xFF", Form("626164FF"), "bad?"},     // not UTF-8 at all
        {std::string("\xC2\x98") + "AB", Form("C2984142"), std::string("\x98") + "AB"}, // looks like a form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ForeignNamePath(c.native), c.path) << c.native;
        EXPECT_EQ(DisplayPath("Modules/" + ForeignNamePath(c.native) + "/r.room"),
                  "Modules/" + c.shown + "/r.room")
            << c.native;
    }
    // Bytes that only look like the form stay as they are: too short, an odd number of digits,
    // not hex digits, "." and "..", a separator.
    for (const char* digits : {"", "E", "E697A", "ZZ", "2E", "2E2E", "2F"}) {
        const std::string odd = Form(digits);
        EXPECT_EQ(DisplayPath("a/" + odd), "a/" + odd) << digits;
    }
}

TEST(ForeignNames, APathTheSystemGivesLeadsBackToItself) {
    for (const std::string native : {"/srv/数据/Saves/", "relative/日本/Дракон.ovsession", "/home/gm/a\\b",
                                     "/data/bad\xFF/x", "/", "plain/path"}) {
        const std::string path = PathFromNative(native);
        EXPECT_EQ(ExactNativePath(path), native) << native;
        EXPECT_EQ(NativePath(path), native) << native;
    }
    EXPECT_EQ(PathFromNative("/srv/Дракон/"), "/srv/Дракон/"_cp);
}

TEST(ForeignNames, AnInstallationNamedInAnyScriptIsReadAndWrittenInPlace) {
    const test::TempDir root;
    const std::string native = Cp1251ToUtf8(root.Path()) + "数据";
    WriteNative(root.Path(), "数据/Creatures/goblin.creature", "[НАЗВАНИЕ]\nГоблин\n"_cp);
    SetAppDir(PathFromNative(native));
    ResetLogStarted();
    ASSERT_EQ(ListFilesWithExtension(CreaturesDir(), ".creature").size(), 1u);
    EXPECT_EQ(ReadContentFile(CreaturesDir() + "goblin.creature"), "[НАЗВАНИЕ]\nГоблин\n"_cp);
    EXPECT_TRUE(IsInsideInstallation(CreaturesDir() + "goblin.creature"));
    Log("Reading creatures...");
    ASSERT_TRUE(CreateFolders(SavesDir()));
    EXPECT_EQ(test::ReadAll(AppDir() + "ovrLog.txt"), "Reading creatures...\n");
    // Everything is in that folder; nothing is made under a "??" name beside it.
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Cp1251ToUtf8(root.Path())))
        made.push_back(std::filesystem::relative(entry.path(), Cp1251ToUtf8(root.Path())).string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (Strings{"数据", "数据/Creatures", "数据/Creatures/goblin.creature", "数据/Saves",
                             "数据/ovrLog.txt"}));
    SetAppDir("");
}

class ForeignNamesModules : public test::TModuleTest {};

TEST_F(ForeignNamesModules, TwoFoldersThatBothRead1251AsQuestionMarksAreTwoModules) {
    const std::string modulesDir = dir.Path() + "Modules/";
    WriteNative(modulesDir, "日本/east.module", "[НАЗВАНИЕ]\nВосток\n"_cp);
    WriteNative(modulesDir, "日本/hall.room", "[НАЗВАНИЕ]\nЗал востока\n[ФАЙЛ = text.inc]\n"_cp);
    WriteNative(modulesDir, "日本/text.inc", "[ТЕКСТ]\nВосточный зал.\n"_cp);
    WriteNative(modulesDir, "日本/sun.item", "[НАЗВАНИЕ]\nСолнце\n"_cp);
    WriteNative(modulesDir, "中国/west.module", "[НАЗВАНИЕ]\nЗапад\n"_cp);
    WriteNative(modulesDir, "中国/hall.room", "[НАЗВАНИЕ]\nЗал запада\n"_cp);
    WriteNative(modulesDir, "中国/moon.item", "[НАЗВАНИЕ]\nЛуна\n"_cp);
    WriteNative(modulesDir, "中国/深/deep.module", "[НАЗВАНИЕ]\nГлубина\n"_cp);

    TModuleList modules;
    ScanModules(modulesDir, modules, nullptr);
    Strings idents;
    for (const auto& module : modules)
        idents.push_back(module->Ident);
    std::sort(idents.begin(), idents.end());
    ASSERT_EQ(idents, (Strings{"deep", "east", "west"}));

    TModuleInfo& east = *FindModuleByIdent(modules, "east");
    TModuleInfo& west = *FindModuleByIdent(modules, "west");
    EXPECT_NE(east.Dir, west.Dir);
    EXPECT_EQ(DisplayPath(east.Dir), modulesDir + "?\?/");
    ASSERT_TRUE(LoadRooms(east));
    ASSERT_TRUE(LoadRooms(west));
    ASSERT_EQ(east.Rooms.size(), 1u);
    ASSERT_EQ(west.Rooms.size(), 1u);
    EXPECT_EQ(east.Rooms[0]->Name, "Зал востока"_cp);
    EXPECT_EQ(west.Rooms[0]->Name, "Зал запада"_cp);
    // The room's include is found in its own folder.
    ASSERT_EQ(east.Rooms[0]->TextBlocks.size(), 1u);

    ASSERT_EQ(ItemCount(), 2);
    ASSERT_NE(FindItem("sun"), nullptr);
    ASSERT_NE(FindItem("moon"), nullptr);
    EXPECT_EQ(FindItem("sun")->Title, "Солнце"_cp);
    EXPECT_EQ(FindItem("moon")->Title, "Луна"_cp);
    EXPECT_TRUE(FindItem("sun")->Described);
}

TEST_F(ForeignNamesModules, AnUnreadableFileInSuchAFolderIsLoggedWithItsShownName) {
    const std::string modulesDir = dir.Path() + "Modules/";
    WriteNative(modulesDir, "日本/east.module", "[НАЗВАНИЕ]\nВосток\n"_cp);
    WriteNative(modulesDir, "日本/a.room", "[НАЗВАНИЕ]\nА\n[ФАЙЛ = missing.inc]\n"_cp);
    WriteNative(modulesDir, "日本/bad id.item", "");
    TModuleList modules;
    ScanModules(modulesDir, modules, nullptr);
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_TRUE(test::CapturedLog::Contains("Error item id '" + modulesDir + "?\?/bad id.item'"));
    ASSERT_TRUE(LoadRooms(*modules[0]));
    EXPECT_EQ(modules[0]->Rooms.size(), 1u);
    EXPECT_TRUE(test::CapturedLog::Contains("Can't insert file 'missing.inc' in text source '" + modulesDir +
                                            "?\?/a.room'"));
}

} // namespace
} // namespace ovr
