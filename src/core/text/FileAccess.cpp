#include "FileAccess.h"

#include "Cp1251.h"
#include "FolderListings.h"
#include "Folders.h"
#include "TextTools.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace ovr {

const std::string_view* FindMemoryFile(std::string_view path1251, std::string* key);

namespace {

std::string NormaliseSeparators(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

constexpr char kForeignNameMark = '\x98';

// The file-system name a foreign-name form stands for; false when the component is not one.
bool DecodeForeignName(std::string_view component, std::string& native) {
    if (component.size() < 3 || component.front() != kForeignNameMark || component.size() % 2 == 0)
        return false;
    std::string bytes;
    for (size_t i = 1; i + 1 < component.size(); i += 2) {
        const int high = HexDigitValue(component[i]);
        const int low = HexDigitValue(component[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
    }
    if (bytes.find('/') != std::string::npos || bytes.find('\0') != std::string::npos || bytes == "." ||
        bytes == "..")
        return false;
    native = std::move(bytes);
    return true;
}

// The file-system form of a path with '/' separators, component by component.
std::string NativeOf(std::string_view normalised1251) {
    if (normalised1251.find(kForeignNameMark) == std::string_view::npos)
        return Cp1251ToUtf8(normalised1251);
    std::string native;
    size_t pos = 0;
    for (;;) {
        const size_t end = std::min(normalised1251.find('/', pos), normalised1251.size());
        const std::string_view component = normalised1251.substr(pos, end - pos);
        std::string decoded;
        native += DecodeForeignName(component, decoded) ? decoded : Cp1251ToUtf8(component);
        if (end == normalised1251.size())
            return native;
        native += '/';
        pos = end + 1;
    }
}

bool Exists(const std::string& native) {
    struct stat info;
    return ::stat(native.c_str(), &info) == 0;
}

std::string ResolveIgnoringCase(const std::string& normalised1251) {
    std::string native;
    size_t pos = 0;
    if (normalised1251.starts_with('/')) {
        native = "/";
        pos = 1;
    }
    while (pos <= normalised1251.size()) {
        size_t end = normalised1251.find('/', pos);
        if (end == std::string::npos)
            end = normalised1251.size();
        const std::string_view component(normalised1251.data() + pos, end - pos);
        if (!component.empty()) {
            std::string decoded;
            const bool foreign = DecodeForeignName(component, decoded);
            std::string candidate = native + (foreign ? decoded : Cp1251ToUtf8(component));
            if (!foreign && !Exists(candidate) && component != "." && component != "..") {
                const std::string match = FindFolderEntryIgnoringCase(native, component);
                if (match.empty())
                    return {};
                candidate = native + match;
            }
            native = candidate;
            if (end < normalised1251.size())
                native += '/';
        }
        pos = end + 1;
    }
    return native;
}

std::string IdentityOf(const struct stat& info) {
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// Failures of our own, besides the errno values.
constexpr int kNotRegularFile = -1;

std::string FailureText(int error) {
    if (error == kNotRegularFile)
        return "Not a regular file";
    return Utf8ToCp1251(std::strerror(error));
}

// The real path of the installation folder, worked out once per AppDir text ("" when no
// installation folder is set).
std::string InstallationRoot() {
    static std::mutex lock;
    static std::string forDir;
    static std::string root;
    const std::string appDir = AppDir();
    std::lock_guard guard(lock);
    if (appDir != forDir || (root.empty() && !appDir.empty())) {
        forDir = appDir;
        std::error_code error;
        root = appDir.empty() ? std::string()
                              : std::filesystem::weakly_canonical(NativePath(appDir), error).string();
        if (error)
            root = "/nonexistent-installation/";
        else if (!root.empty() && root.back() != '/')
            root += '/';
    }
    return root;
}

// The path `native` leads to after every link and "..", when it stays inside the installation;
// "" when it leads outside. Without an installation folder every path is taken as it is.
std::string ContainedRealPath(const std::string& native) {
    const std::string root = InstallationRoot();
    if (root.empty())
        return native;
    std::error_code error;
    const std::string real = std::filesystem::weakly_canonical(native.empty() ? "." : native, error).string();
    if (error)
        return {};
    if (real.size() + 1 == root.size() && root.starts_with(real))
        return real; // the installation folder itself
    return real.starts_with(root) ? real : std::string();
}

// A folder of the installation opened once by a bulk load, kept by the thread's TSharedFileCache.
struct TOpenFolder : TSharedFileCache::TDerived {
    int Fd = -1; // -1: the folder is outside the installation or cannot be opened
    ~TOpenFolder() override {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// The open folder (given with its trailing separator) when it is inside the installation, or -1
// (always -1 without an installation folder). The installation folder does not change while a
// bulk load runs.
int OpenFolderInside(std::string_view folder) {
    thread_local std::string key; // built for every file a bulk load reads: its buffer is kept
    key.assign("open folder:").append(folder);
    if (const auto* known = dynamic_cast<const TOpenFolder*>(TSharedFileCache::FindDerived(key)))
        return known->Fd;
    auto opened = std::make_unique<TOpenFolder>();
    // Without an installation folder there is nothing to stay inside: paths are taken as they are.
    const std::string real = InstallationRoot().empty()
                                 ? std::string()
                                 : ContainedRealPath(std::string(
                                       folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder));
    if (!real.empty())
        opened->Fd = ::open(real.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int fd = opened->Fd;
    TSharedFileCache::KeepDerived(key, std::move(opened));
    return fd;
}

// Where a file inside the installation is opened from: `name` in the folder `folder`, or the whole
// path `name` (AT_FDCWD), with the entry's own status when it was looked at (`known`).
struct TContainedFile {
    int folder = AT_FDCWD;
    std::string name;
    struct stat info {};
    bool known = false;
};

// A bulk load opens each folder once and looks only at the entry itself in it. False when that
// does not apply (no bulk load, a link, an entry that cannot be looked at in its folder): the
// whole path is then resolved.
bool FindInOpenFolder(const std::string& native, TContainedFile& file) {
    const size_t slash = native.rfind('/');
    if (!TSharedFileCache::Active() || slash == std::string::npos)
        return false;
    const std::string name = native.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    // A folder outside may still hold a link that leads back in: the whole path decides then.
    const int folder = OpenFolderInside(std::string_view(native).substr(0, slash + 1));
    if (folder < 0)
        return false;
    if (::fstatat(folder, name.c_str(), &file.info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(file.info.st_mode))
        return false;
    file.folder = folder;
    file.name = name;
    file.known = true;
    return true;
}

// Whether the file is inside the installation, and how to open it.
bool FindContained(const std::string& native, TContainedFile& file) {
    if (FindInOpenFolder(native, file))
        return true;
    file.name = ContainedRealPath(native);
    return !file.name.empty();
}

// Opens `name` in `folder` (or the path `name`, with AT_FDCWD) for reading without blocking.
int OpenForReading(int folder, const char* name, int flags) {
    flags |= O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // Reading leaves the access time alone where the owner may ask so: a fresh installation would
    // otherwise have every file's inode written back on its first start-up.
    const int fd = ::openat(folder, name, flags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        return ::openat(folder, name, flags);
    return fd;
}

// Opens a regular file inside the installation, checking its type and size before it is opened;
// -1 with `error` set when it cannot be.
int OpenContained(const std::string& native, int& error) {
    // A file outside reads as missing, whether it exists or not: content learns nothing of it.
    TContainedFile file;
    if (!FindContained(native, file)) {
        error = ENOENT;
        return -1;
    }
    struct stat& info = file.info;
    if (!file.known && ::fstatat(file.folder, file.name.c_str(), &info, 0) != 0) {
        error = errno;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        return -1;
    }
    if (info.st_size > kMaxContentFileSize) {
        error = EFBIG;
        return -1;
    }
    // In an open folder the entry was no link when looked at: it must still be none.
    const int fd = OpenForReading(file.folder, file.name.c_str(), file.folder == AT_FDCWD ? 0 : O_NOFOLLOW);
    if (fd < 0)
        error = errno;
    return fd;
}

// A file a folder listing found to be a regular file (no link), opened in its open folder during
// a bulk load: the listing has looked at its type already. -1 when that does not apply or the open
// fails; the file then takes the way of every other file.
int OpenListedFile(const std::string& native) {
    const size_t slash = native.rfind('/');
    if (!TSharedFileCache::Active() || slash == std::string::npos)
        return -1;
    const std::string_view name = std::string_view(native).substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return -1;
    const int folder = OpenFolderInside(std::string_view(native).substr(0, slash + 1));
    return folder < 0 ? -1 : OpenForReading(folder, native.c_str() + slash + 1, O_NOFOLLOW);
}

// Reads a regular file of at most kMaxContentFileSize bytes into `bytes` (its buffer reused)
// without ever blocking on it: the type and size are checked before the file is opened (by the
// folder listing for a file it found to be a regular one), and again on the open file.
void ReadNative(const std::string& native, int& error, std::string* identity, std::string& bytes,
                bool listedAsFile = false) {
    int fd = listedAsFile ? OpenListedFile(native) : -1;
    if (fd < 0)
        fd = OpenContained(native, error);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxContentFileSize) {
        error = S_ISREG(info.st_mode) ? EFBIG : kNotRegularFile;
        ::close(fd);
        return;
    }
    if (identity)
        *identity = IdentityOf(info);
    // One read for the size the file reports; files that report none (or grew meanwhile) are
    // read on, up to the size limit.
    bytes.resize(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 65536);
    size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > static_cast<size_t>(kMaxContentFileSize)) {
                error = EFBIG;
                ::close(fd);
                return;
            }
            bytes.resize(std::min(bytes.size() * 2, static_cast<size_t>(kMaxContentFileSize) + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            return;
        }
        if (got == 0)
            break;
        used += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(used);
    error = 0;
}

// ForeignNamePath of a name whose 1251 text is known already.
std::string ForeignNamePathOf(std::string_view nativeName, const std::string& name1251) {
    // A backslash in a name would read as a separator: such a name takes the form as well.
    if (name1251.find(kForeignNameMark) == std::string::npos && name1251.find('\\') == std::string::npos &&
        Cp1251ToUtf8(name1251) == nativeName)
        return name1251;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string form(1, kForeignNameMark);
    for (const char c : nativeName) {
        form += kDigits[static_cast<unsigned char>(c) >> 4];
        form += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return form;
}

} // namespace

EFileOpenError::EFileOpenError(const std::string& path, const std::string& reason)
    : std::runtime_error("Cannot open file \"" + path + "\"" + (reason.empty() ? "" : ". " + reason)) {}

std::string NativePath(std::string_view path1251) {
    const std::string normalised = NormaliseSeparators(path1251);
    std::string direct = NativeOf(normalised);
    if (direct.empty() || Exists(direct))
        return direct;
    std::string matched = ResolveIgnoringCase(normalised);
    return matched.empty() ? direct : matched;
}

std::string ExactNativePath(std::string_view path1251) {
    return NativeOf(NormaliseSeparators(path1251));
}

std::string PathFromNative(std::string_view nativePath) {
    std::string path;
    size_t pos = 0;
    for (;;) {
        const size_t end = std::min(nativePath.find('/', pos), nativePath.size());
        const std::string_view component = nativePath.substr(pos, end - pos);
        if (!component.empty())
            path += ForeignNamePath(component);
        if (end == nativePath.size())
            return path;
        path += '/';
        pos = end + 1;
    }
}

std::string FileIdentity(std::string_view path1251) {
    std::string memoryKey;
    if (FindMemoryFile(path1251, &memoryKey))
        return memoryKey;
    const std::string native = NativePath(path1251);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0)
        return native;
    return IdentityOf(info);
}

bool FileExists(std::string_view path1251) {
    struct stat info;
    const std::string native = NativePath(path1251);
    return ::stat(native.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && !ContainedRealPath(native).empty();
}

bool DirectoryExists(std::string_view path1251) {
    struct stat info;
    return ::stat(NativePath(path1251).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool NamesPlaceInside(std::string_view path1251) {
    const std::string appDir = AppDir();
    if (appDir.empty())
        return true;
    const std::string path = NormaliseSeparators(path1251);
    const std::string root = NormaliseSeparators(IncludeTrailingSeparator(appDir));
    if (!path.starts_with(root))
        return false;
    int depth = 0;
    for (const std::string& component : SplitPieces(std::string_view(path).substr(root.size()), "/", false)) {
        if (component == "..")
            --depth;
        else if (component != ".")
            ++depth;
        if (depth < 0)
            return false;
    }
    return true;
}

bool IsInsideInstallation(std::string_view path1251) {
    return !ContainedRealPath(NativePath(path1251)).empty();
}

bool IsDocumentKind(std::string_view path) {
    static constexpr std::string_view kKinds[] = {
        // documents
        ".html", ".htm", ".txt", ".pdf", ".rtf", ".odt", ".ods", ".odp", ".doc", ".docx", ".xls", ".xlsx",
        ".ppt", ".pptx", ".epub", ".djvu", ".fb2",
        // pictures
        ".png", ".jpg", ".jpeg", ".gif", ".svg", ".bmp", ".webp",
        // sound and video for the table
        ".mp3", ".ogg", ".oga", ".flac", ".wav", ".m4a", ".mp4", ".webm", ".mkv"};
    const std::string extension = ExtractFileExt(path);
    return std::any_of(std::begin(kKinds), std::end(kKinds),
                       [&](std::string_view kind) { return SameTextIgnoringCase(extension, kind); });
}

bool IsOpenableDocument(std::string_view path1251) {
    // The kind is judged by the file the desktop would be handed, after every link.
    const std::string real = ContainedRealPath(NativePath(path1251));
    struct stat info;
    if (real.empty() || ::stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        return false;
    // The desktop picks its program by the name it is handed as well as by the file's own.
    return IsDocumentKind(real) && IsDocumentKind(NativePath(path1251));
}

int OpenRegularFileForWriting(std::string_view path1251, bool truncate, unsigned mode) {
    // Without blocking: a pipe with no reader fails here instead of holding the program (a regular
    // file ignores the flag). Every write goes to the end.
    const int fd =
        ::open(ExactNativePath(path1251).c_str(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::string ReadFileBytes(std::string_view path1251, std::string* identity) {
    std::string memoryKey;
    if (const std::string_view* bytes = FindMemoryFile(path1251, &memoryKey)) {
        if (identity)
            *identity = std::move(memoryKey);
        return std::string(*bytes);
    }
    int error = 0;
    std::string bytes;
    // Try the name as written first: the common case costs a single open.
    ReadNative(NativeOf(NormaliseSeparators(path1251)), error, identity, bytes);
    if (error == ENOENT || error == ENOTDIR) {
        const std::string matched = ResolveIgnoringCase(NormaliseSeparators(path1251));
        if (!matched.empty())
            ReadNative(matched, error, identity, bytes);
    }
    if (error != 0)
        throw EFileOpenError(DisplayPath(path1251), FailureText(error));
    return bytes;
}

std::string ReadContentFile(std::string_view path1251, std::string* identity) {
    return ContentBytesTo1251(ReadFileBytes(path1251, identity));
}

void ReadListedContentFile(const DirEntry& entry, std::string_view path1251, std::string& text,
                           std::string* identity) {
    int error = 0;
    ReadNative(entry.nativePath, error, identity, text, entry.isRegularFile);
    if (error != 0)
        throw EFileOpenError(DisplayPath(path1251), FailureText(error));
    text = ContentBytesTo1251(std::move(text));
}

namespace {

// Content is written on Windows, whose folders list their entries by name, letter case ignored:
// lists that keep the folder's order (the character classes) keep the author's order everywhere.
void SortAsListedOnWindows(std::vector<DirEntry>& entries) {
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.emplace_back(UpperCase1251(entries[i].name), i);
    std::sort(keys.begin(), keys.end(), [&entries](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first
                                  : entries[a.second].nativePath < entries[b.second].nativePath;
    });
    std::vector<DirEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

} // namespace

std::vector<DirEntry> ListDirectory(std::string_view dir1251) {
    std::vector<DirEntry> entries;
    const std::string native = NativePath(dir1251);
    DIR* handle = ::opendir(native.empty() ? "." : native.c_str());
    if (!handle)
        return entries;
    const std::string folder = IncludeTrailingSeparator(native);
    while (const dirent* entry = ::readdir(handle)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string full = folder + entry->d_name;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            isDirectory = ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        std::string name1251 = Utf8ToCp1251(name);
        std::string pathName = ForeignNamePathOf(name, name1251);
        entries.push_back({std::move(name1251), std::move(pathName), std::move(full), isDirectory,
                           entry->d_type == DT_REG});
    }
    ::closedir(handle);
    SortAsListedOnWindows(entries);
    return entries;
}

std::string ForeignNamePath(std::string_view nativeName) {
    return ForeignNamePathOf(nativeName, Utf8ToCp1251(nativeName));
}
std::string DisplayPath(std::string_view path1251) {
    if (path1251.find(kForeignNameMark) == std::string_view::npos)
        return std::string(path1251);
    std::string shown;
    size_t pos = 0;
    for (;;) {
        size_t end = pos;
        while (end < path1251.size() && !IsPathSeparator(path1251[end]))
            ++end;
        const std::string_view component = path1251.substr(pos, end - pos);
        std::string decoded;
        shown += DecodeForeignName(component, decoded) ? Utf8ToCp1251(decoded) : std::string(component);
        if (end == path1251.size())
            return shown;
        shown += path1251[end];
        pos = end + 1;
    }
}

std::vector<DirEntry> ListFilesWithExtension(std::string_view dir1251, std::string_view extension) {
    std::vector<DirEntry> names;
    for (DirEntry& entry : ListDirectory(dir1251)) {
        if (entry.isDirectory || entry.name.size() < extension.size())
            continue;
        if (SameTextIgnoringCase(std::string_view(entry.name).substr(entry.name.size() - extension.size()),
                                 extension))
            names.push_back(std::move(entry));
    }
    return names;
}

bool CreateFolders(std::string_view dir1251) {
    std::error_code error;
    const std::string native = NativeOf(NormaliseSeparators(dir1251));
    std::filesystem::create_directories(native, error);
    return !error && std::filesystem::is_directory(native, error);
}

std::string ExtractFileDir(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return std::string(path.substr(0, i));
    return {};
}

std::string ExtractFileName(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return std::string(path.substr(i));
    return std::string(path);
}

std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string IncludeTrailingSeparator(std::string dir) {
    if (!dir.empty() && !IsPathSeparator(dir.back()))
        dir += kPathSeparator;
    return dir;
}

namespace {
thread_local TSharedFileCache* gThreadCache = nullptr;
}

namespace {

// Looks a name up without copying it into a key first: a bulk load looks up a path for every
// include and table it meets.
struct TTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <class TValue> using TTextMap = std::unordered_map<std::string, TValue, TTextHash, std::equal_to<>>;

} // namespace

struct TSharedFileCache::Entries {
    TTextMap<std::string> texts;
    TTextMap<std::string> identities;
    TTextMap<std::unique_ptr<TDerived>> derived;
};

TSharedFileCache::TSharedFileCache() : entries_(new Entries), outer_(gThreadCache) {
    gThreadCache = this;
}

bool TSharedFileCache::Active() {
    return gThreadCache != nullptr;
}

TSharedFileCache::~TSharedFileCache() {
    gThreadCache = outer_;
    delete entries_;
}

TSharedFileCache::TDerived* TSharedFileCache::FindDerived(const std::string& key) {
    if (!gThreadCache)
        return nullptr;
    const auto& derived = gThreadCache->entries_->derived;
    const auto found = derived.find(key);
    return found == derived.end() ? nullptr : found->second.get();
}

void TSharedFileCache::KeepDerived(const std::string& key, std::unique_ptr<TDerived> value) {
    if (gThreadCache)
        gThreadCache->entries_->derived[key] = std::move(value);
}

std::string_view ReadSharedContentFile(std::string_view path1251, std::string& storage) {
    if (!gThreadCache) {
        storage = ReadContentFile(path1251);
        return storage;
    }
    auto& texts = gThreadCache->entries_->texts;
    if (const auto found = texts.find(path1251); found != texts.end())
        return found->second;
    // A failure is not kept: it throws every time. The map's nodes stay put, so the text
    // handed out lives as long as the cache.
    return texts.emplace(path1251, ReadContentFile(path1251)).first->second;
}

std::string SharedFileIdentity(std::string_view path1251) {
    if (!gThreadCache)
        return FileIdentity(path1251);
    auto& identities = gThreadCache->entries_->identities;
    if (const auto found = identities.find(path1251); found != identities.end())
        return found->second;
    return identities.emplace(path1251, FileIdentity(path1251)).first->second;
}

namespace {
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

TMemoryFiles::~TMemoryFiles() {
    gMemoryFiles = outer_;
    delete entries_;
}

void TMemoryFiles::Set(std::string_view path1251, std::string_view bytes) {
    entries_->files[MemoryKey(path1251)] = bytes;
}

// The bytes of a file held in memory on this thread (and its key), or null.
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
