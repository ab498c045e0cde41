/*
 * Builds the analysis of the loaded modules in passes over one TAnalyser. Every room of a loaded
 * module first gets a node and a run of slots in one flat array of text parts. Then each module's
 * pictures, maps and entrances are checked, and each part's text is scanned for links, which are
 * resolved into ways, includes and reveals. A breadth-first walk from the entrances' first parts
 * marks rooms reached and parts used; unreached rooms and unused named parts become problems, and
 * the problems are sorted by module and room.
 */
#include "core/analysis/ModuleAnalysis.h"

#include "core/play/GoTarget.h"

#include "core/content/GameInfo.h"
#include "core/modules/ItemInfo.h"
#include "core/modules/MapInfo.h"
#include "core/modules/ModuleTools.h"
#include "core/text/Cp1251.h"
#include "core/text/FileAccess.h"
#include "core/text/TextTools.h"

#include <algorithm>
#include <deque>
#include <map>

namespace ovr {
namespace {

// The tags of a text that link somewhere, as the markup and the play engine read them.
struct TTextLinks {
    struct TGoLink {
        std::string Target; // as written
        // Plain text between the tag and its "</go>"; empty when another "<go=" starts first or
        // nothing closes the tag.
        std::string Caption;
    };
    std::vector<TGoLink> GoLinks;
    std::vector<std::string> Includes; // as written: the engine looks them up untrimmed
    std::vector<std::string> Notes;    // note tags, trimmed
    std::vector<std::string> Hidden;   // names of hidden tags, trimmed
    std::vector<std::string> Items;
    std::vector<std::string> Pictures;
};

// With anyCase only the text's letters a to z are raised to capitals before comparing, so the
// keyword must itself be in capitals to match either case. A keyword that would run past the end
// never matches.
bool StartsWithAt(std::string_view text, size_t pos, std::string_view keyword, bool anyCase) {
    if (pos + keyword.size() > text.size())
        return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        char c = text[pos + i];
        if (anyCase && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != keyword[i])
            return false;
    }
    return true;
}

// Turns each CR, LF and tab into one space and trims the ends; runs of spaces inside stay, so a CR
// LF pair between two words leaves two spaces.
std::string PlainText(std::string_view html) {
    std::string text = StripTags(html);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
    return Trim(text);
}

// The next occurrence of a text at or after positions that never go back: each search starts
// where the last one ended, so a text full of unclosed tags is searched once, not once per tag.
class TForwardFinder {
public:
    TForwardFinder(const std::string& text, std::string_view what) : text_(text), what_(what) {}
    // Reuses the last hit while it still lies at or after from, and searches again only once the
    // hit falls behind. A npos result is returned from then on without searching, so from must
    // never decrease between calls.
    size_t From(size_t from) {
        if (!searched_ || (found_ != std::string::npos && found_ < from)) {
            found_ = text_.find(what_, from);
            searched_ = true;
        }
        return found_;
    }

private:
    const std::string& text_;
    std::string_view what_;
    size_t found_ = std::string::npos;
    bool searched_ = false;
};

// Scans a text part left to right into its links. A recognised tag with its '>' moves the scan
// past that '>', so the tag's value is never scanned for tags; any other '<' moves it on by one
// character. One finder per searched string serves all tags, which needs the positions passed to
// each to grow. Example: on "<go=a>x</go>" the target is "a"; the '>' at 5 gives the caption "x"
// up to the "</go>" at 7, and the scan resumes at 6.
TTextLinks ScanText(const std::string& text) {
    TTextLinks links;
    bool includesEnded = false; // an include without its '>' ends the engine's expansion
    TForwardFinder closes(text, ">"), goEnds(text, "</go>"), goStarts(text, "<go=");
    size_t pos = text.find('<');
    while (pos != std::string::npos) {
        const size_t tag = pos + 1;
        size_t next = tag;
        const auto valueEnd = [&](size_t from) { return closes.From(from); };
        if (!includesEnded && StartsWithAt(text, tag, "INC=", true)) {
            const size_t nameStart = tag + 4;
            // The closing '>' is looked for from the second character after "INC=", so a name
            // takes at least one character; "INC=" at the very end of the text counts as unclosed.
            const size_t end = nameStart < text.size() ? valueEnd(nameStart + 1) : std::string::npos;
            if (end == std::string::npos) {
                // Later include tags are no longer recorded, while the other kinds of tag still
                // are.
                includesEnded = true;
            } else {
                links.Includes.push_back(text.substr(nameStart, end - nameStart));
                next = end + 1;
            }
        } else if (StartsWithAt(text, tag, "go=", false)) {
            const size_t end = valueEnd(tag + 3);
            if (end != std::string::npos) {
                TTextLinks::TGoLink link{text.substr(tag + 3, end - tag - 3), {}};
                // The caption runs to the first "</go>" after the tag, but only if no other "<go="
                // starts before it.
                const size_t close = goEnds.From(end + 1);
                const size_t nextGo = goStarts.From(end + 1);
                if (close != std::string::npos && (nextGo == std::string::npos || close < nextGo))
                    link.Caption = PlainText(std::string_view(text).substr(end + 1, close - end - 1));
                links.GoLinks.push_back(std::move(link));
                next = end + 1;
            }
        } else if (StartsWithAt(text, tag, "note=", false)) {
            const size_t end = valueEnd(tag + 5);
            if (end != std::string::npos) {
                links.Notes.push_back(Trim(std::string_view(text).substr(tag + 5, end - tag - 5)));
                next = end + 1;
            }
        } else if (StartsWithAt(text, tag, "hidden=", false)) {
            const size_t end = valueEnd(tag + 7);
            if (end != std::string::npos) {
                // A hidden name that is empty after trimming is dropped, while an empty note is
                // kept and checked like any other.
                if (std::string name = Trim(std::string_view(text).substr(tag + 7, end - tag - 7));
                    !name.empty())
                    links.Hidden.push_back(std::move(name));
                next = end + 1;
            }
        } else if (StartsWithAt(text, tag, "img=", false)) {
            const size_t end = valueEnd(tag + 4);
            if (end != std::string::npos) {
                links.Pictures.push_back(text.substr(tag + 4, end - tag - 4));
                next = end + 1;
            }
        } else if (StartsWithAt(text, tag, "ITEM=", true)) {
            const size_t end = valueEnd(tag + 5);
            if (end != std::string::npos) {
                links.Items.push_back(text.substr(tag + 5, end - tag - 5));
                next = end + 1;
            }
        }
        pos = text.find('<', next);
    }
    return links;
}

// A way out of a text part, resolved.
struct TPartWay {
    TGoTargetResolution To;
    std::string Caption;
};

// What one text part (its own text and variants) links to.
struct TPartLinks {
    std::vector<TPartWay> Ways;
    std::vector<int> Includes; // parts of the same room
    std::vector<int> Reveals;  // parts of the same room named by note and hidden tags
};

// Finds the part by comparing the block FindTextBlock returns with each part in turn; -1 when the
// room has no part of that name.
int PartIndex(const TRoomInfo& room, const std::string& name) {
    const TRoomTextBlock* block = room.FindTextBlock(name);
    if (!block)
        return -1;
    for (int i = 0; i < room.TextBlockCount(); ++i)
        if (room.GetTextBlock(i) == block)
            return i;
    return -1;
}

class TAnalyser {
public:
    TAnalyser(const TModuleList& modules, TModuleAnalysis& result) : modules_(modules), result_(result) {}

