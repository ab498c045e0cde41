// Hostile content: oversized, special, foreign-named and escaping files, runaway includes and
// tables, deep books and huge numbers. Each costs only itself; nothing hangs or leaves the
// installation.
#include "ContentTestSupport.h"

#include "core/book/RuleBook.h"
#include "core/content/CreatureInfo.h"
#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/TextTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ovr {
namespace {

using test::Crlf;
using test::LogCapture;
using test::TempDir;

// A record that keeps its sections' bodies (after includes) as read.
class TBodyProbe : public TGameInfo {
public:
    // Records the body before delegating, so Bodies holds every section in read order whether or
    // not the base parser accepts it.
    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override {
        Bodies.push_back(body);
        return TGameInfo::ParseSection(name, value, body);
    }
    // The tests look at its last element to see the text that follows refused includes.
    std::vector<std::string> Bodies;
};

// Each refused include logs one line, so counting lines with a given start counts refusals.
size_t CountLinesStartingWith(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); }));
}

// Paths are kept in 1251, while the filesystem and POSIX calls need their UTF-8 form.
std::string Native(const std::string& path1251) {
    return Cp1251ToUtf8(path1251);
}

// 4096 includes of a 150 KiB block would make about 600 MiB. The record stops at 64 MiB, so about
// 436 blocks go in and the rest are refused.
TEST(HostileContent, IncludedTextStopsAtTheRecordLimit) {
    // Captures the log so that refused includes can be counted.
    LogCapture log;
    TempDir dir;
    const std::string block(150 * 1024, 'x');
    dir.Write("big.inc", block);
    std::string text = "[ОПИСАНИЕ]\r\n"_cp;
    for (int i = 0; i < 4096; ++i)
        text += "[ФАЙЛ = big.inc]\r\n"_cp;
    const auto record = test::LoadRecord<TBodyProbe>(dir, "r.creature", text);
    ASSERT_FALSE(record->Bodies.empty());
    size_t total = 0;
    for (const std::string& body : record->Bodies)
        total += body.size();
    EXPECT_LE(total, size_t{64} << 20);
    // An include that would pass the limit is refused whole, so the text may stop short of 64 MiB;
    // this bound allows up to two blocks.
    EXPECT_GE(total, (size_t{64} << 20) - block.size() * 2);
    size_t included = 0;
    for (const std::string& body : record->Bodies)
        included += static_cast<size_t>(std::count(body.begin(), body.end(), 'x')) / block.size();
    // Every include is either inserted whole or refused with a logged line.
    EXPECT_EQ(CountLinesStartingWith(log.Lines(), "Can't insert file 'big.inc'") + included, 4096u);
}

TEST(HostileContent, TablesPlacingTablesStopAtTheRecordLimit) {
    LogCapture log;
    TempDir dir;
    // Eight tables of twelve cells, each cell placing the next table: 12^8 placements unbounded.
    for (int level = 0; level < 8; ++level) {
        std::string table = "[ТАБЛИЦА]\r\nстолбцов = 4\r\n"_cp;
        for (int cell = 0; cell < 12; ++cell) {
            table += "[ЯЧЕЙКА]\r\n"_cp;
            // The cells of t0 to t6 place the next table; t7's cells are plain text.
            table += level < 7 ? "<table=t" + std::to_string(level + 1) + ".tbl>\r\n" : "клетка\r\n"_cp;
        }
        dir.Write("t" + std::to_string(level) + ".tbl", table);
    }
    // A bare record whose Dir is set so that the table names resolve inside the temporary folder.
    TGameInfo record;
    record.Dir = dir.Path();
    const std::string html = record.ConvertText("<table=t0.tbl>");
    // 12^8 is 429,981,696 placements, so without the limit the output would be far beyond this
    // bound.
    EXPECT_LE(html.size(), size_t{200} << 20);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    // The refusal that ends the run names the table and the reason.
    EXPECT_TRUE(lines.back().ends_with(".tbl': the text is too long")) << lines.back();
    EXPECT_LE(lines.size(),
              8u * 12u); // once the limit is reached, each open table refuses its remaining cells
}

