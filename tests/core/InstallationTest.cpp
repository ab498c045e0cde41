// Where the program finds its content without --data, and where it writes Saves/ and the log.
#include "TestSupport.h"

#include "core/app/Installation.h"
#include "core/play/GameSession.h"
#include "core/text/Folders.h"
#include "core/text/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ovr {
namespace {

namespace fs = std::filesystem;

// TempDir::Path() ends in a separator, since the tests append file names straight to it, so
// parent_path only drops that trailing separator and gives the folder itself: "/tmp/x/" becomes
// "/tmp/x".
fs::path Folder(const test::TempDir& dir) {
    return fs::path(dir.Path()).parent_path();
}

// Content beside the program wins when bin holds a content folder such as Creatures or Modules.
// Otherwise an existing share/olverno folder, even an empty one, is chosen and marked installed.
// Otherwise bin is used.
TEST(InstallationTest, ContentIsFoundBesideTheProgramOrUnderThePrefix) {
    const struct {
        const char* layout;
        std::vector<const char*> folders; // made under the prefix; "bin" holds the program
        std::vector<const char*> files;
        const char* expected; // relative to the prefix
        // True in exactly the cases whose expected folder is share/olverno.
        bool installed;
    } cases[] = {
        {"content beside the program", {"bin/Creatures", "share/olverno"}, {}, "bin", false},
        {"the shared installation", {"bin", "share/olverno/Creatures"}, {}, "share/olverno", true},
        {"any content folder counts", {"bin/Modules"}, {}, "bin", false},
        {"nothing anywhere", {"bin"}, {}, "bin", false},
        {"a file is no content folder", {"bin", "share/olverno"}, {"bin/Creatures"}, "share/olverno", true},
        {"a file is no installation", {"bin"}, {"share/olverno"}, "bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // Each case gets its own new prefix, so folders from an earlier layout never reach this
        // lookup.
        const test::TempDir prefix;
        for (const char* folder : c.folders)
            fs::create_directories(Folder(prefix) / folder);
        // A one-byte plain file takes the name without being a folder.
        for (const char* file : c.files)
            std::ofstream(Folder(prefix) / file) << "x";
        // The relative path is taken from bin, so with prefix P it names P/share/olverno.
        const TContentLocation found = FindContent((Folder(prefix) / "bin").string(), "../share/olverno");
        // fs::path equality compares components without normalising, so the result must read
        // P/share/olverno and not P/bin/../share/olverno.
        EXPECT_EQ(fs::path(found.dir), Folder(prefix) / c.expected);
        EXPECT_EQ(found.installed, c.installed);
    }
}

// The environment is read when the fixture is built, before the test body changes it. TearDown
// puts each variable back, unsetting those that were unset, so the cases do not leak into other
// tests.
class UserDataDirTest : public ::testing::Test {
protected:
    void TearDown() override {
        Restore("HOME", home_);
        Restore("XDG_DATA_HOME", dataHome_);
    }

    // A null value unsets the variable, which differs from setting it to the empty string; the
    // case with "" depends on that difference.
    static void Set(const char* name, const char* value) {
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

private:
    // The getenv pointer is copied into a string at once, because a later setenv or unsetenv may
    // invalidate it.
    static std::optional<std::string> Read(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        Set(name, value ? value->c_str() : nullptr);
    }

    std::optional<std::string> home_ = Read("HOME");
    std::optional<std::string> dataHome_ = Read("XDG_DATA_HOME");
};

// Only an absolute XDG_DATA_HOME is used. If it is unset, empty or relative, the path falls back
// to HOME/.local/share. With neither variable the result is the empty string, and XDG_DATA_HOME
// alone is enough without HOME.
TEST_F(UserDataDirTest, FollowsTheDesktopsDataFolder) {
    const struct {
        const char* home;
        const char* dataHome;
        const char* expected;
    } cases[] = {
        {"/home/gm", "/srv/data", "/srv/data/olverno"},
        {"/home/gm", nullptr, "/home/gm/.local/share/olverno"},
        {"/home/gm", "", "/home/gm/.local/share/olverno"},
        {"/home/gm", "relative/data", "/home/gm/.local/share/olverno"},
        {nullptr, nullptr, ""},
        {nullptr, "/srv/data", "/srv/data/olverno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "(no HOME)") + " " +
                     (c.dataHome ? c.dataHome : "(unset)"));
        Set("HOME", c.home);
        Set("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(UserDataDir(), c.expected);
    }
}

// A plain content folder is written beside. The shared installation sends writes to the user
// folder, unless that folder is empty, in which case the content folder remains the only choice.
TEST(InstallationTest, WritesBesideWritableContentOnly) {
    const test::TempDir content;
    const std::string dir = Folder(content).string();
    EXPECT_EQ(WritableDirFor({dir, false}, "/home/gm/.local/share/olverno"), dir);
    // The shared installation is never written to, even by whoever could.
    EXPECT_EQ(WritableDirFor({dir, true}, "/home/gm/.local/share/olverno"), "/home/gm/.local/share/olverno");
    // Without a home folder there is nowhere else.
    EXPECT_EQ(WritableDirFor({dir, true}, ""), dir);
    // A content folder that does not exist cannot be written beside. The user folder "/u" is
    // returned as given, without being checked.
    EXPECT_EQ(WritableDirFor({dir + "/missing", false}, "/u"), "/u");
}

TEST(InstallationTest, ReadOnlyContentSendsTheFilesToTheUser) {
    // Only the folder's permissions decide: the check runs without the superuser's privileges,
    // who may write anywhere.
    const struct {
        const char* name;
        mode_t mode;
        bool beside; // the files go beside the content
    } cases[] = {
        {"read-only content", 0555, false},
        {"writable content", 0755, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir content;
        const std::string dir = Folder(content).string();
        // ASSERT stops the case if chmod fails, so it cannot pass on the wrong permissions.
        ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
        const std::string expected = c.beside ? dir : "/u";
        // The check reports through the child's exit status: 0 when WritableDirFor picked the
        // expected folder, 1 otherwise.
        EXPECT_EQ(test::RunUnprivileged({content.Path()},
                                        [&] {
                                            return WritableDirFor({dir, false}, "/u") == expected ? 0 : 1;
                                        }),
                  0);
        ::chmod(dir.c_str(), 0755);
    }
}

// Until SetWritableDir is called, the writable folder follows the app folder. Setting the app
// folder again makes the writable folder follow it once more.
TEST(InstallationTest, LogAndSavesGoToTheWritableFolder) {
    const test::TempDir content, user;
    SetAppDir(content.Path());
    EXPECT_EQ(WritableDir(), content.Path());
    SetWritableDir(Folder(user).string());
    // This starts a new run, so the next Log begins its file in the writable folder just set.
    ResetLogStarted();
    Log("Reading creatures...");
    EXPECT_EQ(test::ReadAll(user.Path() + "ovrLog.txt"), "Reading creatures...\n");
    EXPECT_FALSE(fs::exists(content.Path() + "ovrLog.txt"));
    EXPECT_EQ(SavesDir(), user.Path() + "Saves/");
    // rfind with position 0 only looks at the start, so it acts as a starts-with test.
    EXPECT_EQ(AutoSavePath().rfind(user.Path() + "Saves/", 0), 0u);
    EXPECT_EQ(AppDir(), content.Path());
    // A new installation folder writes beside itself again.
    SetAppDir(content.Path());
    EXPECT_EQ(SavesDir(), content.Path() + "Saves/");
}

} // namespace
} // namespace ovr
