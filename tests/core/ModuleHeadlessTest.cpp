// The module parts of the modes without a window: --check loads every module, --render shows
// module cards, items, maps and rooms.
#include "ModuleFixtures.h"

#include "core/app/Headless.h"
#include "core/app/HeadlessPlay.h"
#include "core/text/Cp1251.h"
#include "core/text/TextTools.h"

#include <sstream>
#include <stdexcept>

namespace ovr {
namespace {

using Strings = std::vector<std::string>;

// The tower module has an item, a map listing an image beside level1.map, and two rooms. The
// hall's variant to "зал" is the one --check reports.
class ModuleHeadlessTest : public test::TModuleTest {
protected:
    void SetUp() override {
        TModuleTest::SetUp();
        // The queue the base fixture installed is removed before the headless run.
        SetMainThreadQueue(nullptr); // the headless modes bring their own
        dir.Write("RulesBook/RulesBook.info", "");
        dir.Write(
            "Modules/tower/tower.module",
            "[НАЗВАНИЕ]\nБашня\n[ОПИСАНИЕ]\nСтарая башня.\n[КАРТЫ]\nlevel1.map = Этаж, plan.jpg = План\n"_cp);
        dir.Write("Modules/tower/key.item", "[НАЗВАНИЕ]\nКлюч\n[РИСУНОК]\nkey.png\n"_cp);
        dir.Write("Modules/tower/level1.map",
                  "[НАЗВАНИЕ]\nПервый этаж\n[ТЕКСТ]\nПлан.\n[ПОДСКАЗКИ]\n1,2,3,4, Зал\n"_cp);
        dir.Write("Modules/tower/hall.room", R"([НАЗВАНИЕ]
Зал
[ТЕКСТ]
Здесь <ITEM=key>.
[ВАРИАНТ = cellar]
Вниз
[ВАРИАНТ = зал]
Никуда
[ТЕКСТ = more]
Ещё
)"_cp);
        dir.Write("Modules/tower/cellar.room", "[ТЕКСТ]\nПодвал\n"_cp);
    }