// Each of the 20000 openings lacks a '>', so each '<' must come out escaped as text rather than
// start a tag.
TEST(HostileContent, UnclosedTagsAreTakenAsText) {
    const std::string tags[] = {"<page=", "<table=", "<spell=", "<doc="};
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += tags[i % 4] + "x ";
    TGameInfo record;
    const std::string html = record.ConvertText(text);
    size_t opened = 0;
    for (size_t pos = html.find("&lt;"); pos != std::string::npos; pos = html.find("&lt;", pos + 1))
        ++opened;
    EXPECT_EQ(opened, 20000u);
    // A '>' at the very end closes the first tag, whose argument is then all the rest.
    EXPECT_TRUE(record.ConvertText(text + ">").starts_with("<DIV><a href=\"page:" + HexEncode("x <table=x")));
}

// A FIFO, a 64 GiB sparse file, a file one byte past 64 MiB and a folder with a file's name are
// each refused, with the reason carried by EFileOpenError.
TEST(HostileContent, SpecialAndOversizedFilesAreNotRead) {
    LogCapture log;
    TempDir dir;
    // Opening a FIFO for reading waits for a writer, so reading it like a plain file would hang.
    ASSERT_EQ(::mkfifo(Native(dir.Path() + "pipe.txt").c_str(), 0600), 0);
    { std::ofstream sparse(Native(dir.Path() + "sparse.creature")); }
    // Truncating sets the size without writing data, so only its size makes this file too large.
    ASSERT_EQ(::truncate(Native(dir.Path() + "sparse.creature").c_str(), off_t{64} << 30), 0);
    // One byte past 64 MiB is already too large.
    dir.Write("limit.txt", std::string((size_t{64} << 20) + 1, 'a'));
    std::filesystem::create_directory(Native(dir.Path() + "folder.txt"));
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"pipe.txt", "Not a regular file"},
        {"sparse.creature", "File too large"},
        {"limit.txt", "File too large"},
        {"folder.txt", "Is a directory"},
    };
    // A bulk load inside an installation looks at each entry in its folder opened once: the same holds.
    for (const bool bulkLoad : {false, true}) {
        SCOPED_TRACE(bulkLoad ? "bulk load" : "single reads");
        // Single reads run with no application folder; bulk reads treat the temporary folder as
        // the installation.
        SetAppDir(bulkLoad ? dir.Path() : "");
        // The cache lives only for this pass, and its presence on the thread is what makes the
        // reads bulk ones.
        std::optional<TSharedFileCache> sharedFiles;
        if (bulkLoad)
            sharedFiles.emplace();
        for (const auto& c : cases) {
            try {
                ReadContentFile(dir.Path() + c.name);
                // Reached only when the read did not throw.
                ADD_FAILURE() << c.name << " was read";
            } catch (const EFileOpenError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "Cannot open file \"" + dir.Path() + c.name + "\". " + c.reason);
            }
        }
    }
    // Cleared before the includes, so they are read with no installation set.
    SetAppDir("");
    // As includes they are refused like missing files, and so is a device outside the installation.
    const auto record = test::LoadRecord<TBodyProbe>(
        dir, "r.creature",
        Crlf({"[ОПИСАНИЕ]"_cp, "[ФАЙЛ = pipe.txt]"_cp, "[ФАЙЛ = ../../../../../../dev/zero]"_cp, "end"}));
    // The text after both refused includes is still read, so the body ends with "end"; reading
    // /dev/zero would never end.
    EXPECT_EQ(record->Bodies.back(), "end");
    // One line for the FIFO and one for the device reached by climbing out with "..".
    EXPECT_EQ(CountLinesStartingWith(log.Lines(), "Can't insert file"), 2u);
}

