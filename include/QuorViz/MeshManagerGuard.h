#pragma once
#include "Export.h"
#include <mutex>

class INDEXED_MESH_MANAGER;
class MESH_MANAGER;

namespace QuorViz {

/// Installs a fresh indexed mesh manager as the kernel's process-wide manager for the guard's
/// lifetime; the end puts the previous manager back (or none) before deleting its own. When the
/// kernel cannot say which manager it holds, the guard installs nothing; when it refuses the
/// restore, the guard installs none, and when it refuses that too, leaves its own manager alive
/// rather than deleting one the kernel still holds. A kernel error raised while installing
/// passes to the caller, with the guard's manager given back. Holds kernelDefaultsLock() for its
/// lifetime (see KernelDefaultsLock.h); guards on one thread must end in the reverse order of
/// their construction. Not copyable.
class QUORVIZ_API MeshManagerGuard {
public:
    MeshManagerGuard();
    ~MeshManagerGuard();
    MeshManagerGuard(const MeshManagerGuard&) = delete;
    MeshManagerGuard& operator=(const MeshManagerGuard&) = delete;

private:
    std::unique_lock<std::recursive_mutex> defaultsLock; // first: taken before, released after the rest
    INDEXED_MESH_MANAGER* manager;
    MESH_MANAGER* previous;
};

} // namespace QuorViz