    // The passes depend on each other in this order. CheckModule and ReadRoom look rooms up in
    // RoomIndex, which AddRoom fills for every loaded module first, so that ways into later
    // modules resolve to nodes. The walk needs the roots and part links, the unused report needs
    // the walk's marks, and sorting sets HasProblems once all problems are in.
    void Run() {
        for (const auto& module : modules_)
            if (module->Loaded)
                for (const auto& room : module->Rooms)
                    AddRoom(*module, *room);
        for (const auto& module : modules_) {
            CheckModule(*module);
            if (!module->Loaded)
                continue;
            for (const auto& room : module->Rooms)
                ReadRoom(*module, *room);
        }
        Walk();
        ReportUnused();
        SortProblems();
    }

private:
    // Gives a room its node and its run of part slots. Example: a room of 2 parts, then one of 3,
    // give partBase_ {0, 2} and partNode_ {0, 0, 1, 1, 1}. A room met again keeps its first node.
    void AddRoom(TModuleInfo& module, TRoomInfo& room) {
        if (result_.RoomIndex.contains(&room))
            return;
        result_.RoomIndex.emplace(&room, result_.Rooms.size());
        TAnalysedRoom node;
        node.Module = &module;
        node.Room = &room;
        node.PartsUsed.assign(static_cast<size_t>(room.TextBlockCount()), false);
        result_.Rooms.push_back(std::move(node));
        partBase_.push_back(parts_.size());
        parts_.resize(parts_.size() + static_cast<size_t>(room.TextBlockCount()));
        partNode_.resize(parts_.size(), result_.Rooms.size() - 1);
    }

