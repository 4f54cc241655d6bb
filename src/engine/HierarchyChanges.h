#pragma once

#include <cstdint>

namespace engine {

// How many times any object's child list or active flag changed: watchers of child lists (the
// layout groups) skip their look when nothing changed since the last one.
struct HierarchyChanges {
  std::uint64_t count = 0;
};

// Counts one change, when something watches (a no-op before the first watcher asks).
void NoteHierarchyChange();

}  // namespace engine