    struct Result {
        int status;
        std::string out, err;
    };
    // The name goes to RunRender as 1251, and the page and errors are captured separately with the
    // returned status.
    Result Render(const std::string& kind, const std::string& name) {
        std::ostringstream out, err;
        const int status = RunRender(kind, Utf8ToCp1251(name), out, err);
        return {status, out.str(), err.str()};
    }
};

// An output whose first write fails with the given error, standing for anything that fails while
// the moves are made and the page printed.
template <class TError> class TFailingOutput : public std::streambuf {
protected:
    // Both the single-character and bulk write paths throw, so the first write of any size raises
    // TError.
    int_type overflow(int_type) override { throw TError(); }
    std::streamsize xsputn(const char*, std::streamsize) override { throw TError(); }
};

// The 1251 message appears in UTF-8 on err and unchanged in the log.
struct TDiskFull : std::runtime_error {
    TDiskFull() : std::runtime_error("Нет места на диске"_cp) {}
};

// A standard exception reports its what(), and a thrown int reports "unknown error". Each run
// exits with 1, and the log ends with the exception line followed by "Finalization".
TEST_F(ModuleHeadlessTest, PlayEndsWithStatusOneOnAnyError) {
    TFailingOutput<std::bad_alloc> outOfMemory;
    TFailingOutput<TDiskFull> diskFull;
    TFailingOutput<int> unknown;
    const struct {
        std::streambuf* output;
        std::string message; // UTF-8
    } cases[] = {
        {&outOfMemory, "std::bad_alloc"},
        {&diskFull, "Нет места на диске"},
        {&unknown, "unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The log state is reset so each run writes its own start and end.
        ResetLogStarted();
        std::ostream out(c.output);
        // With badbit set, the exception thrown inside the buffer reaches RunPlay instead of only
        // marking the stream bad.
        out.exceptions(std::ios::badbit); // the failure reaches the run
        std::ostringstream err;
        EXPECT_EQ(RunPlay({"room:tower.hall"}, out, err), 1);
        EXPECT_EQ(err.str(), "Exception: " + c.message + "\n");
        const Strings lines = SplitLines(test::ReadAll(dir.Path() + "ovrLog.txt"));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "Exception: " + Utf8ToCp1251(c.message));
        EXPECT_EQ(lines.back(), "Finalization");
    }
}

// A table file that cannot be opened does not stop the room. The text around it is printed and
// status is 0, while the log names the full path and the reason.
TEST_F(ModuleHeadlessTest, PlayShowsARoomWhoseTableIsGone) {
    dir.Write("Modules/tower/vault.room",
              "[НАЗВАНИЕ]\nХранилище\n[ТЕКСТ]\nСундук. <table=gone.table> Пусто.\n"_cp);
    std::ostringstream out, err;
    EXPECT_EQ(RunPlay({"room:tower.vault"}, out, err), 0);
    EXPECT_EQ(err.str(), "");
    for (const char* text : {"Сундук.", "Пусто."})
        EXPECT_NE(out.str().find(text), std::string::npos) << out.str();
    const std::string log = test::ReadAll(dir.Path() + "ovrLog.txt");
    EXPECT_NE(log.find("Can't insert table '" + dir.Path() + "Modules/tower/gone.table': Cannot open file"),
              std::string::npos)
        << log;
}

TEST_F(ModuleHeadlessTest, CheckLoadsEveryModuleAndLogsItsReports) {
    dir.Write("Modules/cave/cave.module", "[НАЗВАНИЕ]\nПещера\n"_cp);
    std::ostringstream out;
    EXPECT_EQ(RunCheck(out), 0);

    const Strings lines = SplitLines(test::ReadAll(dir.Path() + "ovrLog.txt"));
    // The lines just before "Initialization OK" are the module search and its count.
    const auto initialized = std::find(lines.begin(), lines.end(), "Initialization OK");
    ASSERT_NE(initialized, lines.end());
    EXPECT_EQ(*(initialized - 1), "Found 2 module(s)");
    EXPECT_EQ(*(initialized - 2), "Reading modules...");
    Strings after(initialized + 1, lines.end());
    const Strings tower{"Module 'Башня' initialized"_cp, "Error [ВАРИАНТ] syntax in room: 'hall'"_cp,
                        "Module 'Башня' files loaded"_cp};
    const Strings cave{"Module 'Пещера' initialized"_cp, "Module 'Пещера' files loaded"_cp};
    // One batch per module in list order (the file system's), then the end.
    Strings expected = after.front() == tower.front() ? tower : cave;
    for (const std::string& line : after.front() == tower.front() ? cave : tower)
        expected.push_back(line);
    expected.push_back("Finalization");
    EXPECT_EQ(after, expected);
    // Console output matches the log converted to UTF-8.
    EXPECT_EQ(out.str(), Cp1251ToUtf8(test::ReadAll(dir.Path() + "ovrLog.txt"))); // the console echo
}

TEST_F(ModuleHeadlessTest, RenderModuleItemMapAndRoom) {
    // Paths in the page are UTF-8.
    const std::string moduleDir = Cp1251ToUtf8(dir.Path()) + "Modules/tower/";
    struct Case {
        const char* kind;
        const char* name;
        Strings pieces; // in this order in the page
    } cases[] = {
        {"module",
         "tower",
         {"/styles/modules.css", "<div class=\"hdr1\"><DIV>Башня</DIV></div>", "Старая башня."}},
        {"item",
         "key",
         {"/styles/items.css", "<div class=\"hdr1\">Ключ</div>", "src=\"" + moduleDir + "key.png\""}},
        {"map",
         "tower.level1.map",
         {"/styles/modules.css", "<div class=\"hdr1\">Первый этаж</div>", "План."}},
        {"room",
         "tower.hall",
         {"/styles/gametext.css\"></head><body><h1><DIV>Зал</DIV></h1>",
          "Здесь <a class=\"itemlink\" href=\"item:key\">Ключ</a>.", "<ul><li><DIV>Вниз</DIV></li></ul><hr>",
          "<DIV>Ещё</DIV></body></html>\n"}},
    };
    for (const Case& c : cases) {
        const Result result = Render(c.kind, c.name);
        EXPECT_EQ(result.status, 0) << c.kind << ": " << result.err;
        size_t at = 0;
        // Each piece is searched from where the last one was found, so the order is checked too.
        // Once a piece is missing, every later search also fails.
        for (const std::string& piece : c.pieces) {
            at = result.out.find(piece, at);
            EXPECT_NE(at, std::string::npos) << c.kind << " lacks " << piece << " in " << result.out;
        }
    }
}

// Names with the wrong case, the wrong kind, a file that is not a map, an unknown module or a
// missing room all give status 2, no page and a single error line.
TEST_F(ModuleHeadlessTest, RenderRejectsNamesThatNameNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"module", "Tower"},        {"module", "tower.hall"},  {"item", "lamp"},
        {"map", "tower"},           {"map", "tower.plan.jpg"}, {"map", "tower.other.map"},
        {"map", "cave.level1.map"}, {"room", "tower.nothing"}, {"room", "tower"},
        {"room", "cave.hall"},
    };
    for (const auto& [kind, name] : cases) {
        const Result result = Render(kind, name);
        EXPECT_EQ(result.status, 2) << kind << " " << name;
        EXPECT_EQ(result.out, "") << kind << " " << name;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << kind << " " << name;
    }
}

} // namespace
} // namespace ovr
