/*
 * Holds the mesh manager installed on each thread, none at first, and a process-wide count of live
 * indexed managers. The API calls touch only the calling thread's value, while the destructor
 * reaches into every thread's.
 */
#include "CurrentMeshManager.h"
#include "FaultPoints.h"
#include "QuorKernel/Api.h"
#include "QuorKernel/Faceting.h"
#include "ThreadSetting.h"

#include <atomic>

namespace {

MESH_MANAGER* no_manager() { return nullptr; }

using InstalledManager = ThreadSetting<MESH_MANAGER, &no_manager>;

std::atomic<int> g_live_indexed_managers{0};

} // namespace

MESH_MANAGER* current_mesh_manager() { return InstalledManager::get(); }

INDEXED_MESH_MANAGER::INDEXED_MESH_MANAGER() { g_live_indexed_managers.fetch_add(1); }

// A manager that goes while installed is uninstalled from every thread that holds it, so
// faceting never reaches a freed one.
INDEXED_MESH_MANAGER::~INDEXED_MESH_MANAGER() {
    // Swaps the value only where it still equals this manager, so a thread that has since
    // installed another keeps it.
    InstalledManager::dropEverywhere(this);
    g_live_indexed_managers.fetch_sub(1);
}

void INDEXED_MESH_MANAGER::announce_face(FACE*) { ++faces_; }

int INDEXED_MESH_MANAGER::live_count() { return g_live_indexed_managers.load(); }

outcome api_get_mesh_manager(MESH_MANAGER*& mm, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_get_mesh_manager")) return outcome(err);
    mm = InstalledManager::get();
    return outcome();
}

outcome api_set_mesh_manager(MESH_MANAGER* mm, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_set_mesh_manager")) return outcome(err);
    // Stores the bare pointer, so ownership stays with the caller; null uninstalls.
    InstalledManager::set(mm);
    return outcome();
}
