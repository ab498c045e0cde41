#pragma once
// The module map of one module, built from the analysis of the loaded modules: its locations as
// nodes (hidden ones, entrances and those with problems marked), the rooms of other modules its
// ways lead to as small nodes, and one edge per pair of rooms for its variants and go links.
#include "core/analysis/ModuleAnalysis.h"
#include "core/scheme/SchemeGraph.h"

#include <memory>
#include <vector>

namespace ovr {

// Nodes of the module's locations first, in room-list order (the id is the room's identifier);
// then one node for each room of another module a way leads to ("module.room", labelled
// "Module: Room"). A way from a room to itself (a part of the same room) is no arrow. A module
// that was not analysed (not loaded) gives an empty graph.
TSchemeGraph ModuleScheme(const TModuleAnalysis& analysis, const TModuleInfo& module);

// A copy of what the analysis reads of the modules (identifiers, names, folders, pictures, maps,
// entrances; of the loaded ones their locations with text parts and variants), owned by the copy.
// The analysis of the copy can run on another thread while the originals go on living on theirs:
// a module still loading is copied as not loaded.
TModuleList CopyModulesForAnalysis(const TModuleList& modules);

// The same copy made a few locations at a time, so that the thread that owns the modules copies a
// large set between its other work. The modules may change between steps (a file read again): a
// step reaches them through the list only, and a copy whose modules changed starts again.
class TAnalysisCopier {
public:
    explicit TAnalysisCopier(const TModuleList& modules);
    // Copies up to `locations` more locations; true once the copy is whole.
    bool Step(size_t locations);
    // The whole copy, in the order of the list (once Step has returned true).
    TModuleList Take() { return std::move(copies_); }

private:
    // What a copy made so far was made from: were it to differ now, the copy would be stale.
    struct TSource {
        const TModuleInfo* Module = nullptr;
        const void* Rooms = nullptr;
        size_t RoomCount = 0;
        bool Loaded = false;
        bool operator==(const TSource&) const = default;
    };
    std::vector<TSource> Sources() const;
    void Restart();

    const TModuleList& modules_;
    std::vector<TSource> sources_;
    TModuleList copies_;
    size_t module_ = 0; // the module being copied
    size_t room_ = 0;   // its next location
};

} // namespace ovr
