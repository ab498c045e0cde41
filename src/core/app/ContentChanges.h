#pragma once
// Gathering the content files an author changes while the program runs. A folder watcher reports
// paths, often many times over and in bursts (an editor writes a temporary file and renames it, a
// checkout changes a thousand files); the gatherer keeps each path once and hands the lot over
// only after a quiet moment, each file classified by what it holds.
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovr {

// What a content file holds, told from its folder and extension as the loaders tell them.
enum class TContentFileKind {
    Other, // nothing the program reads (pictures, temporary files, other folders)
    Creature,
    Spell,
    CharacterClass,
    BookPage,
    BookStructure,
    Table,
    Include,
    Module,
    Room, // a room or a sector
    Item,
    Map,
};

// The kind of the file at a 1251 path under the installation folder `appDir` (1251, trailing
// separator); Other for anything outside it.
TContentFileKind ClassifyContentFile(std::string_view path1251, std::string_view appDir);

struct TContentChange {
    std::string Path; // 1251
    TContentFileKind Kind = TContentFileKind::Other;
    bool operator==(const TContentChange&) const = default;
};

class TChangeGatherer {
public:
    using TClock = std::chrono::steady_clock;

    TChangeGatherer(std::string appDir, std::chrono::milliseconds quiet = std::chrono::milliseconds(300))
        : appDir_(std::move(appDir)), quiet_(quiet) {}

    // A watcher reported the path (added, changed, removed or renamed) at `now`. A file that is no
    // content (an editor's temporary file, a picture) neither waits nor keeps the others waiting.
    void Add(const std::string& path1251, TClock::time_point now);
    // When Take will next hand something over; empty while nothing waits.
    std::optional<TClock::time_point> Due() const;
    // Once `quiet` has passed since the last report: every reported content file once, in path
    // order, and nothing is kept; before then (or with nothing reported) nothing.
    std::vector<TContentChange> Take(TClock::time_point now);
    size_t Waiting() const { return paths_.size(); }

private:
    std::string appDir_;
    std::chrono::milliseconds quiet_;
    std::map<std::string, TContentFileKind> paths_;
    TClock::time_point last_{};
};

} // namespace ovr
