#pragma once
// Helpers for core tests: temporary installation folders and 1251 fixture files.
#include <filesystem>
#include <string>

namespace ovr::test {

// A fresh, empty folder under one folder of this process in the system's temporary folder,
// removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder as a 1251 path with a trailing separator.
    std::string Path() const;
    // The folder that holds every TempDir of this process (1251, trailing separator).
    static std::string ProcessRoot();
    // Writes `bytes` (1251 text, written as is) to the relative 1251 path, creating folders.
    std::string Write(const std::string& relative1251, const std::string& bytes) const;

private:
    std::filesystem::path root_;
};

// The whole file as bytes ("" when it is missing).
std::string ReadAll(const std::string& path1251);

// Sets a file's or folder's modification time `seconds` into the past, so that what is read of it
// now may be kept (a change now gives it a new time).
void Backdate(const std::string& path1251, int seconds = 60);

} // namespace ovr::test
