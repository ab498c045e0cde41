#include "TestSupport.h"

#include "text/Cp1251.h"
#include "text/FileAccess.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace ovr::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("olverno-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string TempDir::Path() const { return Utf8ToCp1251(root_.string()) + "/"; }

std::string TempDir::Write(const std::string& relative1251, const std::string& bytes) const {
    const std::string path = Path() + relative1251;
    const std::filesystem::path native(Cp1251ToUtf8(path));
    std::filesystem::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary) << bytes;
    return path;
}

std::string ReadAll(const std::string& path1251) {
    std::ifstream in(NativePath(path1251), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace ovr::test