    void Problem(TModuleInfo& module, TRoomInfo* room, const char* kind, const std::string& detail) {
        result_.Problems.push_back({&module, room, kind, detail});
    }

    void CheckPicture(TModuleInfo& module, TRoomInfo* room, const std::string& file,
                      const std::string& path) {
        if (!FileExists(path))
            Problem(module, room, "missing picture", file);
    }

    void CheckModule(TModuleInfo& module) {
        if (!module.Image.empty())
            CheckPicture(module, nullptr, module.Image, ResolvePath(module.Dir, module.Image));
        for (int i = 0; i < module.MapCount(); ++i) {
            const std::string file = module.MapFile(i);
            CheckPicture(module, nullptr, file, module.Dir + file);
            // Only existing files ending in .MAP, in any case, are read as maps; a missing file
            // has just been reported as a missing picture.
            if (UpperCase1251(ExtractFileExt(file)) != ".MAP" || !FileExists(module.Dir + file))
                continue;
            TMapInfo map;
            try {
                map.LoadFromFile(module.Dir + file);
            } catch (const EFileOpenError&) {
                continue; // a map that cannot be read is the log's
            }
            if (!map.Image.empty())
                CheckPicture(module, nullptr, map.Image, module.Dir + map.Image);
        }
        for (int i = 0; i < module.EntranceCount(); ++i) {
            const std::string ident = module.EntranceRoom(i);
            // Entrances of a module that is not loaded are neither looked up nor reported.
            TRoomInfo* room = module.Loaded ? module.FindRoom(ident) : nullptr;
            if (!room) {
                if (module.Loaded)
                    Problem(module, nullptr, "missing entrance room", ident);
                continue;
            }
            const size_t node = result_.IndexOf(room);
            result_.Rooms[node].Entrance = true;
            // A room with no text parts gives no root, so the walk cannot mark it reached through
            // its entrance.
            if (room->TextBlockCount() > 0)
                roots_.push_back(partBase_[node]);
        }
    }

    TGoTargetResolution Resolve(TModuleInfo& module, TRoomInfo& room, TRoomTextBlock* block,
                                const std::string& target) {
        return ResolveGoTargetText(modules_, &module, &room, block, target, {});
    }

    // A way out: a problem when it leads nowhere, otherwise recorded for the walk and the map.
    void AddWay(TModuleInfo& module, TRoomInfo& room, TRoomTextBlock* block, const std::string& target,
                const std::string& caption, TPartLinks& links) {
        // Play follows the target as the markup wrote it into the page: normalised.
        std::string normalised = target;
        // A target that cannot be normalised is reported as written, trimmed, and never resolved.
        if (!NormalizeGoTarget(normalised)) {
            Problem(module, &room, "bad target", Trim(target));
            return;
        }
        const TGoTargetResolution to = Resolve(module, room, block, normalised);
        // The kinds None and Bad count as bad targets and Missing as a missing target; every other
        // kind is kept as a way, and one that leads to a room also becomes a map edge.
        switch (to.Kind) {
        case TGoTargetKind::None:
        case TGoTargetKind::Bad:
            Problem(module, &room, "bad target", Trim(target));
            return;
        case TGoTargetKind::Missing:
            Problem(module, &room, "missing target", Trim(target));
            return;
        default:
            break;
        }
        links.Ways.push_back({to, caption});
        if (to.Room)
            AddMapWay(result_.IndexOf(&room), result_.IndexOf(to.Room), caption);
    }

