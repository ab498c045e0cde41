// The common section syntax of content files, includes, and the shared helpers of the record base.
#include "ContentTestSupport.h"

#include "core/content/GameInfo.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ovr {
namespace {

using test::Crlf;
using test::LogCapture;
using test::TempDir;

// Records every section it is handed as "name|value|body".
class TProbeInfo : public TGameInfo {
public:
    // Filled in call order, so a section given twice, or the empty-name call for a file without
    // headers, shows up as its own entry and whole vectors can be compared.
    std::vector<std::string> Sections;
    // Returned unchanged by StyleSheet; left empty, MakeHtml writes no stylesheet link.
    std::string Sheet;
    std::string Body;

    // Every section is passed on to the base parser after it is recorded, so Title, Id and the
    // other base fields are still set when a test loads a TProbeInfo.
    bool ParseSection(const std::string& name, const std::string& value, const std::string& body) override {
        Sections.push_back(name + "|" + value + "|" + body);
        return TGameInfo::ParseSection(name, value, body);
    }
    std::string StyleSheet() override { return Sheet; }
    // Appending "@" and the folder lets the expected HTML show which base folder MakeHtml handed
    // on: Body "BODY" with "/base/" gives "BODY@/base/".
    std::string MakeBody(const std::string& baseFolder) override { return Body + "@" + baseFolder; }
};

// Each call gets its own temporary folder, so one case's probe.txt never meets another's, and only
// the recorded sections come back.
std::vector<std::string> SectionsOf(const std::string& text) {
    TempDir dir;
    return test::LoadRecord<TProbeInfo>(dir, "probe.txt", text)->Sections;
}

// Names and values are trimmed inside the brackets and split at the first equals sign, so "[ A = v
// = w ]" gives name "A" and value "v = w". A line counts as a header only when it starts in the
// first column, ends with the closing bracket and holds more than blanks; any other line is body
// text.
TEST(SectionSyntax, HeadersAndBodies) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> sections;
    } cases[] = {
        {"body lines joined with LF", Crlf({"[A]", "x", "y"}), {"A||x\ny"}},
        {"LF and CR line ends", "[A]\nx\ry\n[B]\rz", {"A||x\ny", "B||z"}},
        {"name and value split at the first equals sign", Crlf({"[ A = v = w ]", "x"}), {"A|v = w|x"}},
        {"header with a trailing blank is text",
         "[A]\r\nx\r\n[НАЗВАНИЕ] \r\ny"_cp,
         {"A||x\n[НАЗВАНИЕ] \ny"_cp}},
        {"header not in the first column is text", Crlf({"[A]", " [B]"}), {"A|| [B]"}},
        {"bare and blank bracket pairs are text", Crlf({"[A]", "[]", "[  ]", "[x]"}), {"A||[]\n[  ]", "x||"}},
        {"empty lines at the start of a body are dropped, inner ones kept",
         Crlf({"[A]", "", "", "first", "", "second"}),
         {"A||first\n\nsecond"}},
        {"text before the first header belongs to nothing", Crlf({"lost", "[A]", "x"}), {"A||x"}},
        {"a file without headers hands its text over under an empty name",
         Crlf({"one", "two"}),
         {"||one\ntwo"}},
        {"an empty file makes one empty call", "", {"||"}},
        {"a section given twice is handed over twice", Crlf({"[A]", "1", "[A]", "2"}), {"A||1", "A||2"}},
        {"an include header without a value is a section", Crlf({"[ФАЙЛ]"_cp, "x"}), {"ФАЙЛ||x"_cp}},
        {"a header with an empty name closes the open section",
         Crlf({"[A]", "1", "[= v]", "2"}),
         {"A||1", "|v|2"}},
        {"a last line without a line break", "[A]\r\nlast", {"A||last"}},
        {"trailing empty lines end the body with LF", "[A]\r\nx\r\n\r\n", {"A||x\n"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionsOf(c.text), c.sections) << c.what;
}

// An empty result means the line is not a header. A trailing blank, plain text, an empty bracket
// pair and index 4, one past the end of the four lines, all give "".
TEST(SectionSyntax, ReadSectionHeader) {
    const std::vector<std::string> lines = {"[ A = b ]", "[A] ", "text", "[]"};
    EXPECT_EQ(ReadSectionHeader(lines, 0), "A = b");
    EXPECT_EQ(ReadSectionHeader(lines, 1), "");
    EXPECT_EQ(ReadSectionHeader(lines, 2), "");
    EXPECT_EQ(ReadSectionHeader(lines, 3), "");
    EXPECT_EQ(ReadSectionHeader(lines, 4), "");
}

// Name is the file name without its last extension, with blanks kept. Title is the last НАЗВАНИЕ
// body wrapped in a DIV, or the trimmed Name when that body is missing or empty. Id is the ID body
// trimmed of blanks and tabs. So "a.b.txt" with two titles gives Name "a.b" and Title
// "<DIV>2</DIV>".
TEST(RecordBase, TitleIdAndName) {
    struct Case {
        std::string file;
        std::string text;
        std::string name, title, id;
    } cases[] = {
        {" Огр .creature"_cp, Crlf({"[ID]", "  ogre-1 \t"}), " Огр "_cp, "Огр"_cp, "ogre-1"},
        {"Огр.creature"_cp, Crlf({"[НАЗВАНИЕ]"_cp, "", "[ID]", "x"}), "Огр"_cp, "Огр"_cp, "x"},
        {"Огр.creature"_cp, Crlf({"[НАЗВАНИЕ]"_cp, "Злой <b>огр</b>"_cp}), "Огр"_cp,
         "<DIV>Злой <b>огр</b></DIV>"_cp, ""},
        {"a.b.txt", Crlf({"[НАЗВАНИЕ]"_cp, "1", "[НАЗВАНИЕ]"_cp, "2"}), "a.b", "<DIV>2</DIV>", ""},
        {"noext", "", "noext", "noext", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto record = test::LoadRecord<TGameInfo>(dir, c.file, c.text);
        // Dir equals the temporary folder's path exactly, in the form that the other tests join
        // directly to file names.
        EXPECT_EQ(record->Dir, dir.Path()) << c.file;
        EXPECT_EQ(record->Name, c.name) << c.file;
        EXPECT_EQ(record->Title, c.title) << c.file;
        EXPECT_EQ(record->Id, c.id) << c.file;
    }
}

// With an empty StyleSheet only the body is handed through. With a sheet set, the link HREF is the
// program folder from LogCapture followed by the sheet as given. The title element stays empty in
// both cases.
TEST(RecordBase, MakeHtmlWrapsTheBodyAndLinksTheStyleSheetFromTheProgramFolder) {
    LogCapture log;
    TProbeInfo record;
    record.Body = "BODY";
    EXPECT_EQ(record.MakeHtml("/base/"), "<html><head><title></title></head><body>BODY@/base/</body></html>");
    record.Sheet = "/styles/x.css";
    EXPECT_EQ(record.MakeHtml("/base/"),
              "<html><head><title></title><link REL=\"stylesheet\" TYPE=\"text/css\" "
              "HREF=\"" +
                  log.AppPath() + "/styles/x.css\"></head><body>BODY@/base/</body></html>");
}

// An include with a value splices the other file's lines in place of its header line, and sections
// do not restart at the file boundary. The included text joins the open ОПИСАНИЕ section, a header
// inside it opens АТАКИ, and the outer line after the include then lands in АТАКИ.
TEST(Includes, ContinueTheOpenSection) {
    LogCapture log;
    TempDir dir;
    dir.Write("more.inc", Crlf({"included line", "[АТАКИ]"_cp, "bite"}));
    const auto record = test::LoadRecord<TProbeInfo>(
        dir, "beast.creature", Crlf({"[ОПИСАНИЕ]"_cp, "own line", "[ФАЙЛ = more.inc]"_cp, "after include"}));
    EXPECT_EQ(record->Sections, (std::vector<std::string>{"ОПИСАНИЕ||own line\nincluded line"_cp,
                                                          "АТАКИ||bite\nafter include"_cp}));
    EXPECT_TRUE(log.Lines().empty());
}

// "части\первая.inc" finds "Части/Первая.INC", so backslashes and letter case do not matter. The
// nested "второй.inc" is looked up in the record's own folder, not in Части, which is why the text
// from the record's folder is expected.
TEST(Includes, ResolveAgainstTheRecordsFolderWithAnySeparatorAndLetterCase) {
    LogCapture log;
    TempDir dir;
    dir.Write("Части/Первая.INC"_cp, Crlf({"first", "[ФАЙЛ=второй.inc]"_cp}));
    dir.Write("второй.inc"_cp, "second from the record's folder");
    dir.Write("Части/второй.inc"_cp, "second from the included file's folder");
    const auto record =
        test::LoadRecord<TProbeInfo>(dir, "r.txt", Crlf({"[A]", "[ФАЙЛ = части\\первая.inc]"_cp, "end"}));
    EXPECT_EQ(record->Sections, std::vector<std::string>{"A||first\nsecond from the record's folder\nend"});
    EXPECT_TRUE(log.Lines().empty());
}

// The log line quotes the include value as written and names the outer record's full path. The
// sections after the failed include are still parsed, so Title and Id are set.
TEST(Includes, AMissingFileIsLoggedAndLoadingGoesOn) {
    LogCapture log;
    TempDir dir;
    const std::string path = dir.Write(
        "Огр.creature"_cp, Crlf({"[НАЗВАНИЕ]"_cp, "Огр"_cp, "[ФАЙЛ = нет\\такого.inc]"_cp, "[ID]", "ogre"}));
    TProbeInfo record;
    record.LoadFromFile(path);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "Can't insert file 'нет\\такого.inc' in text source '"_cp + path + "'"});
    EXPECT_EQ(record.Title, "<DIV>Огр</DIV>"_cp);
    EXPECT_EQ(record.Id, "ogre");
}

