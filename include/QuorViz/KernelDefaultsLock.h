#pragma once
#include "Export.h"
#include <mutex>

namespace QuorViz {

/// The kernel's default history stream and mesh manager are process-wide. Every scope guard
/// that switches them (HistoryStreamGuard, MeshManagerGuard) and every render pass holds this
/// lock for its lifetime, so switches made on two threads never interleave: unserialised, one
/// thread would put back a setting the other had replaced, or leave a deleted mesh manager
/// installed. Recursive, since guards nest and a pass holds it around its own guards. Lock order:
/// this lock before any renderer's lock. A host that changes the defaults itself, outside the
/// guards, holds it too.
QUORVIZ_API std::recursive_mutex& kernelDefaultsLock();

} // namespace QuorViz
