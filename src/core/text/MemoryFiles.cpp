/*
 * Keeps a thread-local chain of TMemoryFiles objects. Each constructor pushes itself and each
 * destructor restores the outer object. FindMemoryFile searches from the innermost outward, so an
 * inner object's file hides one of the same name further out. Keys ignore letter case and the
 * separator spelling.
 */
#include "core/text/MemoryFiles.h"

#include "core/text/Cp1251.h"
#include "core/text/FilePaths.h"

#include <unordered_map>

namespace ovr {

namespace {
// Each thread has its own chain, so files set on one thread are invisible to the others.
thread_local TMemoryFiles* gMemoryFiles = nullptr;

// Equal for every spelling of one name, as the disk look-up matches names.
std::string MemoryKey(std::string_view path1251) {
    return "memory:" + UpperCase1251(NormaliseSeparators(path1251));
}
} // namespace

struct TMemoryFiles::Entries {
    std::unordered_map<std::string, std::string_view> files;
};

TMemoryFiles::TMemoryFiles() : entries_(new Entries), outer_(gMemoryFiles) {
    gMemoryFiles = this;
}

// This restores the pointer saved at construction, so objects must be destroyed in reverse order
// of creation, on the thread that made them.
TMemoryFiles::~TMemoryFiles() {
    gMemoryFiles = outer_;
    delete entries_;
}

void TMemoryFiles::Set(std::string_view path1251, std::string_view bytes) {
    // Only the view is stored; setting the same key again replaces the earlier view.
    entries_->files[MemoryKey(path1251)] = bytes;
}

const std::string_view* FindMemoryFile(std::string_view path1251, std::string* key) {
    if (!gMemoryFiles)
        return nullptr;
    std::string memoryKey = MemoryKey(path1251);
    for (TMemoryFiles* files = gMemoryFiles; files; files = files->outer_) {
        const auto found = files->entries_->files.find(memoryKey);
        if (found != files->entries_->files.end()) {
            *key = std::move(memoryKey);
            return &found->second;
        }
    }
    return nullptr;
}

} // namespace ovr
