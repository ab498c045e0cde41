/*
 * Tests the HTML pages made for rule book entries and how a file shown in the viewer is matched
 * back to the book's tree. Before each test the application folder is set to a fresh temporary
 * folder, so expected links and style sheet paths are built from install.Path().
 */
#include "core/book/BookPages.h"
#include "TestSupport.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"

#include <gtest/gtest.h>

namespace ovr {
namespace {

// Fills only the four fields these pages and matches read.
TRuleBookItem Entry(TRuleBookItemKind kind, const char* id, const char* caption, const char* file) {
    TRuleBookItem item;
    item.Kind = kind;
    item.Id = id;
    item.Caption = caption;
    item.FileName = file;
    return item;
}

class BookPages : public ::testing::Test {
protected:
    // Must run before any page is built: page heads and book links are made from the application
    // folder.
    void SetUp() override { SetAppDir(install.Path()); }
    test::TempDir install;
};

TEST_F(BookPages, DocumentEntryGetsOneOpeningLine) {
    const TRuleBookItem doc = Entry(TRuleBookItemKind::ikDoc, "sheet", "Лист персонажа"_cp, "sheet.pdf");
    // A lone document's link is "doc:" and the file name as stored, without the Documents folder
    // that menu links add.
    EXPECT_EQ(MakeBookDocumentPage(doc),
              "<html><head><title></title><link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"" +
                  install.Path() + "/styles/gametext.css\"></head><body>" +
                  "Открыть документ: <a href=\"doc:sheet.pdf\">Лист персонажа</a></body></html>"_cp);
}

TEST_F(BookPages, MenuPageListsItsChildrenFromTheirFolders) {
    const TRuleBookItem menu = Entry(TRuleBookItemKind::ikMenu, "magic", "Магия"_cp, "");
    const TRuleBookItem page = Entry(TRuleBookItemKind::ikItem, "schools", "Школы"_cp, "magic/schools.html");
    const TRuleBookItem doc = Entry(TRuleBookItemKind::ikDoc, "table", "Таблица"_cp, "table.xls");
    const TRuleBookItem submenu = Entry(TRuleBookItemKind::ikMenu, "more", "Ещё"_cp, "");
    const std::string book = install.Path() + "RulesBook/";
    const std::string docs = install.Path() + "Documents/";
    // Children appear in the order given, each indented 24px. A page links under RulesBook/. A
    // document gets "doc:" plus the Documents folder. A submenu, whose file name is empty, links
    // to the RulesBook folder itself.
    EXPECT_EQ(MakeBookMenuPage(menu, {&page, &doc, &submenu}),
              "<html><head><title></title><link REL=\"stylesheet\" TYPE=\"text/css\" HREF=\"" +
                  install.Path() + "/styles/gametext.css\"></head><body><h1>" + "Магия"_cp + "</h1>" +
                  "<p style=\"padding-left: 24px;\"><a href=\"" + book + "magic/schools.html\">" +
                  "Школы"_cp + "</a></p>" +
                  "<p style=\"padding-left: 24px;\">Открыть документ: <a href=\"doc:"_cp + docs +
                  "table.xls\">" + "Таблица"_cp + "</a></p>" + "<p style=\"padding-left: 24px;\"><a href=\"" +
                  book + "\">" + "Ещё"_cp + "</a></p></body></html>");
    // With no children, the page is just the shared head and the heading.
    EXPECT_EQ(MakeBookMenuPage(menu, {}), BookPageHead() + "<h1>" + "Магия"_cp + "</h1></body></html>");
}

// Letter case is ignored, Cyrillic included, and a backslash equals a slash. A full path under
// RulesBook/ equals its relative name. Another extension, a subfolder, or the installation root
// instead of RulesBook/ makes a different file.
TEST_F(BookPages, SameBookFileIgnoresCaseSeparatorsAndTheFolder) {
    const std::string book = install.Path() + "RulesBook/";
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"magic.html", "MAGIC.HTML", true},
        {"Магия.html"_cp, "МАГИЯ.HTML"_cp, true},
        {"sub\\page.html", "sub/page.html", true},
        {book + "sub/page.html", "sub\\Page.html", true},
        {"magic.html", "magic.htm", false},
        {"magic.html", "sub/magic.html", false},
        {install.Path() + "magic.html", "magic.html", false},
    };
    // Each pair is checked both ways, so the comparison must be symmetric.
    for (const Case& c : cases) {
        EXPECT_EQ(SameBookFile(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameBookFile(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

TEST_F(BookPages, TreeFollowsTheShownFile) {
    const std::string book = install.Path() + "RulesBook/";
    const TRuleBookItem menu = Entry(TRuleBookItemKind::ikMenu, "rules", "Правила"_cp, "");
    const TRuleBookItem first = Entry(TRuleBookItemKind::ikItem, "a", "A", "a.html");
    const TRuleBookItem doc = Entry(TRuleBookItemKind::ikDoc, "d", "D", "b.html");
    const TRuleBookItem second = Entry(TRuleBookItemKind::ikItem, "b", "B", "B.html");
    const TRuleBookItem again = Entry(TRuleBookItemKind::ikItem, "a2", "A2", "a.html");
    // Tree order decides ties: "a.html" is held by first and again, and first wins. "b.html"
    // matches the doc entry before second's "B.html", since kinds are not filtered.
    const std::vector<const TRuleBookItem*> tree = {&menu, &first, &doc, &second, &again};
    struct Case {
        std::string shown;
        TBookFollowKind kind;
        const TRuleBookItem* item;
    } cases[] = {
        {book + "rbBlank.html", TBookFollowKind::Nothing, nullptr},
        {book + "RBBLANK.HTML#top", TBookFollowKind::Nothing, nullptr},
        {"", TBookFollowKind::Nothing, nullptr},
        {"source:<html>", TBookFollowKind::Nothing, nullptr},
        {book + "a.html", TBookFollowKind::SelectItem, &first},
        {book + "b.html", TBookFollowKind::SelectItem, &doc},
        {book + "A.HTML#rolls", TBookFollowKind::SelectItem, &first},
        {book + "other.html", TBookFollowKind::ClearTree, nullptr},
        {book, TBookFollowKind::ClearTree, nullptr},
    };
    // The blank page in any case or with a fragment, an empty string and a "source:" page select
    // nothing. A fragment is ignored when matching, and an unknown book file or the folder itself
    // clears the tree.
    for (const Case& c : cases) {
        const TBookFollow follow = FollowShownFile(tree, c.shown);
        EXPECT_EQ(follow.Kind, c.kind) << c.shown;
        EXPECT_EQ(follow.Item, c.item) << c.shown;
    }
}

} // namespace
} // namespace ovr