// An include of a file that is already being read is refused and logged like a missing one, and
// the text before it stays. Spellings are compared after resolving: "./SELF.TXT" and
// "sub/../self.txt" both reach self.txt, and "sub/keep" is written only so that the sub folder
// exists. For a.txt and b.inc the log names a.txt, the loaded record, even though the refused
// include stands in b.inc.
TEST(Includes, CyclesAreLoggedAsFailedIncludes) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files; // the first one is loaded
        std::string body;
        std::vector<std::string> failed; // include values that are logged
    } cases[] = {
        {"a file including itself",
         {{"self.txt", Crlf({"[A]", "x", "[ФАЙЛ=self.txt]"_cp})}},
         "x",
         {"self.txt"}},
        {"the same file spelled differently",
         {{"self.txt", Crlf({"[A]", "x", "[ФАЙЛ=./SELF.TXT]"_cp, "[ФАЙЛ=sub/../self.txt]"_cp})},
          {"sub/keep", ""}},
         "x",
         {"./SELF.TXT", "sub/../self.txt"}},
        {"two files including each other",
         {{"a.txt", Crlf({"[A]", "a", "[ФАЙЛ=b.inc]"_cp})}, {"b.inc", Crlf({"b", "[ФАЙЛ=a.txt]"_cp, "b2"})}},
         "a\nb\nb2",
         {"a.txt"}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TempDir dir;
        std::string path;
        // Only the path of the first written file is kept and loaded; the other files exist to be
        // included.
        for (const auto& [name, text] : c.files) {
            const std::string written = dir.Write(name, text);
            if (path.empty())
                path = written;
        }
        TProbeInfo record;
        record.LoadFromFile(path);
        EXPECT_EQ(record.Sections, std::vector<std::string>{"A||" + c.body}) << c.what;
        std::vector<std::string> expected;
        for (const std::string& value : c.failed)
            expected.push_back("Can't insert file '" + value + "' in text source '" + path + "'");
        EXPECT_EQ(log.Lines(), expected) << c.what;
    }
}

