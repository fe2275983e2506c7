#pragma once
#include "Export.h"

class INDEXED_MESH_MANAGER;
class MESH_MANAGER;

namespace QuorViz {

/// Installs a fresh indexed mesh manager as the kernel's process-wide manager for the guard's
/// lifetime; the end puts the previous manager back (or none) before deleting its own. Takes
/// no lock; guards must end in the reverse order of their construction. Not copyable.
class QUORVIZ_API MeshManagerGuard {
public:
    MeshManagerGuard();
    ~MeshManagerGuard();
    MeshManagerGuard(const MeshManagerGuard&) = delete;
    MeshManagerGuard& operator=(const MeshManagerGuard&) = delete;

private:
    INDEXED_MESH_MANAGER* manager;
    MESH_MANAGER* previous;
};

} // namespace QuorViz
