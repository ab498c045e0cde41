// Item files, the item registry, lookups that re-read the file, and mentions.
#include "ModuleFixtures.h"

#include "core/modules/ItemInfo.h"
#include "core/modules/RoomInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"

#include <filesystem>

namespace ovr {
namespace {

using test::TModuleTest;
using ItemTest = TModuleTest;

// Only the title is trimmed and kept as plain text. The description, origin and purpose are each
// wrapped in a DIV, have their game-text tags converted and have room tags escaped. The image name
// loses its leading blank.
TEST_F(ItemTest, ItemFileSections) {
    RegisterItemFile(dir.Write("Modules/m/key.ITEM", R"([НАЗВАНИЕ]
  <b>Ключ</b> 
[ОПИСАНИЕ]
Старый <hidden>ржавый</hidden> ключ, <go=hall>дверь</go>.
[РИСУНОК]
 key.png
[ПРОИСХОЖДЕНИЕ]
Из подвала.
[НАЗНАЧЕНИЕ]
Открывает башню.
)"_cp));
    // The lookup reads the file, which is what sets Described.
    TItemInfo* key = FindItem("key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Title, "<b>Ключ</b>"_cp); // plain text: not converted
    EXPECT_EQ(key->Name, "key");
    // Dir is the folder holding the file and ends with a separator.
    EXPECT_EQ(key->Dir, dir.Path() + "Modules/m/");
    // Items know the game-text tags but not the room tags.
    EXPECT_EQ(
        key->Description,
        "<DIV>Старый <SPAN style=\"color: red;\">ржавый</SPAN> ключ, &lt;go=hall&gt;дверь&lt;/go&gt;.</DIV>"_cp);
    EXPECT_EQ(key->Image, "key.png");
    EXPECT_EQ(key->Origin, "<DIV>Из подвала.</DIV>"_cp);
    EXPECT_EQ(key->Purpose, "<DIV>Открывает башню.</DIV>"_cp);
    EXPECT_TRUE(key->Described);
    EXPECT_EQ(key->StyleSheet(), "/styles/items.css");
}

// Without a title section, the title is the file name without its extension. The ring keeps index
// 1, after coin, while its identifier changes.
TEST_F(ItemTest, TitleFallsBackToTheFileNameAndIdSectionReplacesTheIdentifier) {
    RegisterItemFile(dir.Write("coin.item", "[ОПИСАНИЕ]\nМонета\n"_cp));
    RegisterItemFile(dir.Write("ring.item", "[ID]\n ring_of_power \n"_cp));
    EXPECT_EQ(FindItem("coin")->Title, "coin");
    // Before the file is read, the identifier comes from the file name.
    EXPECT_EQ(IndexOfItem("ring"), 1);
    ASSERT_NE(FindItem("ring"), nullptr);
    // After its first reading the item answers to the identifier of its ID section.
    EXPECT_EQ(IndexOfItem("ring"), -1);
    EXPECT_EQ(IndexOfItem("ring_of_power"), 1);
}

// Identifiers come from file names and must be well formed. Duplicates each take a slot, lookups
// return the first one, and lookups are case-sensitive. Registering does not read a file.
TEST_F(ItemTest, Registry) {
    EXPECT_EQ(ItemCount(), 0);
    EXPECT_EQ(ItemByIndex(0), nullptr);
    RegisterItemFile(dir.Write("a/key.item", "[НАЗВАНИЕ]\nПервый\n"_cp));
    RegisterItemFile(dir.Write("b/key.item", "[НАЗВАНИЕ]\nВторой\n"_cp));
    RegisterItemFile(dir.Write("b/Lamp.item", ""));
    // These names start with a digit, use Cyrillic letters, or have nothing before the extension.
    // Each one is logged and skipped.
    const std::string bad[] = {dir.Write("b/1key.item", ""), dir.Write("b/ключ.item"_cp, ""),
                               dir.Write("b/.item", "")};
    for (const std::string& path : bad)
        RegisterItemFile(path);

    // Both key files are counted at indexes 0 and 1, and Lamp at 2. None of the bad files is
    // counted.
    EXPECT_EQ(ItemCount(), 3);
    for (const std::string& path : bad)
        EXPECT_TRUE(test::CapturedLog::Contains("Error item id '" + path + "'")) << path;
    EXPECT_EQ(IndexOfItem("key"), 0);
    EXPECT_EQ(IndexOfItem("Lamp"), 2);
    EXPECT_EQ(IndexOfItem("lamp"), -1);
    EXPECT_EQ(ItemByIndex(3), nullptr);
    EXPECT_EQ(ItemByIndex(-1), nullptr);
    EXPECT_EQ(FindItem("key")->Title, "Первый"_cp); // the first of two registrations
    EXPECT_EQ(FindItem("nothing"), nullptr);
    // Only key has been looked up so far, and only looked-up items count as described.
    EXPECT_EQ(DescribedItemCount(), 1);
    FindItem("Lamp");
    EXPECT_EQ(DescribedItemCount(), 2);
    ResetAllItems();
    EXPECT_EQ(DescribedItemCount(), 0);
}

TEST_F(ItemTest, EveryLookupReadsTheFileAgain) {
    const std::string path = dir.Write("key.item", "[НАЗВАНИЕ]\nКлюч\n[РИСУНОК]\nkey.png\n"_cp);
    RegisterItemFile(path);
    EXPECT_EQ(FindItem("key")->Title, "Ключ"_cp);
    dir.Write("key.item", "[НАЗВАНИЕ]\nЗолотой ключ\n"_cp);
    TItemInfo* key = FindItem("key");
    EXPECT_EQ(key->Title, "Золотой ключ"_cp);
    EXPECT_EQ(key->Image, "key.png"); // a section the file no longer has keeps its value
}

// Backdating gives the later rewrite a different time from this write, so the lookup can tell that
// the file changed.
TEST_F(ItemTest, AnUnchangedFileIsNotReadAgain) {
    const std::string path = dir.Write("key.item", "[НАЗВАНИЕ]\nКлюч\n[ID]\nold_key\n"_cp);
    RegisterItemFile(path);
    test::Backdate(path);
    TItemInfo* key = FindItem("key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(IndexOfItem("old_key"), 0);
    key->Title = "в памяти"_cp; // stands until the file is read again
    EXPECT_EQ(FindItem("old_key")->Title, "в памяти"_cp);

    dir.Write("key.item", "[НАЗВАНИЕ]\nНовый ключ\n[ID]\nnew_key\n"_cp);
    // The old identifier still finds the item. That lookup reads the changed file, which then
    // replaces the identifier.
    EXPECT_EQ(FindItem("old_key")->Title, "Новый ключ"_cp);
    EXPECT_EQ(IndexOfItem("old_key"), -1);
    EXPECT_EQ(IndexOfItem("new_key"), 0);
    ResetAllItems(); // a reset game reads every item afresh
    // Clearing the title in memory shows that the next lookup really reads the file again.
    key->Title.clear();
    EXPECT_EQ(FindItem("new_key")->Title, "Новый ключ"_cp);
}

// A described item keeps everything it had when its file disappears. An item that was never read
// stays empty and undescribed.
TEST_F(ItemTest, AFileThatCannotBeReadLeavesTheItemAsItWas) {
    const std::string keyPath = dir.Write("key.item", "[НАЗВАНИЕ]\nКлюч\n[ОПИСАНИЕ]\nТекст\n"_cp);
    const std::string coinPath = dir.Write("coin.item", "[НАЗВАНИЕ]\nМонета\n"_cp);
    RegisterItemFile(keyPath);
    RegisterItemFile(coinPath);
    ASSERT_NE(FindItem("key"), nullptr);
    // The paths are held in CP1251 and converted to UTF-8 for the filesystem.
    std::filesystem::remove(Cp1251ToUtf8(keyPath));
    std::filesystem::remove(Cp1251ToUtf8(coinPath));

    TItemInfo* key = FindItem("key");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->Described);
    EXPECT_EQ(key->Title, "Ключ"_cp);
    EXPECT_EQ(key->Description, "<DIV>Текст</DIV>"_cp);

    TItemInfo* coin = FindItem("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(coin->Described);
    EXPECT_EQ(coin->Title, "");
    // Called directly, LoadFromFile throws, whereas FindItem absorbed the same failure. The failed
    // load sets no Dir.
    EXPECT_THROW(coin->LoadFromFile(coinPath), EFileOpenError);
    EXPECT_EQ(coin->Dir, "");

    // A room naming the unreadable items goes on converting its text.
    TModuleInfo module;
    TRoomInfo room(&module, true);
    // The unreadable undescribed coin becomes an italic placeholder without a link. The described
    // key still links under its stored title.
    EXPECT_EQ(room.ConvertText("<ITEM=coin>, <ITEM=key>."),
              "<DIV><i>Нет описания</i>, <a class=\"itemlink\" href=\"item:key\">Ключ</a>.</DIV>"_cp);
}

// A mention that repeats a module and room pair, or lacks either one, is dropped. The rest keep
// their order and are numbered from 1. ResetItem clears the mentions as well as Described.
TEST_F(ItemTest, MentionsAreRecordedOncePerPlace) {
    TModuleInfo tower, cave;
    tower.Name = "Башня"_cp;
    cave.Name = "Пещера"_cp;
    TRoomInfo hall(&tower, true), gate(&tower, false), pit(&cave, true);
    hall.Name = "Зал"_cp;
    gate.Name = "Сектор 1"_cp;
    pit.Name = "Яма"_cp;

    // The item is built directly and never registered, so no file is involved.
    TItemInfo item("key");
    item.AddMention(&tower, &hall);
    item.AddMention(&tower, &gate);
    item.AddMention(&tower, &hall);
    item.AddMention(nullptr, &pit);
    item.AddMention(&cave, nullptr);
    item.AddMention(&cave, &pit);
    ASSERT_EQ(item.Mentions.size(), 3u);
    EXPECT_EQ(item.MentionsHtml(), "<b>1) Локация:</b> Башня, <b>комната (сектор):</b> Зал<br>"
                                   "<b>2) Локация:</b> Башня, <b>комната (сектор):</b> Сектор 1<br>"
                                   "<b>3) Локация:</b> Пещера, <b>комната (сектор):</b> Яма<br>"_cp);

    item.Described = true;
    item.ResetItem();
    EXPECT_FALSE(item.Described);
    EXPECT_EQ(item.MentionsHtml(), "");
    item.AddMention(&tower, &hall); // recorded again after the reset
    EXPECT_EQ(item.Mentions.size(), 1u);
}

// An image alone gets its own section. With a description, the image floats left inside it. A
// missing title falls back to the file name, and only sections that are present appear.
TEST_F(ItemTest, ItemPage) {
    struct Case {
        const char* file;
        std::string body; // "@" stands for the base folder
    } cases[] = {
        {"[НАЗВАНИЕ]\nЛампа\n[РИСУНОК]\nlamp.png\n",
         "<div class=\"hdr1\">Лампа</div><div class=\"hdr2\">Изображение</div><div class=\"main\" "
         "align=\"center\"><img src=\"@lamp.png\"></div>"},
        {"[НАЗВАНИЕ]\nЛампа\n[РИСУНОК]\nlamp.png\n[ОПИСАНИЕ]\nD\n[ПРОИСХОЖДЕНИЕ]\nO\n[НАЗНАЧЕНИЕ]\nP\n",
         "<div class=\"hdr1\">Лампа</div><div class=\"hdr2\">Описание</div><div class=\"main\">"
         "<img align=\"left\" src=\"@lamp.png\" style=\"margin-right: 4px; float: left;\"><DIV>D</DIV></div>"
         "<div class=\"hdr2\">Откуда может быть получен</div><div class=\"main\"><DIV>O</DIV></div>"
         "<div class=\"hdr2\">Где используется</div><div class=\"main\"><DIV>P</DIV></div>"},
        {"[ОПИСАНИЕ]\nD\n", "<div class=\"hdr1\">lamp</div><div class=\"hdr2\">Описание</div><div "
                            "class=\"main\"><DIV>D</DIV></div>"},
    };
    for (Case& c : cases) {
        // Clearing the registry each time keeps the lamp at index 0 and makes it read the new
        // file.
        ClearItemRegistry();
        RegisterItemFile(dir.Write("lamp.item", Utf8ToCp1251(c.file)));
        TItemInfo* lamp = FindItem("lamp");
        // Expected bodies are written in UTF-8 for readability, converted to CP1251 to match, and
        // "@" becomes the lamp's folder as passed to MakeBody.
        c.body = Utf8ToCp1251(c.body);
        if (const size_t at = c.body.find('@'); at != std::string::npos)
            c.body.replace(at, 1, lamp->Dir);
        EXPECT_EQ(lamp->MakeBody(lamp->Dir), c.body) << c.file;
    }

    TModuleInfo module;
    module.Name = "M";
    TRoomInfo room(&module, true);
    room.Name = "R";
    // This is the lamp of the last case, still registered.
    TItemInfo* lamp = ItemByIndex(0);
    lamp->AddMention(&module, &room);
    EXPECT_TRUE(lamp->MakeHtml(lamp->Dir).ends_with(
        "<div class=\"hdr2\">Упоминался в следующих местах</div><div class=\"main\">"
        "<b>1) Локация:</b> M, <b>комната (сектор):</b> R<br></div></body></html>"_cp));
}

} // namespace
} // namespace ovr
