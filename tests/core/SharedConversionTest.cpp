// Includes and tables shared by many records: read, and tables converted, once while a shared
// file cache lives (start-up), yet every record shows them and gets their log lines and errors.
#include "ContentTestSupport.h"

#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ovr {
namespace {

using test::Crlf;
using test::LogCapture;
using test::TempDir;

// A record that keeps its converted description and the errors reported to it.
class TProbe : public TGameInfo {
public:
    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override {
        if (name == "ОПИСАНИЕ"_cp)
            Description = ConvertText(body);
        return TGameInfo::ParseSection(name, value, body);
    }
    void AddError(const std::string& message) override { Errors.push_back(message); }

    std::string Description;
    std::vector<std::string> Errors;
};

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

size_t Count(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t pos = text.find(piece); pos != std::string::npos; pos = text.find(piece, pos + 1))
        ++count;
    return count;
}

TEST(SharedConversion, AnIncludeOfTwoRecordsIsShownInBoth) {
    LogCapture log;
    TempDir dir;
    dir.Write("common.inc", Crlf({"общий <b>текст</b>"_cp, "[ID]", "shared"}));
    const TSharedFileCache sharedFiles;
    const auto first = test::LoadRecord<TProbe>(
        dir, "a.creature", Crlf({"[ОПИСАНИЕ]"_cp, "первый"_cp, "[ФАЙЛ = common.inc]"_cp}));
    const auto second = test::LoadRecord<TProbe>(
        dir, "b.creature", Crlf({"[ОПИСАНИЕ]"_cp, "[ФАЙЛ = COMMON.INC]"_cp, "[НАЗВАНИЕ]"_cp, "второй"_cp}));
    EXPECT_EQ(first->Description, "<DIV>первый общий <b>текст</b></DIV>"_cp);
    EXPECT_EQ(second->Description, "<DIV>общий <b>текст</b></DIV>"_cp);
    EXPECT_EQ(first->Id, "shared");
    EXPECT_EQ(second->Id, "shared");
    EXPECT_EQ(second->Title, "<DIV>второй</DIV>"_cp);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(SharedConversion, ATableOfManyRecordsIsConvertedOnceAndReportsToEach) {
    LogCapture log;
    TempDir dir;
    dir.Write("t/shared.tbl", Crlf({"[ТАБЛИЦА]"_cp, "столбцов 2"_cp, "[ЯЧЕЙКА]"_cp, "<b>клетка</b>"_cp,
                                    "[ФАЙЛ = missing.inc]"_cp, "[ЯЧЕЙКА]"_cp, "<table=shared.tbl>"}));
    // Without a column count (its setting lacks the equals sign) both cells make one row.
    const std::string expectedHtml =
        "<table cellpadding=\"0\" cellspacing=\"1\"><tr><td><DIV><b>клетка</b></DIV>"
        "</td><td><DIV></DIV></td></tr></table>"_cp;
    const std::vector<std::string> expectedLines = {
        "Can't insert file 'missing.inc' in text source '" + dir.Path() + "t/shared.tbl'",
        "Can't insert table '" + dir.Path() + "t/shared.tbl': the table contains itself",
    };
    const TSharedFileCache sharedFiles;
    std::vector<std::unique_ptr<TProbe>> records;
    for (const char* name : {"a", "b", "c"}) {
        records.push_back(test::LoadRecord<TProbe>(dir, std::string(name) + ".creature",
                                                   Crlf({"[ОПИСАНИЕ]"_cp, "<table=t/shared.tbl>"})));
        // Converted once: a change of the file meanwhile is not seen until the cache ends.
        dir.Write("t/shared.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "changed"}));
    }
    for (const auto& record : records) {
        EXPECT_EQ(record->Description, "<DIV>" + expectedHtml + "</DIV>");
        EXPECT_EQ(record->Errors, std::vector<std::string>{"Error image syntaxis in module: 'shared'"});
    }
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 3 * expectedLines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expectedLines[i % expectedLines.size()]) << "line " << i;
}

TEST(SharedConversion, ATableConvertedOnceIsCutWhereTheRecordReachesItsLimit) {
    LogCapture log;
    TempDir dir;
    // The filler takes 4 MB of a record's 64 MB of table HTML; the framed table holds a 5 MB table
    // and then a small one, which a record that has used 60 MB cannot take any more.
    dir.Write("filler.tbl", Crlf({"[ЯЧЕЙКА]"_cp, std::string(4 << 20, 'f')}));
    dir.Write("large.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "большая"_cp + std::string(5 << 20, 'l')}));
    dir.Write("small.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "маленькая"_cp}));
    dir.Write("frame.tbl", Crlf({"[ЯЧЕЙКА]"_cp, "<table=large.tbl>", "[ЯЧЕЙКА]"_cp, "<table=small.tbl>"}));
    const std::string refusal = "Can't insert table '" + dir.Path() + "small.tbl': the text is too long";

    const TSharedFileCache sharedFiles;
    TGameInfo fresh;
    fresh.Dir = dir.Path();
    EXPECT_EQ(Count(fresh.ConvertText("<table=frame.tbl>"), "маленькая"_cp), 1u);

    TGameInfo nearlyFull;
    nearlyFull.Dir = dir.Path();
    std::string text;
    for (int i = 0; i < 15; ++i)
        text += "<table=filler.tbl>";
    const std::string html = nearlyFull.ConvertText(text + "<table=frame.tbl>");
    EXPECT_EQ(Count(html, "маленькая"_cp), 0u);
    EXPECT_EQ(Count(html, "большая"_cp), 1u);
    EXPECT_EQ(Count(log.Lines(), refusal), 1u);

    // The record that was cut did not leave its shorter table behind for the next one.
    TGameInfo another;
    another.Dir = dir.Path();
    EXPECT_EQ(Count(another.ConvertText("<table=frame.tbl>"), "маленькая"_cp), 1u);
    EXPECT_EQ(Count(log.Lines(), refusal), 1u);
}

} // namespace
} // namespace ovr