// A bulk load opens a file its listing found to be a regular one straight away. One that has
// become something else since is read as what it is now, as any other file would be.
TEST(HostileContent, ListedFilesReplacedBeforeTheyAreReadAreReadAsWhatTheyAreNow) {
    // Each file is listed while it is still a regular file; then all but kept.creature are removed
    // and replaced before the read.
    LogCapture log;
    TempDir outside;
    outside.Write("secret.txt", "secret");
    TempDir app;
    SetAppDir(app.Path());
    app.Write("Documents/a.txt", "a");
    const std::string folder = app.Path() + "Creatures/";
    const struct {
        const char* name;
        // Puts something new at the entry's native path after the listed file is removed; an empty
        // lambda leaves the file kept or gone.
        std::function<void(const std::string& native)> replace;
        std::string text; // "" when the read fails with `reason`
        std::string reason;
    } cases[] = {
        {"kept.creature", [](const std::string&) {}, "own", ""},
        {"inside.creature",
         [&](const std::string& native) {
             std::filesystem::create_symlink(Native(app.Path() + "Documents/a.txt"), native);
         },
         "a", ""},
        {"outside.creature",
         [&](const std::string& native) {
             // A link leading out of the installation reads as missing, never as the secret.
             std::filesystem::create_symlink(Native(outside.Path() + "secret.txt"), native);
         },
         "", "No such file or directory"},
        {"pipe.creature", [](const std::string& native) { ASSERT_EQ(::mkfifo(native.c_str(), 0600), 0); }, "",
         "Not a regular file"},
        {"gone.creature", [](const std::string&) {}, "", "No such file or directory"},
    };
    // Every file starts as a regular file holding "own", so the listing marks each one regular.
    for (const auto& c : cases)
        app.Write(std::string("Creatures/") + c.name, "own");
    std::vector<DirEntry> entries = ListFilesWithExtension(folder, ".creature");
    ASSERT_EQ(entries.size(), std::size(cases));
    // Alive for the whole loop, so each read is a bulk one.
    const TSharedFileCache sharedFiles;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const DirEntry& listed) { return listed.name == c.name; });
        ASSERT_NE(entry, entries.end());
        EXPECT_TRUE(entry->isRegularFile);
        // Removing the file first lets replace put a link or a FIFO at the same path; "gone" stays
        // removed.
        if (std::string(c.name) != "kept.creature")
            std::filesystem::remove(entry->nativePath);
        c.replace(entry->nativePath);
        std::string text;
        try {
            // Takes the listed entry to open and the 1251 path to use in messages.
            ReadListedContentFile(*entry, folder + c.name, text);
            EXPECT_EQ(text, c.text);
        } catch (const EFileOpenError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + folder + c.name + "\". " + c.reason);
        }
    }
    SetAppDir("");
}

// These names have no 1251 form, so the files are written through their native UTF-8 paths. Each
// must still load as its own record.
TEST(HostileContent, NamesWithLettersOutside1251AreReadApart) {
    LogCapture log;
    TempDir dir;
    SetAppDir(dir.Path());
    std::filesystem::create_directories(Native(dir.Path() + "Creatures"));
    std::ofstream(Native(dir.Path()) + "Creatures/日本.creature", std::ios::binary)
        << "[НАЗВАНИЕ]\nЯпония\n"_cp;
    std::ofstream(Native(dir.Path()) + "Creatures/中国.creature", std::ios::binary)
        << "[НАЗВАНИЕ]\nКитай\n"_cp;
    std::vector<std::string> titles;
    for (const DirEntry& entry : ListFilesWithExtension(dir.Path() + "Creatures/", ".creature")) {
        TCreatureInfo creature;
        // Loads through the entry rather than through a 1251 path, which could not name these
        // files.
        creature.LoadListedFile(dir.Path() + "Creatures/", entry);
        titles.push_back(creature.Title);
    }
    // The listing order is not fixed, so the titles are sorted before comparing.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"<DIV>Китай</DIV>"_cp, "<DIV>Япония</DIV>"_cp}));
}

