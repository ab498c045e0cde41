// Rooms and sectors: the location file, names, go targets, the game-text tags and the room order.
#include "ModuleFixtures.h"

#include "core/modules/ModuleTools.h"
#include "core/modules/RoomInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"

#include <algorithm>

namespace ovr {
namespace {

using test::TModuleTest;
using Strings = std::vector<std::string>;

// Each case gives a target, whether NormalizeGoTarget accepts it, and the string left in place
// afterwards. Blanks around the dots are trimmed, empty parts and line breaks collapse into one
// dot ("a..b" and "a\nb" both give "a.b"), and "#end" passes only as the last part. Cyrillic
// letters, "#1" and quotes are rejected, and those targets come back empty; " . " has no part at
// all and stays unchanged.
TEST(GoTarget, Normalisation) {
    struct Case {
        const char* target;
        bool valid;
        const char* normalized;
    } cases[] = {
        {"cellar", true, "cellar"},
        {" tower . hall ", true, "tower.hall"},
        {"tower.hall.#end", true, "tower.hall.#end"},
        {"#end", true, "#end"},
        {"hall.#end ", true, "hall.#end "}, // an exempt last part stays as split
        {"a.b.c.d", true, "a.b.c.d"},
        {"a..b", true, "a.b"},
        {"a\nb", true, "a.b"},
        {"зал", false, ""},
        {"hall.зал", false, ""},
        {"#1", false, ""},
        {"#end.hall", false, ""},
        {"'a.b'", false, ""},
        {"", false, ""},
        {" . ", false, " . "}, // no part at all: left as it was
    };
    for (const Case& c : cases) {
        // The input and the expected result both pass through Utf8ToCp1251, so the Cyrillic cases
        // are tested in the 1251 bytes that the room code works on.
        std::string target = Utf8ToCp1251(c.target);
        EXPECT_EQ(NormalizeGoTarget(target), c.valid) << c.target;
        EXPECT_EQ(target, Utf8ToCp1251(c.normalized)) << c.target;
    }
}

// Rooms built here belong to a module named "M" with ident "m", and any reports they make collect
// in module.Messages.
class RoomTest : public TModuleTest {
protected:
    void SetUp() override {
        TModuleTest::SetUp();
        module.Name = "M";
        module.Ident = "m";
        module.Loaded = true; // rooms converted on the main thread belong to a loaded module
    }
    // Writes the text into the temporary folder and loads it into a room bound to the fixture's
    // module. The file name without its extension becomes Ident ("hall.room" gives "hall"), and
    // isRoom false makes the location a sector.
    std::unique_ptr<TRoomInfo> ReadRoom(const std::string& fileName, const std::string& text,
                                        bool isRoom = true) {
        const std::string path = dir.Write(fileName, text);
        auto room = std::make_unique<TRoomInfo>(&module, isRoom);
        room->LoadFromFile(path);
        return room;
    }
    // A room to convert markup with, outside any file.
    std::unique_ptr<TRoomInfo> BareRoom() {
        auto room = std::make_unique<TRoomInfo>(&module, true);
        // Reports from this room quote the name "R" ("Wrong link in room: 'R'"), and image sources
        // get "/d/" put in front of them.
        room->Name = "R";
        room->Dir = "/d/";
        return room;
    }

