#include "FileAccess.h"

#include "Cp1251.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace ovr {
namespace {

std::string NormaliseSeparators(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

bool Exists(const std::string& native) {
    struct stat info;
    return ::stat(native.c_str(), &info) == 0;
}

// The name of an entry of `dir` equal to `component` ignoring letter case, or "".
std::string FindEntryIgnoringCase(const std::string& dir, std::string_view component1251) {
    DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!handle)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(handle)) {
        if (SameTextIgnoringCase(Utf8ToCp1251(entry->d_name), component1251)) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(handle);
    return found;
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
            std::string candidate = native + Cp1251ToUtf8(component);
            if (!Exists(candidate) && component != "." && component != "..") {
                const std::string match = FindEntryIgnoringCase(native, component);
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

std::string ReadNative(const std::string& native, int& error, std::string* identity) {
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return {};
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = EISDIR;
        return {};
    }
    if (identity)
        *identity = IdentityOf(info);
    // One read for the size the file reports; files that report none (or grew meanwhile) are
    // read on to their end.
    std::string bytes(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 65536, '\0');
    size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            ::close(fd);
            return {};
        }
        if (got == 0)
            break;
        used += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(used);
    error = 0;
    return bytes;
}

} // namespace

EFileOpenError::EFileOpenError(const std::string& path, const std::string& reason)
    : std::runtime_error("Cannot open file \"" + path + "\"" + (reason.empty() ? "" : ". " + reason)) {}

std::string NativePath(std::string_view path1251) {
    const std::string normalised = NormaliseSeparators(path1251);
    std::string direct = Cp1251ToUtf8(normalised);
    if (direct.empty() || Exists(direct))
        return direct;
    std::string matched = ResolveIgnoringCase(normalised);
    return matched.empty() ? direct : matched;
}

std::string FileIdentity(std::string_view path1251) {
    const std::string native = NativePath(path1251);
    struct stat info {};
    if (::stat(native.c_str(), &info) != 0)
        return native;
    return IdentityOf(info);
}

bool FileExists(std::string_view path1251) {
    struct stat info;
    return ::stat(NativePath(path1251).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(std::string_view path1251) {
    struct stat info;
    return ::stat(NativePath(path1251).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ReadFileBytes(std::string_view path1251, std::string* identity) {
    int error = 0;
    // Try the name as written first: the common case costs a single open.
    std::string bytes = ReadNative(Cp1251ToUtf8(NormaliseSeparators(path1251)), error, identity);
    if (error == ENOENT || error == ENOTDIR) {
        const std::string matched = ResolveIgnoringCase(NormaliseSeparators(path1251));
        if (!matched.empty())
            bytes = ReadNative(matched, error, identity);
    }
    if (error != 0)
        throw EFileOpenError(std::string(path1251), Utf8ToCp1251(std::strerror(error)));
    return bytes;
}

std::string ReadContentFile(std::string_view path1251, std::string* identity) {
    return ContentBytesTo1251(ReadFileBytes(path1251, identity));
}

std::vector<DirEntry> ListDirectory(std::string_view dir1251) {
    std::vector<DirEntry> entries;
    const std::string native = NativePath(dir1251);
    DIR* handle = ::opendir(native.empty() ? "." : native.c_str());
    if (!handle)
        return entries;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            const std::string full = IncludeTrailingSeparator(native) + entry->d_name;
            isDirectory = ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back({Utf8ToCp1251(name), isDirectory});
    }
    ::closedir(handle);
    return entries;
}

std::vector<std::string> ListFilesWithExtension(std::string_view dir1251, std::string_view extension) {
    std::vector<std::string> names;
    for (const DirEntry& entry : ListDirectory(dir1251)) {
        if (entry.isDirectory || entry.name.size() < extension.size())
            continue;
        if (SameTextIgnoringCase(std::string_view(entry.name).substr(entry.name.size() - extension.size()),
                                 extension))
            names.push_back(entry.name);
    }
    return names;
}

bool CreateFolders(std::string_view dir1251) {
    std::error_code error;
    const std::string native = Cp1251ToUtf8(NormaliseSeparators(dir1251));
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

struct TSharedFileCache::Entries {
    std::unordered_map<std::string, std::string> texts;
    std::unordered_map<std::string, std::string> identities;
};

TSharedFileCache::TSharedFileCache() : entries_(new Entries), outer_(gThreadCache) {
    gThreadCache = this;
}

TSharedFileCache::~TSharedFileCache() {
    gThreadCache = outer_;
    delete entries_;
}

std::string ReadSharedContentFile(std::string_view path1251) {
    if (!gThreadCache)
        return ReadContentFile(path1251);
    auto& texts = gThreadCache->entries_->texts;
    const std::string key(path1251);
    if (const auto found = texts.find(key); found != texts.end())
        return found->second;
    std::string text = ReadContentFile(path1251); // a failure is not kept: it throws every time
    texts.emplace(key, text);
    return text;
}

std::string SharedFileIdentity(std::string_view path1251) {
    if (!gThreadCache)
        return FileIdentity(path1251);
    auto& identities = gThreadCache->entries_->identities;
    const std::string key(path1251);
    if (const auto found = identities.find(key); found != identities.end())
        return found->second;
    return identities.emplace(key, FileIdentity(path1251)).first->second;
}

} // namespace ovr