TEST(HostileContent, NamesInsideAndOutsideTheInstallation) {
    LogCapture log;
    TempDir outside;
    outside.Write("secret.txt", "secret");
    TempDir app;
    SetAppDir(app.Path());
    app.Write("Creatures/own.txt", "own");
    app.Write("Documents/a.txt", "a");
    std::filesystem::create_directory_symlink(Native(outside.Path()), Native(app.Path() + "Creatures/out"));
    std::filesystem::create_symlink(Native(app.Path() + "Documents/a.txt"),
                                    Native(app.Path() + "Creatures/in.txt"));
    const std::string root = app.Path();
    // Case and backslashes do not matter, ".." is worked out before judging, and a link counts by
    // where it leads. Names that do not exist are still judged. The root itself is inside; its
    // parent and the sibling temporary folder reached through ".." are not.
    const struct {
        std::string path;
        bool inside;
    } cases[] = {
        {root + "Creatures/own.txt", true},
        {root + "creatures\\OWN.TXT", true},
        {root + "Creatures/../Documents/a.txt", true},
        {root + "Creatures/in.txt", true},
        {root + "Creatures/missing/../../Documents/a.txt", true},
        {root + "Creatures/new.txt", true},
        {root, true},
        {root + "..", false},
        {root + "../" + ExtractFileName(outside.Path().substr(0, outside.Path().size() - 1)) + "/secret.txt",
         false},
        {root + "Creatures/out/secret.txt", false},
        {root + "Creatures/../../../../../../etc/passwd", false},
        {"/etc/passwd", false},
        {outside.Path() + "secret.txt", false},
    };
    // A bulk load (a shared file cache on the thread) works each folder out once: the same holds.
    for (const bool bulkLoad : {false, true}) {
        SCOPED_TRACE(bulkLoad ? "bulk load" : "single reads");
        std::optional<TSharedFileCache> sharedFiles;
        if (bulkLoad)
            sharedFiles.emplace();
        for (const auto& c : cases) {
            // Each outside path must also fail to read.
            EXPECT_EQ(IsInsideInstallation(c.path), c.inside) << c.path;
            if (!c.inside) {
                EXPECT_THROW(ReadContentFile(c.path), EFileOpenError) << c.path;
            }
        }
        // An outside file reads as missing whether it exists or not.
        for (const std::string name : {"Creatures/out/secret.txt", "Creatures/out/none.txt"}) {
            try {
                ReadContentFile(root + name);
                ADD_FAILURE() << name;
            } catch (const EFileOpenError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "Cannot open file \"" + root + name + "\". No such file or directory");
            }
        }
        // A link that stays inside reads through to its target.
        EXPECT_EQ(ReadContentFile(root + "Creatures/in.txt"), "a");
        EXPECT_EQ(ReadContentFile(root + "Creatures/own.txt"), "own");
    }
    // Drive and share forms are names inside the folder like any other, and do not exist there.
    for (const char* name :
         {"\\\\etc\\hostname", "C:\\etc\\hostname", "/etc/passwd", "../../../../etc/passwd"}) {
        const std::string path = ResolvePath(root + "Creatures/", name);
        EXPECT_THROW(ReadContentFile(path), EFileOpenError) << name;
    }
}