TEST(Includes, ADeepChainIsCutWithOneLogLine) {
    LogCapture log;
    TempDir dir;
    constexpr int kFiles = 60;
    for (int i = 1; i <= kFiles; ++i)
        dir.Write("c" + std::to_string(i) + ".inc",
                  Crlf({"c" + std::to_string(i), "[ФАЙЛ=c"_cp + std::to_string(i + 1) + ".inc]"}));
    const auto record = test::LoadRecord<TProbeInfo>(dir, "root.txt", Crlf({"[A]", "[ФАЙЛ=c1.inc]"_cp}));

    ASSERT_EQ(record->Sections.size(), 1u);
    // Dropping the "A||" prefix leaves the body, one line per file that was read.
    const std::vector<std::string> lines = SplitPieces(record->Sections[0].substr(3), "\n", false);
    const int reached = static_cast<int>(lines.size());
    ASSERT_GE(reached, 16) << "a reasonable nesting must work";
    ASSERT_LT(reached, kFiles);
    for (int i = 0; i < reached; ++i)
        EXPECT_EQ(lines[i], "c" + std::to_string(i + 1));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Can't insert file 'c" + std::to_string(reached + 1) +
                                                    ".inc' in text source '" + dir.Path() + "root.txt'"});
}

TEST(Includes, FilesIncludingOthersSeveralTimesDoNotMultiplyWithoutEnd) {
    // Each level includes the next one twice: 2^30 inclusions if nothing stopped it.
    LogCapture log;
    TempDir dir;
    constexpr int kLevels = 30;
    for (int i = 0; i < kLevels; ++i) {
        const std::string next = "[ФАЙЛ=l"_cp + std::to_string(i + 1) + ".inc]";
        dir.Write("l" + std::to_string(i) + ".inc", Crlf({"x", next, next}));
    }
    dir.Write("l" + std::to_string(kLevels) + ".inc", "leaf");
    const auto record = test::LoadRecord<TProbeInfo>(dir, "root.txt", Crlf({"[A]", "[ФАЙЛ=l0.inc]"_cp}));
    ASSERT_EQ(record->Sections.size(), 1u);
    // The test asks only that loading ends with one section and that the first log line is a
    // refused include of some level.
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().front().rfind("Can't insert file 'l", 0), 0u) << log.Lines().front();
}

