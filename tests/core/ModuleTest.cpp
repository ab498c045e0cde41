// Module description files, list splitting and the module search.
#include "ModuleFixtures.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/ModuleInfo.h"
#include "core/modules/ModuleTools.h"
#include "core/text/Cp1251.h"

#include "core/text/FileAccess.h"

#include <algorithm>
#include <filesystem>

namespace ovr {
namespace {

using test::TModuleTest;
using Strings = std::vector<std::string>;

// Each text is converted to CP1251 before the check, as the module files are. The cases show the
// rule: a first character that is an ASCII letter or underscore, then ASCII letters, digits or
// underscores. An empty text, a leading digit, a space, a hyphen, a '#' or any Cyrillic letter
// makes the ident invalid.
TEST(ModuleTools, IdentifierRule) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"gate", true},   {"_x1", true},    {"Gate_2", true}, {"", false},      {"2gate", false},
        {"ga te", false}, {"ga-te", false}, {"врата", false}, {"gateЖ", false}, {"#end", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidIdent(Utf8ToCp1251(c.text)), c.valid) << c.text;
}

// Entries are cut at the separator and at any line break. Leading blanks are dropped and trailing
// ones kept ("b ,c" gives "b "). Entries left empty or blank vanish, so "a..b" gives two entries
// and an all-blank text gives none.
TEST(ModuleTools, SplitListCutsAtSeparatorsAndLineBreaksKeepingQuotes) {
    struct Case {
        const char* text;
        char separator;
        Strings entries;
    } cases[] = {
        {"a, b ,c", ',', {"a", "b ", "c"}},
        {"a\nb\r\nc", ',', {"a", "b", "c"}},
        {",, a,,\t, b,", ',', {"a", "b"}},
        {"\"x, y\", 'p\nq', z", ',', {"\"x, y\"", "'p\nq'", "z"}},
        {"'it\"s, ok', w", ',', {"'it\"s, ok'", "w"}},
        {"\"open, to the end", ',', {"\"open, to the end"}},
        {"room.part.#end", '.', {"room", "part", "#end"}},
        {"a..b", '.', {"a", "b"}},
        {"", ',', {}},
        {" \t\r\n", ',', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitList(c.text, c.separator), c.entries) << c.text;
}

// The title keeps its markup inside a DIV, while Name is the same text without tags. Hint and
// picture are trimmed. A repeated ОПИСАНИЕ replaces the earlier one, and an unknown section is
// skipped. With no СТАРТ section the module counts as a start module.
TEST_F(TModuleTest, DescriptionFileSections) {
    dir.Write("Modules/tower/tower.module", R"([НАЗВАНИЕ]
<b>Башня</b> мага
[ПОДСКАЗКА]
  Для 3-5 игроков  
[РИСУНОК]
 tower.jpg 
[ОПИСАНИЕ]
Короткое описание.
[ОПИСАНИЕ]
Второе описание.
[ID]
t1
[ЛИШНЕЕ]
ignored
)"_cp);
    auto module = ReadModule("Modules/tower/tower.module");
    EXPECT_EQ(module->Title, "<DIV><b>Башня</b> мага</DIV>"_cp);
    EXPECT_EQ(module->Name, "Башня мага"_cp);
    EXPECT_EQ(module->Ident, "tower");
    EXPECT_EQ(module->Id, "t1");
    EXPECT_EQ(module->Hint, "Для 3-5 игроков"_cp);
    EXPECT_EQ(module->Image, "tower.jpg");
    EXPECT_EQ(module->Description, "<DIV>Второе описание.</DIV>"_cp);
    EXPECT_TRUE(module->Start);
    EXPECT_EQ(module->Dir, dir.Path() + "Modules/tower/");
    // Reading the file adds exactly one message, built from Name, and leaves the rooms unloaded.
    EXPECT_EQ(module->Messages, Strings{"Module 'Башня мага' initialized"_cp});
    EXPECT_FALSE(module->Loaded);
}

// The flag is true when the section is absent. A present but empty section gives false. "да", a
// padded "True" and "1" give true, "нет" gives false, and the last СТАРТ section decides.
TEST_F(TModuleTest, StartFlag) {
    struct Case {
        const char* section; // the whole СТАРТ section, or "" for none
        bool start;
    } cases[] = {
        {"", true},
        {"[СТАРТ]\n", false},
        {"[СТАРТ]\nда\n", true},
        {"[СТАРТ]\n  True \n", true},
        {"[СТАРТ]\n1\n", true},
        {"[СТАРТ]\nнет\n", false},
        {"[СТАРТ]\nда\n[СТАРТ]\n0\n", false},
    };
    for (const Case& c : cases) {
        // Every case rewrites the same file, and the UTF-8 literal is converted to the CP1251 the
        // reader expects.
        dir.Write("m.module", Utf8ToCp1251(std::string("[НАЗВАНИЕ]\nM\n") + c.section));
        EXPECT_EQ(ReadModule("m.module")->Start, c.start) << c.section;
    }
}

// Each entry is "file = caption", and an entry without '=' is captioned by its file name. Entries
// with an empty file or an empty caption are reported and dropped. Their two messages come before
// "initialized", so sections are read before that message is added. Quote marks stay in the file
// name.
TEST_F(TModuleTest, MapEntries) {
    dir.Write("m.module", R"([КАРТЫ]
level1.map = Первый этаж, plan.jpg = План
cellar.Map
 = без файла, nocaption.map =
"a, b.jpg" = Кавычки
)"_cp);
    auto module = ReadModule("m.module");
    EXPECT_EQ(module->MapFiles, (Strings{"level1.map", "plan.jpg", "cellar.Map", "\"a, b.jpg\""}));
    EXPECT_EQ(module->MapCaptions, (Strings{"Первый этаж"_cp, "План"_cp, "cellar.Map", "Кавычки"_cp}));
    EXPECT_EQ(module->Messages, (Strings{"Error image syntax in module: 'm'",
                                         "Error image syntax in module: 'm'", "Module 'm' initialized"}));
    EXPECT_EQ(module->MapCount(), 4);
    EXPECT_EQ(module->MapFile(1), "plan.jpg");
    EXPECT_EQ(module->MapCaption(3), "Кавычки"_cp);
    // Both -1 and one past the last map give empty strings rather than failing.
    for (int outside : {-1, 4})
        EXPECT_EQ(module->MapFile(outside) + module->MapCaption(outside), "") << outside;
}

// Entrances differ from maps: an empty caption or a missing '=' keeps the entry with an empty
// caption. The room keeps its trailing blanks ("cellar  "), as SplitList leaves them. An index
// past the end again gives an empty caption.
TEST_F(TModuleTest, EntranceEntries) {
    dir.Write("m.module", "[ВХОД]\ngate = Главные ворота, cellar  \nside=\n"_cp);
    auto module = ReadModule("m.module");
    EXPECT_EQ(module->EntranceRooms, (Strings{"gate", "cellar  ", "side"}));
    EXPECT_EQ(module->EntranceCaptions, (Strings{"Главные ворота"_cp, "", ""}));
    EXPECT_EQ(module->EntranceCount(), 3);
    EXPECT_EQ(module->EntranceRoom(0), "gate");
    EXPECT_EQ(module->EntranceCaption(5), "");
}

// A repeated section appends to the lists. The broken "= broken" entry is dropped from both lists
// at once, so file i still pairs with caption i.
TEST_F(TModuleTest, LaterListSectionsKeepFilesAndCaptionsPaired) {
    dir.Write("m.module",
              "[КАРТЫ]\na.map = A\n[ВХОД]\ngate = G\n[КАРТЫ]\nb.jpg = B, = broken\n[ВХОД]\nhall\n"_cp);
    auto module = ReadModule("m.module");
    EXPECT_EQ(module->MapFiles, (Strings{"a.map", "b.jpg"}));
    EXPECT_EQ(module->MapCaptions, (Strings{"A", "B"}));
    EXPECT_EQ(module->EntranceRooms, (Strings{"gate", "hall"}));
    EXPECT_EQ(module->EntranceCaptions, (Strings{"G", ""}));
}

// The Cyrillic file name stays as the ident and the module is still returned. Its only message is
// the complaint, with no "initialized" line after it.
TEST_F(TModuleTest, InvalidIdentIsReportedAndTheModuleKept) {
    const std::string path = dir.Write("Башня.module"_cp, "[НАЗВАНИЕ]\nБашня\n"_cp);
    auto module = ReadModule("Башня.module"_cp);
    EXPECT_EQ(module->Ident, "Башня"_cp);
    EXPECT_EQ(module->Messages, Strings{"Invalid module ident (file name): '" + path + "'"});
}

TEST_F(TModuleTest, ModuleCard) {
    struct Case {
        const char* sections;
        // The body is a header div with the title and a main div. With both a picture and a
        // description, the picture floats left before the text; alone it is centred. With no title
        // the header reads "card" and no main div follows.
        std::string body; // "@" stands for the base folder
    } cases[] = {
        {"[НАЗВАНИЕ]\nT\n[ОПИСАНИЕ]\nD\n[РИСУНОК]\np.jpg\n",
         "<div class=\"hdr1\"><DIV>T</DIV></div><div class=\"main\"><img align=\"left\" src=\"@p.jpg\" "
         "style=\"margin-right: 4px; float: left;\"><DIV>D</DIV></div>"},
        {"[НАЗВАНИЕ]\nT\n[РИСУНОК]\np.jpg\n", "<div class=\"hdr1\"><DIV>T</DIV></div><div "
                                              "class=\"main\"><img align=\"center\" src=\"@p.jpg\"></div>"},
        {"[НАЗВАНИЕ]\nT\n[ОПИСАНИЕ]\nD\n",
         "<div class=\"hdr1\"><DIV>T</DIV></div><div class=\"main\"><DIV>D</DIV></div>"},
        {"[ID]\nx\n", "<div class=\"hdr1\">card</div>"},
    };
    // The reference is non-const because "@" is replaced in place by the module's folder before
    // comparing.
    for (Case& c : cases) {
        dir.Write("card.module", Utf8ToCp1251(c.sections));
        auto module = ReadModule("card.module");
        if (const size_t at = c.body.find('@'); at != std::string::npos)
            c.body.replace(at, 1, module->Dir);
        EXPECT_EQ(module->MakeBody(module->Dir), c.body) << c.sections;
    }
    // The file still holds the last case, so the page wraps the "card" header alone, with an empty
    // head title and the stylesheet under the base folder.
    auto module = ReadModule("card.module");
    EXPECT_EQ(module->MakeHtml(module->Dir),
              "<html><head><title></title><link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"" + dir.Path() +
                  "/styles/modules.css\"></head><body><div class=\"hdr1\">card</div></body></html>");
}

// Before loading, RoomCount is -1, which sets it apart from the 0 of a loaded module with no
// rooms. Lookups give null even though a room file lies beside the description.
TEST_F(TModuleTest, RoomsAreInvisibleBeforeLoading) {
    dir.Write("m.module", "[НАЗВАНИЕ]\nM\n"_cp);
    dir.Write("hall.room", "[ТЕКСТ]\nЗал\n"_cp);
    auto module = ReadModule("m.module");
    EXPECT_EQ(module->RoomCount(), -1);
    EXPECT_EQ(module->GetRoom(0), nullptr);
    EXPECT_EQ(module->FindRoom("hall"), nullptr);
}

// The scan descends into subfolders and matches ".ITEM" in any case. "c.MODULE" and the nameless
// ".module" yield no module, and an item file whose name is not a valid ident is logged and not
// registered.
TEST_F(TModuleTest, ScanFindsNestedModulesAndRegistersTheirItems) {
    dir.Write("Modules/a/a.module", "[НАЗВАНИЕ]\nA\n"_cp);
    dir.Write("Modules/a/key.ITEM", "[НАЗВАНИЕ]\nКлюч\n"_cp);
    dir.Write("Modules/a/coin.item", "[НАЗВАНИЕ]\nМонета\n"_cp);
    dir.Write("Modules/a/bad name.item", "");
    dir.Write("Modules/a/deeper/still/b.module", "[НАЗВАНИЕ]\nB\n"_cp);
    dir.Write("Modules/a/deeper/still/c.MODULE", "[НАЗВАНИЕ]\nC\n"_cp);
    dir.Write("Modules/.module", "[НАЗВАНИЕ]\n\n"_cp);
    dir.Write("Modules/notes.txt", "x");

    int loadedCalls = 0;
    TModuleList modules;
    // The callback is stored as each module's OnLoaded. It is called here by hand only to prove
    // that every module got it.
    ScanModules(dir.Path() + "Modules", modules, [&](TModuleInfo*) { ++loadedCalls; });

    Strings idents;
    for (const auto& module : modules) {
        idents.push_back(module->Ident);
        ASSERT_TRUE(module->OnLoaded);
        module->OnLoaded(module.get());
    }
    std::sort(idents.begin(), idents.end()); // file-system order is not fixed
    EXPECT_EQ(idents, (Strings{"a", "b"}));
    EXPECT_EQ(loadedCalls, 2);
    ASSERT_NE(FindModuleByIdent(modules, "b"), nullptr);
    EXPECT_EQ(FindModuleByIdent(modules, "b")->Dir, dir.Path() + "Modules/a/deeper/still/");
    // The ident lookup is case-sensitive.
    EXPECT_EQ(FindModuleByIdent(modules, "B"), nullptr);

    EXPECT_EQ(ItemCount(), 2);
    EXPECT_GE(IndexOfItem("key"), 0);
    EXPECT_GE(IndexOfItem("coin"), 0);
    EXPECT_TRUE(test::CapturedLog::Contains("Error item id '" + dir.Path() + "Modules/a/bad name.item'"));
}

// Both description files in one folder make modules with the same Dir. The folder's items are
// registered once per module, so one key file counts twice and the lookup finds the first, at
// index 0.
TEST_F(TModuleTest, TwoDescriptionFilesInOneFolderShareItsItems) {
    dir.Write("Modules/twin/first.module", "[НАЗВАНИЕ]\nПервый\n"_cp);
    dir.Write("Modules/twin/second.module", "[НАЗВАНИЕ]\nВторой\n"_cp);
    dir.Write("Modules/twin/key.item", "[НАЗВАНИЕ]\nКлюч\n"_cp);
    TModuleList modules;
    ScanModules(dir.Path() + "Modules/", modules, nullptr);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0]->Dir, modules[1]->Dir);
    EXPECT_EQ(ItemCount(), 2);
    EXPECT_EQ(IndexOfItem("key"), 0);
}

