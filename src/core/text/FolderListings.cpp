#include "core/text/FolderListings.h"

#include "core/text/Cp1251.h"
#include "core/text/FileStamps.h"

#include <chrono>
#include <deque>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace ovr {
namespace {

// Installations have a few dozen folders; past this many, the kept listings start over.
constexpr size_t kMaxListings = 1024;

struct TFolderState {
    dev_t Device = 0;
    ino_t Inode = 0;
    timespec Modified{};
    timespec Changed{};
};

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const TFolderState& a, const TFolderState& b) {
    return a.Device == b.Device && a.Inode == b.Inode && a.Modified == b.Modified && a.Changed == b.Changed;
}

TFolderState StateOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_mtim, info.st_ctim};
}

// A listing of a folder modified just now is not kept: an entry added in the same tick of the file
// system's clock would leave the folder's time as it is. (On Linux's own file systems a tick is a
// few milliseconds: a checkout's folder settles while its files are read again.)
bool Settled(const std::string& dir, const TFolderState& state) {
    return ModifiedLongAgo(state.Modified) ||
           (ModifiedLongAgoOnFineTimes(state.Modified) && KeepsFineTimes(dir));
}

// Listings are kept by the folder's identity: any spelling of its path finds the same one.
struct TFolderId {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const TFolderId&) const = default;
};

struct TFolderIdHash {
    size_t operator()(const TFolderId& id) const {
        return std::hash<ino_t>()(id.Inode) ^ (std::hash<dev_t>()(id.Device) << 1);
    }
};

TFolderId IdOf(const TFolderState& state) {
    return {state.Device, state.Inode};
}

struct TListing {
    TFolderState State;
    // Upper-cased 1251 name -> the entry's name on disk (the first of equal ones).
    std::unordered_map<std::string, std::string> Entries;
};

std::shared_ptr<const TListing> ReadListing(const std::string& dir, const TFolderState& state) {
    auto listing = std::make_shared<TListing>();
    listing->State = state;
    DIR* handle = ::opendir(dir.c_str());
    if (handle == nullptr)
        return nullptr;
    while (const dirent* entry = ::readdir(handle))
        listing->Entries.emplace(UpperCase1251(Utf8ToCp1251(entry->d_name)), entry->d_name);
    ::closedir(handle);
    return listing;
}

class TListings {
public:
    std::shared_ptr<const TListing> Find(const TFolderState& state) {
        std::lock_guard guard(Lock_);
        const auto found = Listings_.find(IdOf(state));
        if (found == Listings_.end() || !(found->second->State == state))
            return nullptr;
        return found->second;
    }
    void Keep(std::shared_ptr<const TListing> listing) {
        std::lock_guard guard(Lock_);
        if (Listings_.size() >= kMaxListings)
            Listings_.clear();
        Listings_[IdOf(listing->State)] = std::move(listing);
    }
    void Clear() {
        std::lock_guard guard(Lock_);
        Listings_.clear();
    }

private:
    std::mutex Lock_;
    std::unordered_map<TFolderId, std::shared_ptr<const TListing>, TFolderIdHash> Listings_;
};

TListings& Listings() {
    static TListings listings;
    return listings;
}

// The first entry of the folder named `component1251` with letter case ignored, found as the folder
// is read: a folder that changed just now is not kept, and a single look-up needs no listing (a
// checkout leaves a folder of twenty thousand files to be looked through).
std::string ScanFolder(const std::string& dir, std::string_view component1251) {
    DIR* handle = ::opendir(dir.c_str());
    if (handle == nullptr)
        return {};
    std::string found;
    while (const dirent* entry = ::readdir(handle)) {
        const std::string_view name(entry->d_name);
        // A 1251 letter is one to four bytes of UTF-8 (a byte that is no UTF-8 stands for one).
        if (name.size() < component1251.size() || name.size() > 4 * component1251.size())
            continue;
        if (SameTextIgnoringCase(Utf8ToCp1251(name), component1251)) {
            found = name;
            break;
        }
    }
    ::closedir(handle);
    return found;
}

// Look-ups in folders that changed just now, kept for a moment: a card names its missing picture
// several times as it is laid out, and each look-up would read a folder of twenty thousand files.
// An entry made after a look-up, in the same tick of the file system's clock, is seen once the
// moment has passed.
class TRecentScans {
public:
    using TClock = std::chrono::steady_clock;

    bool Find(const TFolderState& state, std::string_view component, std::string& found) {
        std::lock_guard guard(Lock_);
        const auto now = TClock::now();
        std::erase_if(Scans_, [now](const TScan& scan) { return now - scan.At > kKept; });
        for (const TScan& scan : Scans_)
            if (scan.State == state && scan.Component == component) {
                found = scan.Found;
                return true;
            }
        return false;
    }
    void Keep(const TFolderState& state, std::string_view component, const std::string& found,
              TClock::time_point at) {
        std::lock_guard guard(Lock_);
        if (Scans_.size() >= kMaxScans)
            Scans_.pop_front();
        Scans_.push_back({state, std::string(component), found, at});
    }
    void Clear() {
        std::lock_guard guard(Lock_);
        Scans_.clear();
    }

private:
    static constexpr auto kKept = std::chrono::milliseconds(100);
    static constexpr size_t kMaxScans = 16;
    struct TScan {
        TFolderState State;
        std::string Component;
        std::string Found;
        TClock::time_point At; // when the folder began to be read
    };
    std::mutex Lock_;
    std::deque<TScan> Scans_;
};

TRecentScans& RecentScans() {
    static TRecentScans scans;
    return scans;
}

// The state of the folder, taken before it is read: a change while it is read makes a kept listing
// out of date at once, never a stale one look current. False when it is no folder.
bool FolderState(const std::string& dir, TFolderState& state) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    state = StateOf(info);
    return true;
}

std::string FolderPath(const std::string& dirNative) {
    return dirNative.empty() ? std::string(".") : dirNative;
}

// The kept listing of the folder while it is current, otherwise one read now and kept (the folder
// has settled); null when the folder cannot be read.
std::shared_ptr<const TListing> SettledListingOf(const std::string& dir, const TFolderState& state) {
    std::shared_ptr<const TListing> listing = Listings().Find(state);
    if (listing == nullptr) {
        listing = ReadListing(dir, state);
        if (listing != nullptr)
            Listings().Keep(listing);
    }
    return listing;
}

} // namespace

std::string FindFolderEntryIgnoringCase(const std::string& dirNative, std::string_view component1251) {
    const std::string dir = FolderPath(dirNative);
    TFolderState state;
    if (!FolderState(dir, state))
        return {};
    if (!Settled(dir, state)) {
        std::string found;
        if (RecentScans().Find(state, component1251, found))
            return found;
        const auto at = TRecentScans::TClock::now();
        found = ScanFolder(dir, component1251);
        RecentScans().Keep(state, component1251, found, at);
        return found;
    }
    const std::shared_ptr<const TListing> listing = SettledListingOf(dir, state);
    if (listing == nullptr)
        return {};
    const auto found = listing->Entries.find(UpperCase1251(component1251));
    return found == listing->Entries.end() ? std::string() : found->second;
}

void WarmFolderListing(const std::string& dirNative) {
    const std::string dir = FolderPath(dirNative);
    TFolderState state;
    if (FolderState(dir, state) && Settled(dir, state))
        SettledListingOf(dir, state);
}

void ForgetFolderListings() {
    Listings().Clear();
    RecentScans().Clear();
}

} // namespace ovr
