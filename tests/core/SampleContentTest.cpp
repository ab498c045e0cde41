// The bundled sample installation must read without a single content error: every creature,
// class, spell, book page, module, room, item and map of it is checked the way --check reads it.
#include "TestSupport.h"

#include "core/app/Headless.h"
#include "core/text/Cp1251.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace ovr {
namespace {

// The lines a clean reading writes; anything else is a report about the content.
bool IsProgressLine(const std::string& line) {
    static const std::regex progress(
        "Reading (creatures|characters|book structure|spells|modules)\\.\\.\\.|"
        "Found [0-9]+ (creature|character|spell|module)\\(s\\)|"
        "Initialized 18 spell level\\(s\\):|  Spell level .*|    (Extended|Level [0-9]+) .*|"
        "Initialization OK|Finalization|Module '.*' (initialized|files loaded)");
    return std::regex_match(line, progress);
}

TEST(SampleContent, ReadsWithoutContentErrors) {
    test::TempDir dir;
    // A copy, so that the log and the saves folder are not written into the source tree.
    std::filesystem::copy(OLVERNO_SAMPLE_DIR, Cp1251ToUtf8(dir.Path()),
                          std::filesystem::copy_options::recursive);
    SetAppDir(dir.Path());
    ResetLogStarted();
    std::ostringstream out;
    ASSERT_EQ(RunCheck(out), 0);

    std::istringstream lines(Utf8ToCp1251(out.str()));
    std::vector<std::string> reports;
    int modules = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!IsProgressLine(line))
            reports.push_back(Cp1251ToUtf8(line));
        modules += line.ends_with("' files loaded");
    }
    EXPECT_EQ(reports, std::vector<std::string>{});
    EXPECT_GE(modules, 2);
    const std::string log = test::ReadAll(dir.Path() + "ovrLog.txt");
    EXPECT_NE(log.find("Found 18 creature(s)"), std::string::npos);
    EXPECT_NE(log.find("Found 47 spell(s)"), std::string::npos);
}

} // namespace
} // namespace ovr