// The "up" link points back at the modules folder. The scan still ends and finds module "a" once.
TEST_F(TModuleTest, ScanSurvivesAFolderLinkLoop) {
    dir.Write("Modules/a/a.module", "[НАЗВАНИЕ]\nA\n"_cp);
    std::filesystem::create_directory_symlink("..", Cp1251ToUtf8(dir.Path() + "Modules/a/up"));
    TModuleList modules;
    ScanModules(dir.Path() + "Modules", modules, nullptr);
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0]->Ident, "a");
}

// A dangling link in place of the description file fails to open. The failure is logged with the
// system's reason, and the next folder is still scanned.
TEST_F(TModuleTest, AnUnreadableDescriptionFileIsLoggedAndTheScanGoesOn) {
    dir.Write("Modules/a/x.module", "");
    std::filesystem::remove(Cp1251ToUtf8(dir.Path() + "Modules/a/x.module"));
    std::filesystem::create_symlink("missing-target", Cp1251ToUtf8(dir.Path() + "Modules/a/x.module"));
    dir.Write("Modules/b/y.module", "[НАЗВАНИЕ]\nИгрек\n"_cp);
    TModuleList modules;
    ScanModules(dir.Path() + "Modules", modules, nullptr);
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0]->Ident, "y");
    EXPECT_TRUE(test::CapturedLog::Contains("Exception: Cannot open file \"" + dir.Path() +
                                            "Modules/a/x.module\". No such file or directory"));
}

