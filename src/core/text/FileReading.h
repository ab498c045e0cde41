#pragma once
// Reading content files: one read per file, never blocking, only regular files inside the
// installation, and a file read by many records of one bulk load read only once.
#include "core/text/FolderEntries.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ovr {

// The one "file cannot be opened" error. Its message names the file.
class EFileOpenError : public std::runtime_error {
public:
    explicit EFileOpenError(const std::string& path, const std::string& reason = "");
};

// The largest content file that is read; a larger one cannot be opened.
constexpr int64_t kMaxContentFileSize = int64_t{64} << 20;

// A key that is equal for every spelling of one existing file (either separator, letter case,
// "." and "..", symbolic links); for a missing file, the native path as NativePath gives it.
std::string FileIdentity(std::string_view path1251);

// While one of these lives on a thread, ReadSharedContentFile and SharedFileIdentity on that
// thread read each file only once: start-up reads the same include or table for many records.
// It also keeps what its users work out once from such files (a table's HTML).
// Content does not change while it lives, so it must not outlive one bulk load.
class TSharedFileCache {
public:
    TSharedFileCache();
    ~TSharedFileCache();
    TSharedFileCache(const TSharedFileCache&) = delete;
    TSharedFileCache& operator=(const TSharedFileCache&) = delete;

    // Whether one lives on this thread.
    static bool Active();

    // Something worked out from the files, kept by a key of its user's choosing.
    class TDerived {
    public:
        virtual ~TDerived() = default;
    };
    // The value kept under the key by the thread's cache; nullptr when there is none.
    static TDerived* FindDerived(const std::string& key);
    // Kept by the thread's cache until it ends; dropped when no cache lives on this thread.
    static void KeepDerived(const std::string& key, std::unique_ptr<TDerived> value);

private:
    friend std::string_view ReadSharedContentFile(std::string_view path1251, std::string& storage);
    friend std::string SharedFileIdentity(std::string_view path1251);
    struct Entries;
    Entries* entries_;
    TSharedFileCache* outer_;
};

std::string_view ReadSharedContentFile(std::string_view path1251, std::string& storage);
std::string SharedFileIdentity(std::string_view path1251);

// The whole file, as raw bytes, in one read. Throws EFileOpenError. Only a regular file inside the
// installation of at most kMaxContentFileSize bytes is read, and it is opened without blocking:
// folders, pipes, devices and sockets, files outside and larger files are not opened.
// With `identity`, the file's FileIdentity is stored there as well (without a second look-up).
std::string ReadFileBytes(std::string_view path1251, std::string* identity = nullptr);
// The whole file as 1251 text: a UTF-8 file is converted (see ContentBytesTo1251).
std::string ReadContentFile(std::string_view path1251, std::string* identity = nullptr);

// ReadContentFile of a file a folder listing returned, by the file-system path it gave
// (DirEntry::nativePath): names with letters 1251 lacks stay apart. `path1251` names the file in
// the error. The text goes to `text`, whose buffer is reused.
void ReadListedContentFile(const DirEntry& entry, std::string_view path1251, std::string& text,
                           std::string* identity = nullptr);

} // namespace ovr
