/*
 * Tests TRuleBook. It reads a structure file of ITEM, MENU, DOC, FILE and END lines into the flat
 * list Items, with a nesting depth per entry, and logs each rejected line with its number to
 * ovrLog.txt in the application folder. FILE entries are gathered at the front of the list.
 * FillTree feeds the rest to a TBookTreeBuilder, and OpenById hands an entry's file name to a page
 * or document callback. The fixture points the application folder at a temporary directory, so
 * structure files, the log and relative names all resolve there.
 */
#include "TestSupport.h"

#include "core/book/RuleBook.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"
#include "core/text/TextTools.h"

#include <gtest/gtest.h>

namespace ovr {
namespace {

// Records the tree FillTree builds and prints it one node a line, indented by level, the
// selected node marked with '*' and entries without data with '#'.
class RecordingTree : public TBookTreeBuilder {
public:
    struct Node {
        int parent;
        std::string caption;
        const TRuleBookItem* item;
    };
    std::vector<Node> nodes;
    // -2 marks that nothing is selected; ClearNodes sets it back, and "*" is printed only for a
    // real node index.
    int selected = -2;
    // Counts ClearNodes calls, so a test can require that FillTree clears exactly once.
    int clears = 0;
    // AddNode and ClearNodes check this flag, so the builder must be called between BeginUpdate
    // and EndUpdate.
    bool updating = false;

    void BeginUpdate() override { updating = true; }
    void EndUpdate() override { updating = false; }
    void ClearNodes() override {
        EXPECT_TRUE(updating);
        nodes.clear();
        selected = -2;
        ++clears;
    }
    int AddNode(int parent, const std::string& caption, const TRuleBookItem* item) override {
        EXPECT_TRUE(updating);
        // A parent must be kTopLevel or a node added earlier, so children always follow their
        // parents in nodes.
        EXPECT_TRUE(parent == kTopLevel || (parent >= 0 && parent < static_cast<int>(nodes.size())));
        nodes.push_back({parent, caption, item});
        return static_cast<int>(nodes.size()) - 1;
    }
    void SelectNode(int node) override { selected = node; }

    // The level is found by following parent links up to kTopLevel, and each level indents by two
    // spaces.
    std::string Text() const {
        std::string out;
        for (size_t i = 0; i < nodes.size(); ++i) {
            int level = 0;
            for (int p = nodes[i].parent; p != kTopLevel; p = nodes[static_cast<size_t>(p)].parent)
                ++level;
            out += std::string(static_cast<size_t>(level) * 2, ' ') + nodes[i].caption;
            if (!nodes[i].item)
                out += '#';
            if (static_cast<int>(i) == selected)
                out += '*';
            out += '\n';
        }
        return out;
    }
};

class RuleBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppDir(dir.Path());
        ResetLogStarted();
    }

    // Loads a structure file written with the given 1251 text.
    void Load(const std::string& text) {
        // Each Load overwrites the same file, and the tests rely on a later load replacing the
        // book's earlier items.
        const std::string path = dir.Write("RulesBook/RulesBook.info", text);
        book.LoadFromFile(path);
    }
    std::vector<std::string> LogLines() const { return SplitLines(test::ReadAll(dir.Path() + "ovrLog.txt")); }
    std::string Ids() const {
        std::string out;
        for (const auto& item : book.Items)
            out += (out.empty() ? "" : " ") + item->Id;
        return out;
    }
    // Depths are joined without separators, which reads correctly only while every depth has one
    // digit.
    std::string Depths() const {
        std::string out;
        for (const auto& item : book.Items)
            out += std::to_string(item->Depth);
        return out;
    }

    test::TempDir dir;
    TRuleBook book;
};