TEST(HostileContent, IncludesAndBookEntriesLeadingOutAreRefused) {
    LogCapture log;
    TempDir outside;
    outside.Write("secret.txt", "secret");
    TempDir app;
    SetAppDir(app.Path());
    std::filesystem::create_directories(Native(app.Path() + "Creatures"));
    // The link lives inside the installation but leads out of it.
    std::filesystem::create_symlink(Native(outside.Path() + "secret.txt"),
                                    Native(app.Path() + "Creatures/link.inc"));
    const auto record = test::LoadRecord<TBodyProbe>(
        app, "Creatures/r.creature",
        Crlf({"[ОПИСАНИЕ]"_cp, "[ФАЙЛ = link.inc]"_cp, "[ФАЙЛ = ../../../../../../etc/passwd]"_cp,
              "[ФАЙЛ = \\\\etc\\hostname]"_cp, "own"}));
    EXPECT_EQ(record->Bodies.back(), "own");
    // Three refusals: the outward link, the climb and the share-form name; the text after them is
    // kept.
    EXPECT_EQ(CountLinesStartingWith(log.Lines(), "Can't insert file"), 3u);

    app.Write("RulesBook/RulesBook.info", "ITEM a \"A\" \"../../../../etc/passwd\"\n"
                                          "DOC b \"B\" \"../../../bin/sh\"\n"
                                          "ITEM c \"C\" \"../Documents/c.html\"\n"
                                          "FILE d \"D\" \"sub/d.pdf\"\n");
    TRuleBook book;
    book.LoadFromFile(app.Path() + "RulesBook/RulesBook.info");
    ASSERT_EQ(book.Count(), 2);
    // The kept entries come back with d ahead of c.
    EXPECT_EQ(book.GetItem(0)->Id, "d");
    EXPECT_EQ(book.GetItem(1)->Id, "c");
    const std::vector<std::string> lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Invalid file name in line 1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Invalid file name in line 2"), lines.end());
}

