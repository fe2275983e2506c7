#pragma once
#include "Export.h"
#include <thread>

class INDEXED_MESH_MANAGER;
class MESH_MANAGER;

namespace QuorViz {

/// Installs a fresh indexed mesh manager as the kernel's manager for the guard's lifetime; the
/// end puts the previous manager back (or none) before deleting its own. The kernel keeps a
/// manager for each thread, so the guard changes the manager of the thread that makes it and no
/// other: guards on two threads never meet, and the guard takes no lock. When the kernel cannot
/// say which manager it holds, the guard installs nothing; when it refuses the restore, the
/// guard installs none, and when it refuses that too, leaves its own manager alive rather than
/// deleting one the kernel still holds. A kernel error raised while installing passes to the
/// caller, with the guard's manager given back. Guards on one thread must end in the reverse
/// order of their construction. End a guard on the thread that made it: ended on another
/// thread, it changes nothing there and leaves its manager alive, since the thread that made it
/// still has that manager installed. Not copyable.
class QUORVIZ_API MeshManagerGuard {
public:
    /// Installs a new indexed mesh manager on this thread (see above for when it installs
    /// none); a kernel error raised while installing passes on, the manager given back.
    MeshManagerGuard();
    /// Puts the previous manager back (none when the kernel refuses) and deletes its own;
    /// raises nothing.
    ~MeshManagerGuard();
    MeshManagerGuard(const MeshManagerGuard&) = delete;
    MeshManagerGuard& operator=(const MeshManagerGuard&) = delete;

private:
    INDEXED_MESH_MANAGER* manager;
    MESH_MANAGER* previous;
    std::thread::id madeOn; ///< the thread whose manager the guard changed
};

} // namespace QuorViz