// Line numbers count "\r\n", "\r" and "\n" alike. A blank line is an invalid item. Keywords match
// in any case but must not run into the id. An id starts with a letter or underscore and may be
// Cyrillic, but "ё" may neither start an id nor belong to one. Ids are case-sensitive and unique
// across kinds. A MENU needs no file name, and one with an unclosed file name is still accepted. A
// rejected MENU opens no level, so its END is later reported as misplaced.
TEST_F(RuleBookTest, MalformedLinesAreLoggedAndSkipped) {
    struct Case {
        const char* name;
        std::string text;
        std::string ids;
        std::vector<std::string> log;
    } cases[] = {
        {"empty file", "", "", {}},
        {"blank line",
         "ITEM a \"A\" \"a.html\"\n\nITEM b \"B\" \"b.html\"",
         "a b",
         {"Invalid item in line 2"}},
        {"unknown keyword", "PAGE a \"A\" \"a.html\"", "", {"Invalid item in line 1"}},
        {"keyword in any case",
         "item a \"A\" \"a\"\nMeNu b \"B\"\neNd\ndoc c \"C\" \"c\"\nFile d \"D\" \"d\"",
         "d a b c",
         {}},
        {"keyword glued to id", "ITEMa \"A\" \"a\"", "", {"Invalid item in line 1"}},
        {"id starting with a digit", "ITEM 1a \"A\" \"a\"", "", {"Invalid id in line 1"}},
        {"missing id", "ITEM \"A\" \"a\"", "", {"Invalid id in line 1"}},
        {"id starting with yo",
         "ITEM " + std::string("ёлка"_cp) + " \"A\" \"a\"",
         "",
         {"Invalid id in line 1"}},
        {"yo inside an id ends it",
         "ITEM " + std::string("ель"_cp) + "ё \"A\" \"a\"",
         "",
         {"Invalid caption in line 1"}},
        {"cyrillic and underscore ids",
         "ITEM " + std::string("Глава_1"_cp) + " \"A\" \"a\"\nITEM _x2 \"B\" \"b\"",
         std::string("Глава_1"_cp) + " _x2",
         {}},
        {"ids differing in case", "ITEM Intro \"A\" \"a\"\nITEM intro \"B\" \"b\"", "Intro intro", {}},
        {"duplicated id of another kind",
         "ITEM a \"A\" \"a\"\nDOC a \"B\" \"b\"\nFILE a \"C\" \"c\"",
         "a",
         {"Duplicated id in line 2", "Duplicated id in line 3"}},
        {"caption without closing quote",
         "ITEM a \"A\" \"a\"\nITEM b \"B",
         "a",
         {"Invalid caption in line 2"}},
        {"no caption", "ITEM a\nDOC b a.doc", "", {"Invalid caption in line 1", "Invalid caption in line 2"}},
        {"no file name",
         "ITEM a \"A\"\nDOC b \"B\" c\nFILE c \"C\" \"unclosed",
         "",
         {"Invalid file name in line 1", "Invalid file name in line 2", "Invalid file name in line 3"}},
        {"menu without file name", "MENU m \"M\"\nMENU n \"N\" \"unclosed\nEND\nEND", "m n", {}},
        {"end at top level",
         "END\nITEM a \"A\" \"a\"\nEND anything here",
         "a",
         {"Misplaced END item in line 1", "Misplaced END item in line 3"}},
        {"rejected menu opens no level",
         "MENU m \"M\"\nMENU 9 \"bad\"\nITEM a \"A\" \"a\"\nEND\nEND",
         "m a",
         {"Invalid id in line 2", "Misplaced END item in line 5"}},
        {"tokens without blanks and trailing text",
         "ITEM a\"A\"\"a.html\" ignored \"x\"\n\t ITEM b  \"B\"   \"b.html\"  \t",
         "a b",
         {}},
        {"every line ending",
         "ITEM a \"A\" \"a\"\r\nbad\rITEM b \"B\" \"b\"\nbad\r\n",
         "a b",
         {"Invalid item in line 2", "Invalid item in line 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log file is deleted before each case so that LogLines holds only that case's
        // reports. Its path is converted because the folder name is kept in 1251.
        std::filesystem::remove(Cp1251ToUtf8(dir.Path() + "ovrLog.txt"));
        Load(c.text);
        EXPECT_EQ(Ids(), c.ids);
        EXPECT_EQ(LogLines(), c.log);
    }
}

TEST_F(RuleBookTest, QuotedStringsKeepTheirText) {
    Load("ITEM a \"Say \\\"hi\\\" to C:\\\\book\" \"dir\\\\page.html\"\n"
         "MENU b \"\" \"\"\n" +
         std::string("DOC c \"Карта мира\" \"Карты\\мир.pdf\""_cp));
    ASSERT_EQ(book.Count(), 3);
    EXPECT_EQ(book.GetItem(0)->Caption, "Say \"hi\" to C:\\\\book");
    EXPECT_EQ(book.GetItem(0)->FileName, "dir\\\\page.html");
    EXPECT_EQ(book.GetItem(1)->Caption, "");
    EXPECT_EQ(book.GetItem(1)->FileName, "");
    EXPECT_EQ(book.GetItem(2)->Kind, TRuleBookItemKind::ikDoc);
    EXPECT_EQ(book.GetItem(2)->Caption, "Карта мира"_cp);
    EXPECT_EQ(book.GetItem(2)->FileName, "Карты\\мир.pdf"_cp);
}

TEST_F(RuleBookTest, FileEntriesMoveToTheFrontInFileOrder) {
    Load("FILE f1 \"F1\" \"f1.pdf\"\n"
         "MENU m \"M\"\n"
         "  ITEM a \"A\" \"a.html\"\n"
         "  FILE f2 \"F2\" \"f2.pdf\"\n"
         "  MENU n \"N\" \"n.html\"\n"
         "    FILE f3 \"F3\" \"f3.pdf\"\n"
         "    ITEM b \"B\" \"b.html\"\n"
         "  END\n"
         "END\n"
         "DOC d \"D\" \"d.doc\"\n");
    // FILE entries move to the front in file order, whatever their nesting, and get depth 0. The
    // other entries keep their order, with depth counting open MENUs: m 0, a 1, n 1, b 2, d 0.
    EXPECT_EQ(Ids(), "f1 f2 f3 m a n b d");
    EXPECT_EQ(Depths(), "00001120");
    // FirstTreeIndex is the number of leading FILE entries, and the tree starts after them.
    EXPECT_EQ(book.FirstTreeIndex(), 3);
    RecordingTree tree;
    book.FillTree(tree, "Book");
    // The root caption gets a node without an item, and that node is selected.
    EXPECT_EQ(tree.Text(), "Book#*\n  M\n    A\n    N\n      B\n  D\n");
}

TEST_F(RuleBookTest, FirstTreeIndexAndLookups) {
    Load("");
    EXPECT_EQ(book.FirstTreeIndex(), 0);
    Load("FILE a \"A\" \"a\"\nFILE b \"B\" \"b\"");
    EXPECT_EQ(book.FirstTreeIndex(), 2);
    EXPECT_EQ(book.Count(), 2);
    Load("ITEM x \"X\" \"x\"\nFILE a \"A\" \"a\"");
    EXPECT_EQ(Ids(), "a x");
    EXPECT_EQ(book.FirstTreeIndex(), 1);
    // After sorting, the lookups index the reordered list. Ids must match exactly, and an empty id
    // finds nothing.
    EXPECT_EQ(book.IndexOfId("x"), 1);
    EXPECT_EQ(book.IndexOfId("X"), -1);
    EXPECT_EQ(book.IndexOfId(""), -1);
    EXPECT_EQ(book.GetItem(-1), nullptr);
    EXPECT_EQ(book.GetItem(2), nullptr);
    EXPECT_EQ(book.GetItem(1)->Id, "x");
}

TEST_F(RuleBookTest, FillTreeNestsByDepth) {
    struct Case {
        const char* name;
        std::string text;
        std::string root;
        std::string tree;
    } cases[] = {
        {"empty book with root", "", "Root", "Root#*\n"},
        {"empty book without root", "", "", ""},
        {"only FILE entries", "FILE a \"A\" \"a\"\nFILE b \"B\" \"b\"", "Root", "Root#*\n"},
        {"flat entries without root", "ITEM a \"A\" \"a\"\nITEM b \"B\" \"b\"", "", "A*\nB\n"},
        {"empty menu is a leaf", "MENU m \"M\"\nEND\nITEM a \"A\" \"a\"", "Root", "Root#*\n  M\n  A\n"},
        {"menu as the last entry", "ITEM a \"A\" \"a\"\nMENU m \"M\"", "Root", "Root#*\n  A\n  M\n"},
        {"two levels closed at once",
         "MENU a \"A\"\nMENU b \"B\"\nITEM c \"C\" \"c\"\nEND\nEND\nITEM d \"D\" \"d\"", "Root",
         "Root#*\n  A\n    B\n      C\n  D\n"},
        {"two levels closed at once without root",
         "MENU a \"A\"\nMENU b \"B\"\nITEM c \"C\" \"c\"\nEND\nEND\nITEM d \"D\" \"d\"", "",
         "A*\n  B\n    C\nD\n"},
        {"one level closed, menus open at the end",
         "MENU a \"A\"\nMENU b \"B\"\nITEM c \"C\" \"c\"\nEND\nITEM d \"D\" \"d\"\nMENU e \"E\"\nITEM f "
         "\"F\" \"f\"",
         "Root", "Root#*\n  A\n    B\n      C\n    D\n    E\n      F\n"},
        {"entries after a menu's children",
         "MENU a \"A\"\nITEM b \"B\" \"b\"\nEND\nMENU c \"C\" \"c.html\"\nITEM d \"D\" \"d\"\nEND", "Root",
         "Root#*\n  A\n    B\n  C\n    D\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text);
        RecordingTree tree;
        // A stale node added before FillTree shows that FillTree clears the builder once before
        // adding.
        tree.nodes.push_back({TBookTreeBuilder::kTopLevel, "stale", nullptr});
        book.FillTree(tree, c.root);
        EXPECT_EQ(tree.clears, 1);
        EXPECT_FALSE(tree.updating);
        // With a root, every entry nests under it and the root is selected. Without one, entries
        // start at the top level and the first is selected. An empty book without a root selects
        // nothing. Menus still open at the end keep their children nested.
        EXPECT_EQ(tree.Text(), c.tree);
        // Each node that has an item must show that item's caption.
        for (const auto& node : tree.nodes) {
            if (node.item) {
                EXPECT_EQ(node.item->Caption, node.caption);
            }
        }
    }
}

// ITEM and MENU entries open through OnOpenPage, and DOC and FILE entries through OnOpenDocument,
// each with the file name as written. A menu without a file name, an empty file name, a wrong-case
// id or an unknown id returns false without any call.
TEST_F(RuleBookTest, OpenByIdCallsTheCallbackOfTheKind) {
    Load("ITEM page \"P\" \"page.html\"\n"
         "MENU menu \"M\" \"menu.html\"\n"
         "MENU bare \"B\"\n"
         "END\n"
         "DOC doc \"D\" \"Docs\\rules.pdf\"\n"
         "FILE file \"F\" \"sheet.pdf\"\n"
         "ITEM empty \"E\" \"\"\n");
    std::string opened;
    book.OnOpenPage = [&](const std::string& name) { opened += "page:" + name; };
    book.OnOpenDocument = [&](const std::string& name) { opened += "doc:" + name; };
    const struct {
        const char* id;
        bool result;
        const char* opened;
    } cases[] = {
        {"page", true, "page:page.html"},
        {"menu", true, "page:menu.html"},
        {"doc", true, "doc:Docs\\rules.pdf"},
        {"file", true, "doc:sheet.pdf"},
        {"bare", false, ""},
        {"empty", false, ""},
        {"PAGE", false, ""},
        {"missing", false, ""},
    };
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(book.OpenById(c.id), c.result) << c.id;
        EXPECT_EQ(opened, c.opened) << c.id;
    }

    // The items move into a book whose callbacks are not set, and opening by id then returns
    // false.
    TRuleBook unassigned;
    unassigned.Items.swap(book.Items);
    EXPECT_FALSE(unassigned.OpenById("page"));
    EXPECT_FALSE(unassigned.OpenById("doc"));
}

TEST_F(RuleBookTest, MissingFileThrowsAndLeavesTheBookEmpty) {
    Load("ITEM a \"A\" \"a\"");
    ASSERT_EQ(book.Count(), 1);
    // The failed load throws and also drops the items read earlier.
    EXPECT_THROW(book.LoadFromFile(dir.Path() + "RulesBook/none.info"), EFileOpenError);
    EXPECT_EQ(book.Count(), 0);
}

TEST_F(RuleBookTest, RelativeNameIsTakenFromTheInstallationFolder) {
    dir.Write("RulesBook/RulesBook.info", "ITEM a \"A\" \"a\"");
    // The name uses backslashes and different letter case, yet it finds RulesBook/RulesBook.info
    // under the application folder.
    book.LoadFromFile("rulesbook\\RULESBOOK.INFO");
    EXPECT_EQ(Ids(), "a");
}

} // namespace
} // namespace ovr