    TModuleInfo module;
};

// The file tests every tag. A ВАРИАНТ before any ТЕКСТ is reported as "Variant for empty text
// part" and dropped, and a НЕТВАРИАНТОВ there does not flag the first block. A ВАРИАНТ with a
// Cyrillic target is reported and dropped, while one with no target is kept with an empty link. A
// ТЕКСТ with an invalid name is reported and adds no block. A second "trap" block is kept as a
// separate block.
TEST_F(RoomTest, LocationFile) {
    auto room = ReadRoom("hall.room", R"([НАЗВАНИЕ]
Зал с колоннами
[ВАРИАНТ = cellar]
Рано
[НЕТВАРИАНТОВ]
[ТЕКСТ]
Вы входите в зал.
[ВАРИАНТ = cellar]
Спуститься
[ВАРИАНТ = tower . hall . #end]
Уйти
[ВАРИАНТ = зал]
Плохой
[ВАРИАНТ]
Без цели
[ТЕКСТ = trap]
Ловушка.
[НЕТВАРИАНТОВ]
[ТЕКСТ = плохое имя]
Пропадёт
[ТЕКСТ = trap]
Вторая ловушка
[СКРЫТЬ]
да
)"_cp);
    // Title holds the converted markup wrapped in a DIV, while Name keeps the plain text.
    EXPECT_EQ(room->Title, "<DIV>Зал с колоннами</DIV>"_cp);
    EXPECT_EQ(room->Name, "Зал с колоннами"_cp);
    EXPECT_EQ(room->Ident, "hall");
    EXPECT_TRUE(room->Hidden);
    EXPECT_TRUE(room->IsRoom);
    ASSERT_EQ(room->TextBlockCount(), 3);

    // The unnamed first block is the entering text. Its variant texts are converted markup, and
    // their links are normalised: "tower . hall . #end" becomes "tower.hall.#end".
    const TRoomTextBlock* entering = room->GetTextBlock(0);
    EXPECT_EQ(entering->Name, "");
    EXPECT_EQ(entering->Text, "Вы входите в зал."_cp);
    EXPECT_EQ(entering->Room, room.get());
    EXPECT_FALSE(entering->Flags.NoVariants);
    ASSERT_EQ(entering->Variants.size(), 3u);
    EXPECT_EQ(entering->Variants[0]->Text, "<DIV>Спуститься</DIV>"_cp);
    EXPECT_EQ(entering->Variants[0]->Link, "cellar");
    EXPECT_EQ(entering->Variants[1]->Link, "tower.hall.#end");
    EXPECT_EQ(entering->Variants[2]->Link, "");

    // FindTextBlock matches names case-sensitively and returns the first block of that name, so
    // the second "trap" can be reached only by index. An index below zero or past the end gives
    // nullptr.
    EXPECT_EQ(room->GetTextBlock(1)->Name, "trap");
    EXPECT_TRUE(room->GetTextBlock(1)->Flags.NoVariants);
    EXPECT_EQ(room->GetTextBlock(2)->Text, "Вторая ловушка"_cp);
    EXPECT_EQ(room->FindTextBlock("trap"), room->GetTextBlock(1));
    EXPECT_EQ(room->FindTextBlock(""), room->GetTextBlock(0));
    EXPECT_EQ(room->FindTextBlock("TRAP"), nullptr);
    EXPECT_EQ(room->LastTextBlock(), room->GetTextBlock(2));
    EXPECT_EQ(room->GetTextBlock(3), nullptr);
    EXPECT_EQ(room->GetTextBlock(-1), nullptr);

    // Reports name the file while it is read.
    EXPECT_EQ(module.Messages, (Strings{"Variant for empty text part in room: 'hall'",
                                        "Error [ВАРИАНТ] syntax in room: 'hall'"_cp,
                                        "Error [ТЕКСТ] syntax in room: 'hall'"_cp}));
}

// Without a title, a numbered file is named "Комната N" or "Сектор N", depending on isRoom. A
// title gets the same prefix only when its text, with tags stripped ("<b>5</b>" gives 5), is a
// plain decimal in int range. So "-3" and "2147483647" get it, while "012", "+3", "-0" and
// "2147483648" stay as written.
TEST_F(RoomTest, NamesOfNumberedLocations) {
    struct Case {
        const char* file;
        const char* title; // НАЗВАНИЕ body, or nullptr for none
        bool isRoom;
        const char* name;
    } cases[] = {
        {"12.room", nullptr, true, "Комната 12"},
        {"7.sector", nullptr, false, "Сектор 7"},
        {"r1.room", "012", true, "012"},
        {"r2.room", "-3", true, "Комната -3"},
        {"r3.room", "+3", true, "+3"},
        {"r4.sector", "<b>5</b>", false, "Сектор 5"},
        {"r5.room", "2147483647", true, "Комната 2147483647"},
        {"r6.room", "2147483648", true, "2147483648"},
        {"r7.room", "-0", true, "-0"},
        {"r8.room", "Зал 3", true, "Зал 3"},
    };
    for (const Case& c : cases) {
        // A file without a title holds only a ТЕКСТ block, so its name must come from the file
        // name.
        const std::string text = c.title ? "[НАЗВАНИЕ]\n"_cp + Utf8ToCp1251(c.title) + "\n" : "[ТЕКСТ]\nx\n";
        auto room = ReadRoom(c.file, text, c.isRoom);
        EXPECT_EQ(room->Name, Utf8ToCp1251(c.name)) << c.file;
        // The title is rebuilt from the final name, so the "<b>" of "<b>5</b>" does not survive
        // into it.
        EXPECT_EQ(room->Title, "<DIV>" + room->Name + "</DIV>") << c.file;
    }
    // The numbered files are not identifiers; the others are.
    EXPECT_EQ(module.Messages, (Strings{"Invalid room ident (file name): '" + dir.Path() + "12.room'",
                                        "Invalid room ident (file name): '" + dir.Path() + "7.sector'"}));
}

// Each markup string is converted alone. The cases show the following: image paths get Dir in
// front, and inner blanks stay. "hidden" becomes a red span. Unknown or unclosed tags are escaped.
// "note" disappears, but its name is still checked. "inc" stays as "<INC=...>". "if" becomes bold
// green. "go" targets are normalised, and a rejected one leaves an empty href plus a report. Only
// ITEM accepts any letter case. An unknown or empty item shows "Нет описания". "<b>" passes
// through while "<BR>" is escaped.
TEST_F(RoomTest, GameTextTags) {
    struct Case {
        const char* markup;
        const char* html;
        const char* report; // "" for none
    } cases[] = {
        {"<img=pic.png>x", "<DIV><IMG style=\"float: right;\" SRC=\"/d/pic.png\">x</DIV>", ""},
        {"<img= sub/p.png >", "<DIV><IMG style=\"float: right;\" SRC=\"/d/ sub/p.png \"></DIV>", ""},
        {"<hidden>a</hidden>", "<DIV><SPAN style=\"color: red;\">a</SPAN></DIV>", ""},
        {"<hidden=trap>a</hidden>", "<DIV><SPAN style=\"color: red;\">a</SPAN></DIV>", ""},
        {"<hiddenx>", "<DIV>&lt;hiddenx&gt;</DIV>", ""},
        {"<hidden=open", "<DIV>&lt;hidden=open</DIV>", ""},
        {"<note=n1>a", "<DIV>a</DIV>", ""},
        {"<note=зал>a", "<DIV>a</DIV>", "Wrong note link in room: 'R'"},
        {"<inc=part> x", "<DIV><INC=part> x</DIV>", ""},
        {"<inc= part>", "<DIV><INC= part></DIV>", "Wrong include link in room: 'R'"},
        {"<if>c</if>", "<DIV><SPAN style=\"font-weight: bold; color: green;\">c</SPAN></DIV>", ""},
        {"<go=a.b>x</go>", "<DIV><A class=\"golink\" HREF=\"go:a.b\">x</A></DIV>", ""},
        {"<go= hall >x</go>", "<DIV><A class=\"golink\" HREF=\"go:hall\">x</A></DIV>", ""},
        {"<go=#gameover>x</go>", "<DIV><A class=\"golink\" HREF=\"go:#gameover\">x</A></DIV>", ""},
        {"<go=зал>x</go>", "<DIV><A class=\"golink\" HREF=\"go:\">x</A></DIV>", "Wrong link in room: 'R'"},
        {"<go=>x", "<DIV><A class=\"golink\" HREF=\"go:\">x</DIV>", "Wrong link in room: 'R'"},
        {"text <go=hall", "<DIV>text &lt;go=hall</DIV>", ""},
        {"<Go=hall>", "<DIV>&lt;Go=hall&gt;</DIV>", ""},
        {"<ITEM=nothing>", "<DIV><i>Нет описания</i></DIV>", ""},
        {"<item=>", "<DIV><i>Нет описания</i></DIV>", ""},
        {"<b>ok</b> <BR>", "<DIV><b>ok</b> &lt;BR&gt;</DIV>", ""},
    };
    for (const Case& c : cases) {
        auto room = BareRoom();
        // Messages are cleared so that each case's reports are compared on their own.
        module.Messages.clear();
        EXPECT_EQ(room->ConvertText(Utf8ToCp1251(c.markup)), Utf8ToCp1251(c.html)) << c.markup;
        EXPECT_EQ(module.Messages, *c.report ? Strings{c.report} : Strings{}) << c.markup;
    }
}

// ConvertText alone records nothing in the block. RenderBlockText collects the names from "note"
// and "hidden=" tags into the block's References, trimmed, sorted and without duplicates: "b",
// "a", "a", " c " gives a, b, c. Afterwards it sets CurrentBlock back to nullptr.
TEST_F(RoomTest, RenderingNotesTheReferencesOfItsPart) {
    auto room = BareRoom();
    room->AddTextBlock("", "a");
    TRoomTextBlock* part = room->GetTextBlock(0);
    const std::string text = "<note=b><hidden=a>x</hidden><note=a><hidden>y</hidden><hidden= c >";
    room->ConvertText(text);
    EXPECT_TRUE(part->References.empty()); // converted outside RenderBlockText
    room->RenderBlockText(part, text);
    EXPECT_EQ(part->References, (Strings{"a", "b", "c"}));
    EXPECT_EQ(room->CurrentBlock, nullptr);

    // A table that cannot be read is left out of a shown part and logged; converted anywhere else
    // it fails the conversion.
    EXPECT_EQ(room->RenderBlockText(part, "<note=z><table=missing.tbl>x"), "<DIV>x</DIV>");
    EXPECT_EQ(room->CurrentBlock, nullptr);
    EXPECT_EQ(part->References, (Strings{"a", "b", "c", "z"}));
    EXPECT_TRUE(
        test::CapturedLog::Lines().back().starts_with("Can't insert table '" + room->Dir + "missing.tbl': "))
        << test::CapturedLog::Lines().back();
    EXPECT_THROW(room->ConvertText("<table=missing.tbl>"), EFileOpenError);
}

// The item file's title has blanks around it, and the link text comes out trimmed. "<ITEM= key>"
// with a leading blank finds no item.
TEST_F(RoomTest, ItemTagsLinkDescribeAndMentionOnce) {
    RegisterItemFile(dir.Write("key.item", "[НАЗВАНИЕ]\n Ключ от башни \n"_cp));
    auto room = BareRoom();
    room->Ident = "r";
    const std::string link = "<DIV><a class=\"itemlink\" href=\"item:key\">Ключ от башни</a></DIV>"_cp;
    for (const char* markup : {"<ITEM=key>", "<item=key>", "<Item=key>"})
        EXPECT_EQ(room->ConvertText(markup), link) << markup;
    EXPECT_EQ(room->ConvertText("<ITEM= key>"), "<DIV><i>Нет описания</i></DIV>"_cp);

    // Three conversions in the same room leave one mention, holding this module and this room, and
    // they mark the item Described without any report.
    TItemInfo* key = ItemByIndex(0);
    EXPECT_TRUE(key->Described);
    ASSERT_EQ(key->Mentions.size(), 1u);
    EXPECT_EQ(key->Mentions[0].Module, &module);
    EXPECT_EQ(key->Mentions[0].Room, room.get());
    EXPECT_TRUE(module.Messages.empty());
}

// Item tags met while the room is read (its variants, its title) show the item's title and leave
// the item as it is: it comes up when play shows the choice that names it.
TEST_F(RoomTest, VariantItemTagsAreConvertedWhileReading) {
    RegisterItemFile(dir.Write("key.item", "[НАЗВАНИЕ]\nКлюч\n"_cp));
    RegisterItemFile(dir.Write("coin.item", "[НАЗВАНИЕ]\nМонета\n"_cp));
    auto room = ReadRoom("gate.room", "[НАЗВАНИЕ]\nВорота <ITEM=coin>\n[ТЕКСТ]\nВорота\n"
                                      "[ВАРИАНТ = hall]\nВзять <ITEM=key>, <ITEM=nothing> и <ITEM=key>\n"_cp);
    const TRoomVariantBlock& variant = *room->GetTextBlock(0)->Variants[0];
    EXPECT_EQ(variant.Text,
              "<DIV>Взять <a class=\"itemlink\" href=\"item:key\">Ключ</a>, <i>Нет описания</i> и "
              "<a class=\"itemlink\" href=\"item:key\">Ключ</a></DIV>"_cp);
    // ItemIds keeps each known item once: "key" appears twice and "nothing" is unknown. It takes
    // nothing from the title, so coin is absent.
    EXPECT_EQ(variant.ItemIds, Strings{"key"});
    EXPECT_EQ(DescribedItemCount(), 0);
    EXPECT_TRUE(ItemByIndex(0)->Mentions.empty());
    EXPECT_TRUE(ItemByIndex(1)->Mentions.empty());

    // Only the variant's ItemIds are mentioned, so the coin from the title stays undescribed.
    MentionVariantItems(variant, &module, room.get());
    EXPECT_TRUE(ItemByIndex(0)->Described);
    ASSERT_EQ(ItemByIndex(0)->Mentions.size(), 1u);
    EXPECT_EQ(ItemByIndex(0)->Mentions[0].Room, room.get());
    EXPECT_FALSE(ItemByIndex(1)->Described);
}

// Each of the 1000 files holds one line and then includes the next file. The last file names
// inc1001.txt, which is never written.
TEST_F(RoomTest, DeepIncludeChainStillLoads) {
    constexpr int kLevels = 1000;
    for (int level = 1; level <= kLevels; ++level)
        dir.Write("inc" + std::to_string(level) + ".txt", "level " + std::to_string(level) +
                                                              "\n[ФАЙЛ = inc"_cp + std::to_string(level + 1) +
                                                              ".txt]\n");
    auto room = ReadRoom("deep.room", "[ТЕКСТ]\n[ФАЙЛ = inc1.txt]\n[ВАРИАНТ = deep]\nНазад\n"_cp);
    ASSERT_EQ(room->TextBlockCount(), 1);
    // The included lines are inlined in chain order, and the ВАРИАНТ after the ФАЙЛ tag still
    // attaches to the same block.
    EXPECT_TRUE(room->GetTextBlock(0)->Text.starts_with("level 1\nlevel 2\n"));
    EXPECT_EQ(room->GetTextBlock(0)->Variants.size(), 1u);
}

// The sorted result puts the sector before the rooms, then Latin names, then the "Комната" names
// by number, and lowercase Cyrillic last.
TEST_F(RoomTest, LocationOrder) {
    struct Loc {
        const char* name;
        bool isRoom;
    };
    const Loc given[] = {{"Комната 10", true}, {"алтарь", true}, {"Комната 2", true}, {"Сектор 3", false},
                         {"zeta", true},       {"Alpha", true},  {"Комната 02", true}};
    std::vector<std::unique_ptr<TRoomInfo>> rooms;
    for (const Loc& loc : given) {
        rooms.push_back(std::make_unique<TRoomInfo>(&module, loc.isRoom));
        rooms.back()->Name = Utf8ToCp1251(loc.name);
    }
    std::vector<TRoomInfo*> order;
    for (const auto& room : rooms)
        order.push_back(room.get());
    std::sort(order.begin(), order.end(),
              [](const TRoomInfo* a, const TRoomInfo* b) { return CompareLocations(a, b) < 0; });
    Strings names;
    for (const TRoomInfo* room : order)
        names.push_back(Cp1251ToUtf8(room->Name));
    // "Комната 2" and "Комната 02" denote the same number and compare equal: either order.
    const auto two = std::find(names.begin(), names.end(), "Комната 02");
    ASSERT_NE(two, names.end());
    names.erase(two);
    // "Комната 10" follows "Комната 2" because the numbers compare by value and not digit by
    // digit.
    EXPECT_EQ(names, (Strings{"Сектор 3", "Alpha", "zeta", "Комната 2", "Комната 10", "алтарь"}));

    // Numbers compare by value, with leading zeros ignored and no limit from integer width. Latin
    // letters compare without case, but "Зал" stays below "зал". When the texts before the numbers
    // differ, even only in case, whole names compare as text, so "room 2" follows "Room 10"
    // because '2' follows '1'.
    struct Pair {
        const char* a;
        const char* b;
        int sign;
    } pairs[] = {
        {"Room 2", "Room 10", -1},
        {"Room 10", "Room 2", 1},
        {"room 2", "Room 10", 1}, // prefixes differ in case
        {"ABC", "abc", 0},
        {"a1", "a01", 0},
        {"x99999999999999999999", "x100000000000000000000", -1},
        {"Зал", "зал", -1},
        {"", "a", -1},
    };
    for (const Pair& p : pairs) {
        TRoomInfo a(&module, true), b(&module, true);
        a.Name = Utf8ToCp1251(p.a);
        b.Name = Utf8ToCp1251(p.b);
        const int result = CompareLocations(&a, &b);
        // CompareLocations may return any magnitude, so only the sign is checked.
        EXPECT_EQ((result > 0) - (result < 0), p.sign) << p.a << " / " << p.b;
    }
}

TEST_F(RoomTest, PreviewPage) {
    auto room = ReadRoom("hall.room", R"([НАЗВАНИЕ]
Зал
[ТЕКСТ]
Вход <inc=more> <go=cellar>вниз</go>
[ВАРИАНТ = cellar]
Вниз
[ВАРИАНТ = #end]
Уйти
[ТЕКСТ = more]
<note=more>Ещё
)"_cp);
    // The stylesheet link is built from the temporary folder's path.
    const std::string head = "<html><head><title></title><link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"" +
                             dir.Path() + "/styles/gametext.css\"></head><body>";
    // The page shows the title in h1, then the entering text, then the variants as list items,
    // including the "#end" one. Each further block follows an hr, with its note removed.
    EXPECT_EQ(
        MakeRoomPageHtml(*room),
        head +
            "<h1><DIV>Зал</DIV></h1><DIV>Вход <INC=more> <A class=\"golink\" "
            "HREF=\"go:cellar\">вниз</A></DIV>"
            "<ul><li><DIV>Вниз</DIV></li><li><DIV>Уйти</DIV></li></ul><hr><DIV>Ещё</DIV></body></html>"_cp);
    // Building the page renders the blocks, so the "more" block has now recorded its note.
    EXPECT_EQ(room->GetTextBlock(1)->References, Strings{"more"});
}

} // namespace
} // namespace ovr