// A NUL byte inside the text is read as a blank in both the title and the ID, so "Аб", NUL, "вг"
// becomes "Аб вг".
TEST(ContentFiles, AZeroByteReadsAsABlank) {
    TempDir dir;
    const std::string zero(1, '\0');
    const auto record = test::LoadRecord<TGameInfo>(
        dir, "z.txt", "[НАЗВАНИЕ]\r\nАб"_cp + zero + "вг\r\n[ID]\r\nid"_cp + zero + "x");
    EXPECT_EQ(record->Title, "<DIV>Аб вг</DIV>"_cp);
    EXPECT_EQ(record->Id, "id x");
}

TEST(ContentFiles, AFiftyMegabyteFile) {
    // Converts one huge section and still reads the sections after it.
    class TBigInfo : public TGameInfo {
    public:
        std::string Converted;
        bool ParseSection(const std::string& name, const std::string& value,
                          const std::string& body) override {
            // Only the ТЕКСТ section is converted; every section, this one included, still goes to
            // the base parser.
            if (name == "ТЕКСТ"_cp)
                Converted = ConvertText(body);
            return TGameInfo::ParseSection(name, value, body);
        }
    };
    // The line is 26 single-byte CP1251 characters. With CRLF each copy takes 28 bytes, which is
    // why kLines is 50 MiB divided by 28, giving 1872457 lines.
    const std::string line = "строка <b>текста</b> a > b"_cp;
    constexpr size_t kLines = 50u * 1024 * 1024 / 28;
    std::string text = "[ТЕКСТ]\r\n"_cp;
    text.reserve(kLines * (line.size() + 2) + 64);
    for (size_t i = 0; i < kLines; ++i)
        text += line + "\r\n";
    text += Crlf({"[НАЗВАНИЕ]"_cp, "Конец"_cp});
    // The decimal bound checks that the text really passes fifty million bytes before it is
    // written.
    ASSERT_GE(text.size(), 50u * 1000 * 1000);

    TempDir dir;
    TBigInfo record;
    record.LoadFromFile(dir.Write("big.txt", text));
    EXPECT_EQ(record.Title, "<DIV>Конец</DIV>"_cp);
    const std::string convertedLine = "строка <b>текста</b> a &gt; b"_cp;
    // ConvertText wraps the text in "<DIV>" and "</DIV>", 11 bytes together. It turns each of the
    // kLines - 1 line breaks into one blank and escapes the bare ">" as "&gt;" while the <b> tags
    // stay, so each 26-byte line becomes 29 bytes.
    ASSERT_EQ(record.Converted.size(), 11 + kLines * convertedLine.size() + (kLines - 1));
    EXPECT_EQ(record.Converted.substr(0, 5 + convertedLine.size() + 1), "<DIV>" + convertedLine + " ");
    EXPECT_EQ(record.Converted.substr(record.Converted.size() - convertedLine.size() - 7),
              " " + convertedLine + "</DIV>");
}

