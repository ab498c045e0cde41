#pragma once
// Files held in memory: readers are fed text already in memory (the fuzz targets) through the same
// code that reads content files.
#include <string>
#include <string_view>

namespace ovr {

// While one of these lives on a thread, the files it holds are read from memory on that thread
// instead of from the disk: readers are fed text already in memory (the fuzz targets) through the
// same code that reads content files. Names match as on the disk: either separator, any letter
// case. Every other name is read from the disk as usual.
class TMemoryFiles {
public:
    TMemoryFiles();
    ~TMemoryFiles();
    TMemoryFiles(const TMemoryFiles&) = delete;
    TMemoryFiles& operator=(const TMemoryFiles&) = delete;

    // Adds or replaces the file; the bytes must outlive this object's use of them.
    void Set(std::string_view path1251, std::string_view bytes);

private:
    friend const std::string_view* FindMemoryFile(std::string_view path1251, std::string* key);
    struct Entries;
    Entries* entries_;
    TMemoryFiles* outer_;
};

// The bytes of a file held in memory on this thread (and its key), or null.
const std::string_view* FindMemoryFile(std::string_view path1251, std::string* key);

} // namespace ovr
