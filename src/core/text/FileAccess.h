#pragma once
// Every file access of the core goes through here. Paths are Windows-1251 text as written in
// content (content is written on Windows): either separator is accepted, and a name that does not
// exist exactly is matched component by component ignoring letter case.
//
// A file or folder whose name has letters 1251 lacks is written in a path in its foreign-name
// form (ForeignNamePath): the byte 0x98, which 1251 leaves unused, followed by the hex digits of
// the name's file-system bytes. Such a path leads to exactly that entry, so two names that both
// read "??" in 1251 stay two files; DisplayPath shows the form as the "?" text.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

// The one "file cannot be opened" error. Its message names the file.
class EFileOpenError : public std::runtime_error {
public:
    explicit EFileOpenError(const std::string& path, const std::string& reason = "");
};

// The platform separator, used wherever a folder gets its trailing separator.
constexpr char kPathSeparator = '/';

// True for both separators a content author may write.
inline bool IsPathSeparator(char c) {
    return c == '/' || c == '\\';
}

// The file-system path (UTF-8) of a 1251 path: separators normalised, and when the exact name
// is missing, each component matched ignoring letter case. A path that matches nothing comes back
// converted but otherwise as written.
std::string NativePath(std::string_view path1251);

// The file-system path of a 1251 path exactly as written: separators normalised and foreign-name
// forms decoded, but no letter-case matching. Every file the program writes is written here, so a
// save never replaces a file whose name differs only in letter case.
std::string ExactNativePath(std::string_view path1251);

// The 1251 path that leads exactly to a file-system path (the installation folder, the user's
// data folder, a session file picked in a dialog): each component as ForeignNamePath gives it, so
// a folder named in any script, or with a backslash in its name, is reached as the system names it.
std::string PathFromNative(std::string_view nativePath);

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

// ReadContentFile through the thread's TSharedFileCache: the text the cache holds, or without a
// cache, the text read into `storage`.
std::string_view ReadSharedContentFile(std::string_view path1251, std::string& storage);
// FileIdentity through the thread's TSharedFileCache when there is one.
std::string SharedFileIdentity(std::string_view path1251);

// The largest content file that is read; a larger one cannot be opened.
constexpr int64_t kMaxContentFileSize = int64_t{64} << 20;

bool FileExists(std::string_view path1251);
bool DirectoryExists(std::string_view path1251);

// Whether the path, read as written, stays inside the installation folder: it starts with AppDir
// and its ".." never climb above it (symbolic links are left to IsInsideInstallation).
bool NamesPlaceInside(std::string_view path1251);
// Whether the path, after every "..", symbolic link and letter-case match, stays inside the
// installation folder (AppDir). Always true while no installation folder is set.
bool IsInsideInstallation(std::string_view path1251);
// Whether the file name ends with one of the kinds of document a game master keeps beside a game:
// documents (html, htm, txt, pdf, rtf, odt, ods, odp, doc, docx, xls, xlsx, ppt, pptx, epub, djvu,
// fb2), pictures (png, jpg, jpeg, gif, svg, bmp, webp) and sound or video (mp3, ogg, oga, flac,
// wav, m4a, mp4, webm, mkv); letter case ignored.
bool IsDocumentKind(std::string_view path);
// Whether a document may be handed to the desktop's opener: a regular file inside the
// installation of one of the document kinds (IsDocumentKind) that is not executable.
bool IsOpenableDocument(std::string_view path1251);

// Opens a file the program writes (the log) at its exact path for writing, creating it with
// `mode` when missing: a symbolic link in its last component is refused, and so is anything but a
// regular file. `truncate` empties it only after it has been found to be a regular file. -1 with
// errno set on failure (ELOOP for a link, EINVAL for anything else that is not a regular file).
int OpenRegularFileForWriting(std::string_view path1251, bool truncate, unsigned mode = 0644);

// The whole file, as raw bytes, in one read. Throws EFileOpenError. Only a regular file inside the
// installation of at most kMaxContentFileSize bytes is read, and it is opened without blocking:
// folders, pipes, devices and sockets, files outside and larger files are not opened.
// With `identity`, the file's FileIdentity is stored there as well (without a second look-up).
std::string ReadFileBytes(std::string_view path1251, std::string* identity = nullptr);
// The whole file as 1251 text: a UTF-8 file is converted (see ContentBytesTo1251).
std::string ReadContentFile(std::string_view path1251, std::string* identity = nullptr);

struct DirEntry {
    std::string name;       // 1251, for display and the log: letters 1251 lacks read "?"
    std::string pathName;   // 1251, to build paths by: `name`, or its foreign-name form
    std::string nativePath; // the file-system path of the entry, to open it by
    bool isDirectory = false;
    bool isRegularFile = false; // the listing found a regular file, not a link
};

// ReadContentFile of a file a folder listing returned, by the file-system path it gave
// (DirEntry::nativePath): names with letters 1251 lacks stay apart. `path1251` names the file in
// the error. The text goes to `text`, whose buffer is reused.
void ReadListedContentFile(const DirEntry& entry, std::string_view path1251, std::string& text,
                           std::string* identity = nullptr);

// The 1251 path component that leads to the file-system name: its 1251 text when 1251 holds
// every letter of it, else its foreign-name form.
std::string ForeignNamePath(std::string_view nativeName);
// The path as a reader sees it: every foreign-name form shown as its 1251 text ("??").
std::string DisplayPath(std::string_view path1251);
// The entries of one folder by name, letter case ignored (as Windows lists a folder), without "."
// and "..". A missing folder: empty.
std::vector<DirEntry> ListDirectory(std::string_view dir1251);
// Regular files of one folder (not its sub-folders) whose names end with `extension`
// (".creature"), letter case ignored; in the order of ListDirectory.
std::vector<DirEntry> ListFilesWithExtension(std::string_view dir1251, std::string_view extension);

// Creates the folder and all missing parents; false on failure.
bool CreateFolders(std::string_view dir1251);

// The folder part of a path, with its trailing separator ("" when there is none).
std::string ExtractFileDir(std::string_view path);
// The file-name part of a path.
std::string ExtractFileName(std::string_view path);
// The extension from the last dot of the file name, dot included ("" when there is none).
std::string ExtractFileExt(std::string_view path);
// `dir` with a trailing separator ensured (an empty dir stays empty).
std::string IncludeTrailingSeparator(std::string dir);

} // namespace ovr