// Folder links to the root, to a folder outside, to a sibling of the modules folder and back into
// the modules folder are not followed, nor is a link to a description file outside. Only the real
// module is found, and only once.
TEST_F(TModuleTest, TheScanFollowsNoLinkOutOfTheModulesFolder) {
    test::TempDir outside;
    outside.Write("foreign/f.module", "[НАЗВАНИЕ]\nЧужой\n"_cp);
    dir.Write("Modules/own/o.module", "[НАЗВАНИЕ]\nСвой\n"_cp);
    dir.Write("Elsewhere/e.module", "[НАЗВАНИЕ]\nРядом\n"_cp);
    const auto link = [&](const std::string& target, const std::string& name) {
        std::filesystem::create_directory_symlink(Cp1251ToUtf8(target), Cp1251ToUtf8(dir.Path() + name));
    };
    link("/", "Modules/root");
    link(outside.Path() + "foreign", "Modules/foreign");
    link(dir.Path() + "Elsewhere", "Modules/elsewhere"); // inside the installation, outside the modules
    link(dir.Path() + "Modules", "Modules/own/loop");
    std::filesystem::create_symlink(Cp1251ToUtf8(outside.Path() + "foreign/f.module"),
                                    Cp1251ToUtf8(dir.Path() + "Modules/linked.module"));
    TModuleList modules;
    ScanModules(dir.Path() + "Modules", modules, nullptr);
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0]->Ident, "o");
}