TEST(HostileContent, OnlyPlainDocumentsInsideAreOpened) {
    LogCapture log;
    TempDir outside;
    outside.Write("doc.pdf", "pdf");
    TempDir app;
    SetAppDir(app.Path());
    const std::string docs = app.Path() + "Documents/";
    app.Write("Documents/rules.pdf", "pdf");
    app.Write("Documents/run.sh", "#!/bin/sh\n");
    ::chmod(Native(docs + "run.sh").c_str(), 0755);
    app.Write("Documents/start.Desktop", "[Desktop Entry]\n");
    // A folder given a document's name.
    std::filesystem::create_directories(Native(docs + "folder.pdf"));
    std::filesystem::create_symlink(Native(outside.Path() + "doc.pdf"), Native(docs + "out.pdf"));
    std::filesystem::create_symlink("/bin/sh", Native(docs + "shell"));
    // Only the kinds of file a game master keeps beside a game are handed to the desktop, which
    // might run anything else (a .exe through an emulator, a .jar, a script).
    for (const char* name :
         {"table.exe", "tool.jar", "setup.bat", "notes.TXT", "map.WebP", "theme.ogg", "pdf"})
        app.Write(std::string("Documents/") + name, "x");
    // A link is judged by both its own name and its target's: rules.exe leads to a PDF and
    // table.pdf leads to an .exe, and both are refused.
    std::filesystem::create_symlink(Native(docs + "rules.pdf"), Native(docs + "rules.exe"));
    std::filesystem::create_symlink(Native(docs + "table.exe"), Native(docs + "table.pdf"));
    // Extensions are compared case-insensitively; a file named just "pdf" has no extension and is
    // refused.
    const struct {
        std::string path;
        bool openable;
    } cases[] = {
        {docs + "rules.pdf", true},
        {docs + "RULES.PDF", true},
        {docs + "run.sh", false},
        {docs + "start.Desktop", false},
        {docs + "folder.pdf", false},
        {docs + "out.pdf", false},
        {docs + "shell", false},
        {docs + "missing.pdf", false},
        {docs + "../../../../../bin/sh", false},
        {"/bin/sh", false},
        {outside.Path() + "doc.pdf", false},
        {docs + "table.exe", false},
        {docs + "tool.jar", false},
        {docs + "setup.bat", false},
        {docs + "pdf", false},
        {docs + "rules.exe", false}, // a document under a program's name
        {docs + "table.pdf", false}, // a program under a document's name
        {docs + "notes.TXT", true},
        {docs + "map.WebP", true},
        {docs + "theme.ogg", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableDocument(c.path), c.openable) << c.path;
}

TEST(HostileContent, BookOfManyEntriesAndDeepMenus) {
    LogCapture log;
    TempDir dir;
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "ITEM e" + std::to_string(i) + " \"E\" \"e.html\"\n";
    text += "ITEM e7 \"again\" \"e.html\"\n";
    for (int i = 0; i < 70; ++i)
        text += "MENU m" + std::to_string(i) + " \"M\"\n";
    text += "ITEM deep \"D\" \"d.html\"\n";
    // Seventy ENDs close the refused menus too, since none of them is logged as misplaced.
    for (int i = 0; i < 70; ++i)
        text += "END\n";
    text += "ITEM after \"A\" \"a.html\"\n";
    dir.Write("RulesBook.info", text);
    TRuleBook book;
    book.LoadFromFile(dir.Path() + "RulesBook.info");
    const std::vector<std::string> lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Duplicated id in line 20001"), lines.end());
    // Menus m0..m63 are taken; m64..m69 and the entry inside them are refused.
    EXPECT_EQ(book.Count(), 20000 + 64 + 1);
    EXPECT_EQ(CountLinesStartingWith(lines, "Invalid item in line "), 7u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Invalid item in line 20066"), lines.end());
    EXPECT_EQ(CountLinesStartingWith(lines, "Misplaced END"), 0u);
    const TRuleBookItem* after = book.GetItem(book.IndexOfId("after"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Depth, 0);
    // Depth counts the enclosing menus: m63 sits inside 63 of them, and after sits inside none.
    EXPECT_EQ(book.GetItem(book.IndexOfId("m63"))->Depth, 63);
}

TEST(HostileContent, HugeIndentsAndNumbersSaturate) {
    // The pixel values are worked out in 64 bits: 2147483647 levels at eight pixels each is
    // 17179869176, past the int32 range. Padding follows the second argument, and the first line's
    // indent is the difference between the two.
    EXPECT_EQ(MakeParagraph("x", INT32_MAX, INT32_MAX),
              "<DIV style=\"padding-left: 17179869176px; text-indent: 0px\">x</DIV>");
    EXPECT_EQ(MakeParagraph("x", 0, INT32_MAX),
              "<DIV style=\"padding-left: 17179869176px; text-indent: -17179869176px\">x</DIV>");
    // Sums and products clamp at the int64 ends. INT64_MIN × -1 gives INT64_MAX, and -2^62 × 4 is
    // -2^64, which gives INT64_MIN, while INT64_MAX + INT64_MIN is exactly -1.
    const struct {
        int64_t a, b, sum, product;
    } cases[] = {
        {2, 3, 5, 6},
        {INT64_MAX, 1, INT64_MAX, INT64_MAX},
        {INT64_MIN, -1, INT64_MIN, INT64_MAX},
        {INT64_MAX, INT64_MIN, -1, INT64_MIN},
        {-(int64_t{1} << 62), 4, -(int64_t{1} << 62) + 4, INT64_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SaturatingMultiply(c.a, c.b), c.product) << c.a << " * " << c.b;
    }
    // An indent from content is held at the widest one, however large or negative it is.
    const std::string widest(static_cast<size_t>(kMaxTextIndent), ' ');
    // Newlines come out as CRLF; INT64_MAX clamps to kMaxTextIndent spaces and INT64_MIN to none.
    EXPECT_EQ(IndentText("a\nb", INT64_MAX, false), widest + "a\r\n" + widest + "b");
    EXPECT_EQ(IndentText("a\nb", INT64_MIN, false), "a\r\nb");
    // IndentTextLengthLimit bounds the output in advance, including for empty text, mixed line
    // endings and blank lines.
    for (const char* text : {"", "a", "a\nb\rc\r\n", "\n\n\n"})
        for (const int64_t n : {int64_t{0}, int64_t{3}, INT64_MAX})
            EXPECT_LE(static_cast<int64_t>(IndentText(text, n, false).size()),
                      IndentTextLengthLimit(text, n));
    // A long run of tabs: four columns each, eight pixels a column.
    TGameInfo record;
    // 2^20 tabs at 4 columns each and 8 pixels a column give 33,554,432 pixels.
    const std::string tabs(size_t{1} << 20, '\t');
    EXPECT_TRUE(record.ConvertText(tabs + "x").starts_with("<DIV style=\"padding-left: 33554432px;"));
}

} // namespace
} // namespace ovr