// An 8 MiB line is read whole as a title body, as a header name and as an ID. The bracketed copy
// opens a section named by its text with an empty body, which makes three sections.
TEST(ContentFiles, OneEnormousLine) {
    TempDir dir;
    const std::string huge(8u * 1024 * 1024, 'x');
    const auto record = test::LoadRecord<TProbeInfo>(
        dir, "line.txt", "[НАЗВАНИЕ]\r\n"_cp + huge + "\r\n[" + huge + "]\r\n[ID]\r\n" + huge);
    EXPECT_EQ(record->Title, "<DIV>" + huge + "</DIV>");
    EXPECT_EQ(record->Id, huge);
    ASSERT_EQ(record->Sections.size(), 3u);
    EXPECT_EQ(record->Sections[1], huge + "||");
}

// The error names the missing file. Name and Dir are already set from the path when the error is
// raised, while Title stays empty rather than falling back to Name.
TEST(ContentFiles, AMissingFileOrAFolderRaisesTheFileOpenError) {
    TempDir dir;
    TGameInfo missing;
    try {
        missing.LoadFromFile(dir.Path() + "нет.creature"_cp);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const EFileOpenError& error) {
        EXPECT_NE(std::string(error.what()).find("нет.creature"_cp), std::string::npos) << error.what();
    }
    EXPECT_EQ(missing.Name, "нет"_cp);
    EXPECT_EQ(missing.Dir, dir.Path());
    EXPECT_EQ(missing.Title, "");

    LogCapture log;
    // Writing a file under "folder.inc" makes folder.inc a directory. Loading it directly throws,
    // but including it, matched despite letter case, is logged and loading goes on.
    dir.Write("folder.inc/inside", "");
    TGameInfo folder;
    EXPECT_THROW(folder.LoadFromFile(dir.Path() + "folder.inc"), EFileOpenError);
    const auto including =
        test::LoadRecord<TGameInfo>(dir, "f.txt", Crlf({"[ФАЙЛ=FOLDER.INC]"_cp, "[ID]", "f"}));
    EXPECT_EQ(including->Id, "f");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"Can't insert file 'FOLDER.INC' in text source '" +
                                                    dir.Path() + "f.txt'"});
}

// Exit codes of the unreadable-file check, which runs in a child process.
enum UnreadableResult { kUnreadableOk, kReadAnyway, kIncludeNotLogged, kCannotDropRoot };

// The returned UnreadableResult code becomes the child's exit code. The locked file must fail to
// open, and the record that includes it must still read its ID while logging exactly one refused
// include. The group is changed before the user because a process that has given up root can no
// longer change its group.
int TryUnreadable(const std::string& locked, const std::string& including) {
    // Permissions do not stop root from reading: the check drops to an unprivileged user.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return kCannotDropRoot;
    LogCapture log;
    try {
        TGameInfo record;
        record.LoadFromFile(locked);
        return kReadAnyway;
    } catch (const EFileOpenError&) {
    }
    TGameInfo record;
    record.LoadFromFile(including);
    if (record.Id != "r" ||
        log.Lines() !=
            std::vector<std::string>{"Can't insert file 'locked.txt' in text source '" + including + "'"})
        return kIncludeNotLogged;
    return kUnreadableOk;
}

