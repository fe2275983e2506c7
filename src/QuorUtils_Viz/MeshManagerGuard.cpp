#include <QuorKernel/Api.h>
#include <QuorKernel/Faceting.h>
#include <QuorViz/MeshManagerGuard.h>

namespace QuorViz {

namespace {

/// The kernel's allocation bookkeeping slot of this source unit.
int meshManagerAllocIndex = 0;

} // namespace

MeshManagerGuard::MeshManagerGuard()
    : manager(new (QUOR_MEM_GENERAL, "MeshManagerGuard.cpp", __LINE__, &meshManagerAllocIndex) INDEXED_MESH_MANAGER),
      previous(nullptr) {
    api_get_mesh_manager(previous, nullptr);
    api_set_mesh_manager(manager, nullptr);
}

MeshManagerGuard::~MeshManagerGuard() {
    // Without an earlier manager this installs none, so the kernel keeps no reference to the
    // manager deleted below.
    api_set_mesh_manager(previous, nullptr);
    previous = nullptr;
    delete manager;
    manager = nullptr;
}

} // namespace QuorViz