    // Skips a way when either room has no node. The first way of an ordered pair of rooms appends
    // its edge; later ones only add their caption. Empty captions and repeats are left out, so two
    // ways captioned "Go" and one without give Captions {"Go"}.
    void AddMapWay(size_t from, size_t to, const std::string& caption) {
        if (from == kNoRoom || to == kNoRoom)
            return;
        const auto [place, added] = wayIndex_.emplace(std::make_pair(from, to), result_.Ways.size());
        if (added)
            result_.Ways.push_back({from, to, {}});
        std::vector<std::string>& captions = result_.Ways[place->second].Captions;
        if (!caption.empty() && std::find(captions.begin(), captions.end(), caption) == captions.end())
            captions.push_back(caption);
    }

    // Items are looked up with IndexOfItem; pictures are taken relative to the room's folder.
    void CheckItemsAndPictures(TModuleInfo& module, TRoomInfo& room, const TTextLinks& links) {
        for (const std::string& id : links.Items)
            if (IndexOfItem(id) < 0)
                Problem(module, &room, "missing item", id);
        for (const std::string& file : links.Pictures)
            CheckPicture(module, &room, file, room.Dir + file);
    }

    // Fills the room's slots in parts_. The room's rejected targets are reported first, then each
    // part's go links, includes, notes, hidden tags, items and pictures, then its variants.
    void ReadRoom(TModuleInfo& module, TRoomInfo& room) {
        const size_t node = result_.IndexOf(&room);
        for (const std::string& target : room.RejectedTargets)
            Problem(module, &room, "bad target", target);
        for (int i = 0; i < room.TextBlockCount(); ++i) {
            TRoomTextBlock* block = room.GetTextBlock(i);
            TPartLinks& part = parts_[partBase_[node] + static_cast<size_t>(i)];
            const TTextLinks links = ScanText(block->Text);
            for (const auto& link : links.GoLinks)
                AddWay(module, room, block, link.Target, link.Caption, part);
            for (const std::string& name : links.Includes) {
                const int included = PartIndex(room, name);
                if (included < 0)
                    Problem(module, &room, "missing include", name);
                else
                    part.Includes.push_back(included);
            }
            for (const std::string& name : links.Notes) {
                // A note must be a valid identifier and name a part of this room; a hidden tag
                // naming no part is dropped without a problem.
                const int noted = IsValidIdent(name) ? PartIndex(room, name) : -1;
                if (noted < 0)
                    Problem(module, &room, "missing note", name);
                else
                    part.Reveals.push_back(noted);
            }
            for (const std::string& name : links.Hidden)
                if (const int noted = PartIndex(room, name); noted >= 0)
                    part.Reveals.push_back(noted);
            CheckItemsAndPictures(module, room, links);
            // A variant with a link is a way captioned by its own text made plain; its markup is
            // scanned only for items and pictures.
            for (const auto& variant : block->Variants) {
                if (!variant->Link.empty())
                    AddWay(module, room, block, variant->Link, PlainText(variant->Text), part);
                CheckItemsAndPictures(module, room, ScanText(variant->Markup));
            }
        }
    }

    // From the entrances along every way of every reached text part; the parts it includes (and
    // the ways of those) are shown with it, and the parts it names in notes are revealed, with
    // the parts they include.
    void Walk() {
        std::vector<bool> reached(parts_.size(), false);
        std::deque<size_t> queue;
        // A part enters the queue only once, however many ways lead to it.
        const auto reach = [&](size_t part) {
            if (!reached[part]) {
                reached[part] = true;
                queue.push_back(part);
            }
        };
        for (const size_t root : roots_)
            reach(root);
        while (!queue.empty()) {
            const size_t part = queue.front();
            queue.pop_front();
            const size_t node = partNode_[part];
            TAnalysedRoom& room = result_.Rooms[node];
            room.Reached = true;
            const size_t base = partBase_[node];
            room.PartsUsed[part - base] = true;
            const auto follow = [&](const TPartLinks& links) {
                for (const TPartWay& way : links.Ways) {
                    // Only ways that resolve to a place are walked, and a way into a room without
                    // a node is skipped.
                    if (way.To.Kind != TGoTargetKind::Place)
                        continue;
                    const size_t to = result_.IndexOf(way.To.Room);
                    if (to == kNoRoom)
                        continue;
                    const int index = PartIndex(*way.To.Room, way.To.Block->Name);
                    // When the target part is not found by name, the walk enters that room at its
                    // first part.
                    reach(partBase_[to] + static_cast<size_t>(std::max(index, 0)));
                }
                // A revealed note is shown with its includes.
                for (const int revealed : links.Reveals) {
                    // A revealed part is marked used and its includes too, but its ways are not
                    // followed.
                    room.PartsUsed[static_cast<size_t>(revealed)] = true;
                    for (const int included : parts_[base + static_cast<size_t>(revealed)].Includes)
                        room.PartsUsed[static_cast<size_t>(included)] = true;
                }
            };
            follow(parts_[part]);
            // Includes go one level deep: an included part's ways and reveals are followed, but
            // the parts it includes in turn are not marked from here.
            for (const int included : parts_[part].Includes) {
                room.PartsUsed[static_cast<size_t>(included)] = true;
                follow(parts_[base + static_cast<size_t>(included)]);
            }
        }
    }

