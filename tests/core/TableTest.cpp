// Tables: table files placed into content by a table tag.
#include "ContentTestSupport.h"

#include "core/content/GameInfo.h"
#include "core/content/TableInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"

#include <gtest/gtest.h>

namespace ovr {
namespace {

using test::Crlf;
using test::LogCapture;
using test::TempDir;

// A record that keeps the errors reported to it.
class TOwnerInfo : public TGameInfo {
public:
    // Keeps each message passed to AddError, so a test can check that no error was reported, or
    // exactly which one was.
    std::vector<std::string> Errors;
    void AddError(const std::string& message) override { Errors.push_back(message); }
};

// The opening tag that every generated table starts with; each expected HTML string begins with
// it.
const std::string kOpen = "<table cellpadding=\"0\" cellspacing=\"1\">";

// Expected markup of a cell holding one line: each line of a cell gets its own DIV inside the td.
std::string Cell(const std::string& text) {
    return "<td><DIV>" + text + "</DIV></td>";
}

// The cases fix the layout rules. A column count wraps rows after that many cells, and a count of
// zero, a negative count or a non-number acts as one. A row marker closes the current row, giving
// an empty row at the start or after another marker, but not a second close right after a full
// row. Only the first row gets the header class. Setting keys match in any case, unknown keys are
// ignored, and an included file inserts its cells in place.
TEST(Tables, RowsFromColumnsAndMarkers) {
    const std::string cell = "[ЯЧЕЙКА]"_cp;
    const std::string mark = "[КОНЕЦСТРОКИ]"_cp;
    const std::string settings = "[ТАБЛИЦА]"_cp;
    struct Case {
        const char* what;
        std::string file;
        std::string html;
    } cases[] = {
        {"three columns, five cells",
         Crlf({settings, "столбцов = 3"_cp, cell, "a", cell, "b", cell, "c", cell, "d", cell, "e"}),
         kOpen + "<tr>" + Cell("a") + Cell("b") + Cell("c") + "</tr><tr>" + Cell("d") + Cell("e") +
             "</tr></table>"},
        {"markers only", Crlf({cell, "a", mark, cell, "b", mark, cell, "c"}),
         kOpen + "<tr>" + Cell("a") + "</tr><tr>" + Cell("b") + "</tr><tr>" + Cell("c") + "</tr></table>"},
        {"zero columns is one", Crlf({settings, "столбцов = 0"_cp, cell, "a", cell, "b"}),
         kOpen + "<tr>" + Cell("a") + "</tr><tr>" + Cell("b") + "</tr></table>"},
        {"a non-number is one", Crlf({settings, "столбцов = abc"_cp, cell, "a", cell, "b"}),
         kOpen + "<tr>" + Cell("a") + "</tr><tr>" + Cell("b") + "</tr></table>"},
        {"a negative number is one", Crlf({settings, "столбцов = -4"_cp, cell, "a", cell, "b"}),
         kOpen + "<tr>" + Cell("a") + "</tr><tr>" + Cell("b") + "</tr></table>"},
        {"a marker at the start and two in a row give empty rows",
         Crlf({mark, cell, "a", mark, mark, cell, "b"}),
         kOpen + "<tr></tr><tr>" + Cell("a") + "</tr><tr></tr><tr>" + Cell("b") + "</tr></table>"},
        {"a marker right after a full row closes that row",
         Crlf({settings, "столбцов=2"_cp, cell, "a", cell, "b", mark, cell, "c"}),
         kOpen + "<tr>" + Cell("a") + Cell("b") + "</tr><tr>" + Cell("c") + "</tr></table>"},
        {"only the first row is the header",
         Crlf({settings, "столбцов = 1, заголовок = да"_cp, cell, "h", cell, "a"}),
         kOpen + "<tr class=\"tbl_hdr\">" + Cell("h") + "</tr><tr>" + Cell("a") + "</tr></table>"},
        {"no cells", Crlf({settings, "заголовок = 1"_cp}), kOpen + "</table>"},
        {"settings on lines, keys in any case, other keys ignored",
         Crlf({settings, "  ЗАГОЛОВОК = true"_cp, "ширина = 5"_cp, "Столбцов = 2"_cp, cell, "a", cell, "b",
               cell, "c"}),
         kOpen + "<tr class=\"tbl_hdr\">" + Cell("a") + Cell("b") + "</tr><tr>" + Cell("c") +
             "</tr></table>"},
        {"a quoted comma does not separate settings",
         Crlf({settings, "подпись = \"a, b\", столбцов = 2"_cp, cell, "a", cell, "b", cell, "c"}),
         kOpen + "<tr>" + Cell("a") + Cell("b") + "</tr><tr>" + Cell("c") + "</tr></table>"},
        {"other sections are ignored",
         Crlf({"[НАЗВАНИЕ]"_cp, "T", "[ID]", "t", "[ПРОЧЕЕ]"_cp, "x", cell, "a"}),
         kOpen + "<tr>" + Cell("a") + "</tr></table>"},
        {"cells hold markup", Crlf({cell, "<b>x</b> <spell=a>s</spell><br>y"}),
         kOpen + "<tr><td><DIV><b>x</b> <a href=\"spell:61\">s</a></DIV><DIV>y</DIV></td></tr></table>"},
        {"an empty cell", Crlf({cell, cell, "b"}), kOpen + "<tr><td></td>" + Cell("b") + "</tr></table>"},
        {"cells from an included file", Crlf({cell, "a", "[ФАЙЛ = more.inc]"_cp}),
         kOpen + "<tr>" + Cell("a") + Cell("b") + "</tr></table>"},
    };
    // A fresh folder is made for each case, holding more.inc with the single cell "b", and no case
    // may report an error to the owner.
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("more.inc", Crlf({cell, "b"}));
        TOwnerInfo owner;
        EXPECT_EQ(owner.MakeTableHtml(dir.Write("t.tbl", c.file)), c.html) << c.what;
        EXPECT_TRUE(owner.Errors.empty()) << c.what;
    }
}

// "столбцов 3" lacks an equals sign. The table is still built, with both cells kept in one row.
// The owner gets exactly one error naming the module by its file name without the extension.
TEST(Tables, ASettingWithoutEqualsIsReportedToTheOwner) {
    TempDir dir;
    const std::string path = dir.Write(
        "Оружие.tbl"_cp, Crlf({"[ТАБЛИЦА]"_cp, "столбцов 3"_cp, "[ЯЧЕЙКА]"_cp, "a", "[ЯЧЕЙКА]"_cp, "b"}));
    TOwnerInfo owner;
    EXPECT_EQ(owner.MakeTableHtml(path), kOpen + "<tr>" + Cell("a") + Cell("b") + "</tr></table>");
    EXPECT_EQ(owner.Errors, std::vector<std::string>{"Error image syntaxis in module: 'Оружие'"_cp});

    // Loading into a TTableInfo directly shows that the faulty line leaves Columns at 0. It also
    // shows that the table keeps the owner passed to it.
    TTableInfo table(&owner);
    table.LoadFromFile(path);
    EXPECT_EQ(table.Columns, 0);
    EXPECT_EQ(table.Owner, &owner);
}

// The tag's path has spaces around it, a backslash separator and a different case from the file on
// disk, and it is resolved against the owner's Dir. The table replaces the tag inside the
// paragraph's DIV, and the text on both sides is kept.
TEST(Tables, ATableTagPlacesTheTableInTheParagraph) {
    TempDir dir;
    dir.Write("tables/t.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "a"}));
    TOwnerInfo owner;
    owner.Dir = dir.Path();
    EXPECT_EQ(owner.ConvertText("before <table= tables\\T.TBL > after"),
              "<DIV>before " + kOpen + "<tr>" + Cell("a") + "</tr></table> after</DIV>");
}

// A table named in a cell of tables/outer.tbl is found in the outer file's folder, not in the
// owner's Dir, so the "wrong folder" file must not appear. The inner file's setting has no equals
// sign, yet the owner records nothing.
TEST(Tables, ATableInsideACellResolvesAgainstTheTablesFolder) {
    TempDir dir;
    dir.Write("tables/outer.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "x <table=inner.tbl>"}));
    dir.Write("tables/inner.tbl", Crlf({"[ТАБЛИЦА]"_cp, "столбцов"_cp, "[ЯЧЕЙКА]"_cp, "inner"}));
    dir.Write("inner.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "wrong folder"}));
    TOwnerInfo owner;
    owner.Dir = dir.Path();
    EXPECT_EQ(owner.ConvertText("<table=tables/outer.tbl>"),
              "<DIV>" + kOpen + "<tr><td><DIV>x " + kOpen + "<tr>" + Cell("inner") +
                  "</tr></table></DIV></td></tr>" + "</table></DIV>");
    // The inner table's error went to the outer table, which keeps none.
    EXPECT_TRUE(owner.Errors.empty());
}

// A table that names itself, under any spelling of its path, is inserted only once. For two files
// naming each other, each appears once. Every refusal must be logged with a line starting "Can't
// insert table '", and at least one such line must exist.
TEST(Tables, TablesHoldingThemselvesAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files; // the first one is placed
        int tables;                                             // tables in the result
    } cases[] = {
        {"a table in its own cell", {{"self.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "<table=self.tbl>"})}}, 1},
        {"spelled differently",
         {{"self.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "<table=./SELF.TBL>", "[ЯЧЕЙКА]"_cp, "<table=Self.tbl>"})}},
         1},
        {"two tables holding each other",
         {{"a.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "<table=b.tbl>"})},
          {"b.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "<table=a.tbl>"})}},
         2},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TempDir dir;
        std::string first;
        for (const auto& [name, text] : c.files) {
            const std::string path = dir.Write(name, text);
            if (first.empty())
                first = path;
        }
        TOwnerInfo owner;
        const std::string html = owner.MakeTableHtml(first);
        size_t tables = 0;
        // Counts tables as occurrences of "<table", searching again from one past each match.
        for (size_t pos = html.find("<table"); pos != std::string::npos; pos = html.find("<table", pos + 1))
            ++tables;
        EXPECT_EQ(tables, static_cast<size_t>(c.tables)) << c.what << "\n" << html;
        EXPECT_FALSE(log.Lines().empty()) << c.what;
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.rfind("Can't insert table '", 0), 0u) << line;
    }
}

// Forty files each name the next, and t40 is missing. The result must hold between 4 and 39
// tables, so a depth cut ends the nesting before the missing file is ever opened. With n tables
// placed (t0 through t(n-1)), the single log line names tn.tbl as the one not inserted.
TEST(Tables, DeepNestingIsCut) {
    LogCapture log;
    TempDir dir;
    constexpr int kTables = 40;
    for (int i = 0; i < kTables; ++i)
        dir.Write("t" + std::to_string(i) + ".tbl",
                  Crlf({"[ЯЧЕЙКА]"_cp, "<table=t" + std::to_string(i + 1) + ".tbl>"}));
    TOwnerInfo owner;
    const std::string html = owner.MakeTableHtml(dir.Path() + "t0.tbl"); // t40 does not exist
    size_t tables = 0;
    for (size_t pos = html.find("<table"); pos != std::string::npos; pos = html.find("<table", pos + 1))
        ++tables;
    EXPECT_GE(tables, 4u);
    EXPECT_LT(tables, static_cast<size_t>(kTables));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(
        log.Lines()[0].rfind("Can't insert table '" + dir.Path() + "t" + std::to_string(tables) + ".tbl'", 0),
        0u)
        << log.Lines()[0];
}

// A missing table file is not turned into text. ConvertText throws EFileOpenError, and its message
// contains the full path built from Dir and the name in the tag.
TEST(Tables, AMissingTableFileRaisesTheFileOpenError) {
    TempDir dir;
    TOwnerInfo owner;
    owner.Dir = dir.Path();
    try {
        owner.ConvertText("a <table=нет.tbl> b"_cp);
        ADD_FAILURE() << "no error for a missing table";
    } catch (const EFileOpenError& error) {
        EXPECT_NE(std::string(error.what()).find(dir.Path() + "нет.tbl"_cp), std::string::npos)
            << error.what();
    }
    // A record converting its title while loading lets the error out of LoadFromFile.
    TGameInfo record;
    // The same error reaches the caller of LoadFromFile when a record's title holds a tag naming a
    // missing file.
    EXPECT_THROW(record.LoadFromFile(dir.Write("r.txt", Crlf({"[НАЗВАНИЕ]"_cp, "<table=нет.tbl>"_cp}))),
                 EFileOpenError);
}

} // namespace
} // namespace ovr
