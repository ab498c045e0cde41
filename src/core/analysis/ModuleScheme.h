#pragma once
// The module map of one module, built from the analysis of the loaded modules: its locations as
// nodes (hidden ones, entrances and those with problems marked), the rooms of other modules its
// ways lead to as small nodes, and one edge per pair of rooms for its variants and go links.
#include "core/analysis/ModuleAnalysis.h"
#include "core/scheme/SchemeGraph.h"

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

} // namespace ovr