// The modules folder may itself be a link: one that leaves the installation is not searched at
// all, while one into the installation is.
TEST_F(TModuleTest, AModulesFolderThatLinksOutOfTheInstallationIsNotSearched) {
    test::TempDir outside;
    outside.Write("adventures/f.module", "[НАЗВАНИЕ]\nЧужой\n"_cp);
    dir.Write("Adventures/o.module", "[НАЗВАНИЕ]\nСвой\n"_cp);
    const struct {
        const char* name;
        std::string target;
        Strings idents;
    } cases[] = {
        {"to a folder outside", outside.Path() + "adventures", {}},
        {"to a folder of the installation", dir.Path() + "Adventures", {"o"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // std::filesystem::remove deletes a link itself, not its target, and clears the previous
        // case's link. On the first pass it simply returns false if nothing is there.
        std::filesystem::remove(Cp1251ToUtf8(dir.Path() + "Modules"));
        std::filesystem::create_directory_symlink(Cp1251ToUtf8(c.target),
                                                  Cp1251ToUtf8(dir.Path() + "Modules"));
        // The capture restarts so that each case's log is judged on its own.
        test::CapturedLog::Start();
        TModuleList modules;
        ScanModules(ModulesDir(), modules, nullptr);
        Strings idents;
        for (const auto& module : modules)
            idents.push_back(module->Ident);
        EXPECT_EQ(idents, c.idents);
        // Nothing of what lies outside is looked at, not even to fail reading it.
        EXPECT_EQ(test::CapturedLog::Lines(), Strings{});
    }
}

} // namespace
} // namespace ovr