// chmod 0 removes every permission from locked.txt, and the CP1251 paths are converted to UTF-8
// for the system calls. EXPECT_EXIT runs the check in a child process, so dropping root there
// leaves the other tests untouched.
TEST(ContentFiles, AFileWithoutReadPermission) {
    TempDir dir;
    const std::string locked = dir.Write("locked.txt", Crlf({"[НАЗВАНИЕ]"_cp, "x"}));
    const std::string including = dir.Write("r.txt", Crlf({"[ФАЙЛ=locked.txt]"_cp, "[ID]", "r"}));
    ASSERT_EQ(::chmod(Cp1251ToUtf8(locked).c_str(), 0), 0);
    // The folders on the way must stay reachable for the unprivileged user.
    ::chmod(Cp1251ToUtf8(dir.Path()).c_str(), 0755);
    EXPECT_EXIT(std::exit(TryUnreadable(locked, including)), testing::ExitedWithCode(kUnreadableOk), "");
}

// ResolvePath always joins the name to the folder, and drive letters, shares and leading
// backslashes are not treated as absolute. A folder without a trailing separator gets "/" added
// ("/data/x" with "a.png" gives "/data/x/a.png"), while one ending in a backslash gets nothing
// more. An empty folder stands for the program folder, and an empty name returns the folder
// itself.
TEST(ResolvePath, EveryNameIsAppendedDrivesAndSharesToo) {
    LogCapture log; // a known AppDir
    const std::string app = log.AppPath();
    struct Case {
        std::string folder, name, expected;
    } cases[] = {
        {"/data/x/", "a.png", "/data/x/a.png"},
        {"/data/x", "a.png", "/data/x/a.png"},
        {"C:\\game\\", "a.png", "C:\\game\\a.png"},
        {"/data/", "pics\\a.png", "/data/pics\\a.png"},
        {"/data/", "C:\\pics\\a.png", "/data/C:\\pics\\a.png"},
        {"/data/", "d:a.png", "/data/d:a.png"},
        {"/data/", "\\\\server\\share\\a.png", "/data/\\\\server\\share\\a.png"},
        {"/data/", "\\single\\a.png", "/data/\\single\\a.png"},
        {"/data/", "1:a.png", "/data/1:a.png"},
        {"", "/styles/creatures.css", app + "/styles/creatures.css"},
        {"", "a.png", app + "a.png"},
        {"/data/", "", "/data/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
}

// The text is trimmed of blanks, tabs and line ends and compared without regard to case, Cyrillic
// included. Only "1", "true" and "да" are true, so "yes", "11" and "д а" are false.
TEST(ParseBool, OneTrueAndYesInAnyCase) {
    struct Case {
        std::string text;
        bool expected;
    } cases[] = {
        {"1", true},       {" TRUE ", true},      {"true", true},    {"True", true},   {"ДА"_cp, true},
        {"да"_cp, true},   {"\tдА\r\n"_cp, true}, {"0", false},      {"", false},      {"yes", false},
        {"нет"_cp, false}, {"11", false},         {"д а"_cp, false}, {"TRUE1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBool(c.text), c.expected) << Cp1251ToUtf8(c.text);
}

// Leading white space and one sign are skipped, and digits are read up to the first other
// character; no digits gives 0. 4294967298, which is 2^32 + 2, reads as 2.
TEST(TextToLong, ReadsLikeAtol) {
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"7", 7},      {"  -12x", -12},   {"+5", 5},     {"x", 0},     {"", 0},
        {"\t\n 3", 3}, {"-", 0},          {"12 34", 12}, {"0019", 19}, {"2147483647", 2147483647},
        {"- 3", 0},    {"4294967298", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToLong(c.text), c.expected) << c.text;
}

} // namespace
} // namespace ovr
