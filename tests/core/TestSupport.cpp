/*
 * Backs the test helpers with one temporary folder per process, named after the process id, in
 * which each TempDir takes a numbered subfolder. The process folder is a function-local static,
 * made on first use and removed with its contents at exit, while each TempDir removes its own
 * subfolder when destroyed. A gtest listener clears the installation folder before every test.
 * Paths are given in 1251 and converted to UTF-8 for the file system. RunUnprivileged forks a
 * child that drops root to the user "nobody" and reports the body's result as its exit status.
 */
#include "TestSupport.h"

#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovr::test {

namespace {

// The folder of this process's temporary folders, removed when the process ends.
class ProcessFolder {
public:
    // A folder left by an earlier process with the same id is removed first, so every run starts
    // empty.
    ProcessFolder()
        : path_(std::filesystem::temp_directory_path() / ("olverno-test-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // Removal errors are ignored here, since the destructor runs at exit with nowhere to report
    // them.
    ~ProcessFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& ProcessFolderPath() {
    static const ProcessFolder folder;
    return folder.Path();
}

// Every test starts with no installation folder, as it does in a process of its own: a folder
// set by an earlier test would put the next test's temporary files outside the installation.
class InstallationReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { SetAppDir(""); }
};

// Appends the listener during static initialization, before any test starts; gtest owns it from
// then on.
const bool kInstallationResetAdded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new InstallationReset);
    return true;
}();

} // namespace

TempDir::TempDir() {
    // The atomic counter gives each TempDir of the process its own subfolder name: 0, 1, 2 and so
    // on.
    static std::atomic<int> counter{0};
    root_ = ProcessFolderPath() / std::to_string(counter++);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

std::string TempDir::ProcessRoot() {
    return Utf8ToCp1251(ProcessFolderPath().string()) + "/";
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::Path() const {
    return Utf8ToCp1251(root_.string()) + "/";
}

std::string TempDir::Write(const std::string& relative1251, const std::string& bytes) const {
    const std::string path = Path() + relative1251;
    const std::filesystem::path native(Cp1251ToUtf8(path));
    std::filesystem::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary) << bytes;
    return path;
}

int RunUnprivileged(const std::vector<std::string>& give, const std::function<int()>& body) {
    const bool root = ::geteuid() == 0;
    // These ids apply only when getpwnam finds no "nobody" entry.
    uid_t user = 65534;
    gid_t group = 65534;
    if (const passwd* nobody = ::getpwnam("nobody")) {
        user = nobody->pw_uid;
        group = nobody->pw_gid;
    }
    if (root)
        for (const std::string& path : give)
            if (::chown(NativePath(path).c_str(), user, group) != 0)
                return -1;
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The group first: once the user is given up, so is the right to change it.
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0))
            ::_exit(125);
        // The child leaves through _exit, so no static destructors run in it. Otherwise the child
        // would remove the process folder from under the parent.
        const int result = body();
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    // A failed wait or an abnormal end, such as a signal, gives -1, the same value as a failed
    // chown or fork.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string ReadAll(const std::string& path1251) {
    std::ifstream in(NativePath(path1251), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sets both the access time and the modification time to the current time minus `seconds`;
// utimensat takes the pair in that order.
void Backdate(const std::string& path1251, int seconds) {
    timespec times[2]{};
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, Cp1251ToUtf8(path1251).c_str(), times, 0), 0) << path1251;
}

} // namespace ovr::test