    // An unreached room gives one problem with no detail and none for its parts. In a reached room
    // each named part left unused is reported; unnamed parts never are.
    void ReportUnused() {
        for (TAnalysedRoom& room : result_.Rooms) {
            if (!room.Reached) {
                Problem(*room.Module, room.Room, "unreachable room", {});
                continue;
            }
            for (int i = 0; i < room.Room->TextBlockCount(); ++i) {
                const std::string& name = room.Room->GetTextBlock(i)->Name;
                if (!name.empty() && !room.PartsUsed[static_cast<size_t>(i)])
                    Problem(*room.Module, room.Room, "unreachable part", name);
            }
        }
    }

    // The module's own problems first, then its rooms' in room order; each in the order found.
    void SortProblems() {
        std::map<const TModuleInfo*, size_t> moduleOrder;
        // emplace's arguments are evaluated before the insertion, so the modules get 0, 1, 2 and
        // so on in list order.
        for (const auto& module : modules_)
            moduleOrder.emplace(module.get(), moduleOrder.size());
        // Ranks by module position, then the module's own problems (0) before its rooms' (node
        // index + 1). Example: a room problem of the second module ranks (1, node + 1), that
        // module's own (1, 0). stable_sort keeps equal ranks in the order found.
        const auto rank = [&](const TAnalysisProblem& problem) {
            const size_t room = problem.Room ? result_.IndexOf(problem.Room) + 1 : 0;
            return std::make_pair(moduleOrder[problem.Module], room);
        };
        std::stable_sort(
            result_.Problems.begin(), result_.Problems.end(),
            [&](const TAnalysisProblem& a, const TAnalysisProblem& b) { return rank(a) < rank(b); });
        // Only rooms are marked; a module's own problems mark no room.
        for (const TAnalysisProblem& problem : result_.Problems)
            if (problem.Room)
                result_.Rooms[result_.IndexOf(problem.Room)].HasProblems = true;
    }

    const TModuleList& modules_;
    TModuleAnalysis& result_;
    std::vector<size_t> partBase_; // per room: the index of its first part in parts_
    std::vector<TPartLinks> parts_;
    std::vector<size_t> partNode_; // per part: its room
    std::vector<size_t> roots_;    // the first parts of the entrances' rooms
    // Per ordered pair of room indexes, the index of its edge in result_.Ways.
    std::map<std::pair<size_t, size_t>, size_t> wayIndex_;
};

} // namespace

// Without a module the line starts with an empty identifier, so it begins with "/" or ": ".
std::string ProblemLine(const TAnalysisProblem& problem) {
    std::string line = problem.Module ? problem.Module->Ident : std::string();
    if (problem.Room)
        line += "/" + problem.Room->Ident;
    line += ": " + problem.Kind;
    if (!problem.Detail.empty())
        line += ": " + problem.Detail;
    return line;
}

size_t TModuleAnalysis::IndexOf(const TRoomInfo* room) const {
    const auto found = RoomIndex.find(room);
    return found == RoomIndex.end() ? kNoRoom : found->second;
}

// The analyser lives only for the run; the result keeps pointers to the modules and rooms of the
// list.
TModuleAnalysis AnalyseModules(const TModuleList& modules) {
    TModuleAnalysis result;
    TAnalyser(modules, result).Run();
    return result;
}

} // namespace ovr
