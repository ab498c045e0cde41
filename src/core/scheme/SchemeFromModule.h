#pragma once
// The module map's graph built from what a loaded module holds: its locations (names, hidden,
// entrances) and the ways its choices lead, resolved as play resolves a go target. Go links inside
// the texts are not read here.
#include "core/modules/ModuleInfo.h"
#include "core/scheme/SchemeGraph.h"

namespace ovr {

// Nodes of the module's locations first, in room-list order; then a small node for every room of
// another module a choice leads to. A choice whose target names nothing marks its room as having
// a problem. An unloaded module gives an empty graph.
TSchemeGraph SchemeFromModule(const TModuleInfo& module, const TModuleList& modules);

} // namespace ovr
