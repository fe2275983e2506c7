#include "common/KernelCallOutcome.h"
#include "common/SourceFileName.h"
#include <QuorKernel/Api.h>
#include <QuorKernel/Errors.h>
#include <QuorKernel/Faceting.h>
#include <QuorViz/MeshManagerGuard.h>

namespace QuorViz {

namespace {

/// The kernel's allocation bookkeeping slot of this source unit.
int meshManagerAllocIndex = 0;

/// Makes `manager` (null: none) the kernel's; false when the kernel refuses or raises an error.
bool installed(MESH_MANAGER* manager) {
    return outcomeOfKernelCall([manager] { return api_set_mesh_manager(manager, nullptr); }).ok();
}

} // namespace

MeshManagerGuard::MeshManagerGuard()
    : manager(new (QUOR_MEM_GENERAL, sourceFileName(__FILE__), __LINE__, &meshManagerAllocIndex) INDEXED_MESH_MANAGER),
      previous(nullptr), madeOn(std::this_thread::get_id()) {
    try {
        if (!api_get_mesh_manager(previous, nullptr).ok()) {
            // What the kernel holds is unknown, so it could not be put back: install nothing.
            delete manager;
            manager = nullptr;
            previous = nullptr;
            return;
        }
        api_set_mesh_manager(manager, nullptr);
    } catch (...) {
        // No destructor runs for a guard that was not made: its manager, never installed, goes here.
        delete manager;
        throw;
    }
}

MeshManagerGuard::~MeshManagerGuard() {
    if (manager == nullptr) return; // it installed nothing
    // The thread that made the guard still has its manager installed: it must stay alive.
    if (std::this_thread::get_id() != madeOn) return;
    // The earlier manager goes back (none when there was none); should the kernel refuse, none
    // at all, so that it never keeps the manager deleted below. Should it refuse that too, the
    // manager stays alive and installed: a small leak rather than a dangling manager.
    const bool released = installed(previous) || installed(nullptr);
    previous = nullptr;
    if (released) delete manager;
    manager = nullptr;
}

} // namespace QuorViz
