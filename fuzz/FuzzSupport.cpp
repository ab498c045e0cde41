/*
 * Makes one scratch installation per process in the temporary folder, sets it as AppDir, and
 * places fuzz input at paths inside it. Installation builds the folder once through a
 * function-local static, and both content functions call it first, so either may be the first call
 * made. WriteContent puts the bytes on disk, while MemoryContent gives them only to the
 * TMemoryFiles passed in.
 */
#include "FuzzSupport.h"

#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ovr::fuzz {

namespace {

// The scratch installation goes when the process ends normally.
struct TRemovedAtExit {
    // The folder as mkdtemp produced it, in the file system's encoding rather than 1251.
    std::string Native;
    ~TRemovedAtExit() {
        std::error_code ignored;
        std::filesystem::remove_all(Native, ignored);
    }
};

} // namespace

const std::string& Installation() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable string. If
    // it fails, no target can run, so the process aborts.
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "olverno-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        // As a function-local static, it is destroyed at normal exit, removing the folder and
        // everything written under it.
        static const TRemovedAtExit removed{pattern};
        const std::string dir = Utf8ToCp1251(pattern) + "/";
        // The log of millions of runs goes nowhere.
        std::filesystem::create_symlink("/dev/null", pattern + "/ovrLog.txt");
        SetAppDir(dir);
        return dir;
    }();
    return folder;
}

std::string WriteContent(const std::string& relative, std::string_view bytes) {
    const std::string path = Installation() + relative;
    // The returned path stays in 1251, and only this copy is converted for the file system.
    const std::filesystem::path native(Cp1251ToUtf8(path));
    std::filesystem::create_directories(native.parent_path());
    std::ofstream(native, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string MemoryContent(TMemoryFiles& files, const std::string& relative, std::string_view bytes) {
    std::string path = Installation() + relative;
    files.Set(path, bytes);
    return path;
}

} // namespace ovr::fuzz
