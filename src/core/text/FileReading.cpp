#include "core/text/FileReading.h"

#include "core/text/Containment.h"
#include "core/text/Cp1251.h"
#include "core/text/FilePaths.h"
#include "core/text/ForeignNames.h"
#include "core/text/MemoryFiles.h"
#include "core/text/NameMatching.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace ovr {
namespace {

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

} // namespace

EFileOpenError::EFileOpenError(const std::string& path, const std::string& reason)
    : std::runtime_error("Cannot open file \"" + path + "\"" + (reason.empty() ? "" : ". " + reason)) {}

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

} // namespace ovr
