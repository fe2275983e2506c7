#include "CurrentMeshManager.h"
#include "FaultPoints.h"
#include "QuorKernel/Api.h"
#include "QuorKernel/Faceting.h"

#include <atomic>

namespace {

std::atomic<MESH_MANAGER*> g_installed{nullptr};
std::atomic<int> g_live_indexed_managers{0};

} // namespace

MESH_MANAGER* current_mesh_manager() { return g_installed.load(); }

INDEXED_MESH_MANAGER::INDEXED_MESH_MANAGER() { g_live_indexed_managers.fetch_add(1); }

// A manager that goes while installed is uninstalled, so faceting never reaches a freed one.
INDEXED_MESH_MANAGER::~INDEXED_MESH_MANAGER() {
    MESH_MANAGER* self = this;
    g_installed.compare_exchange_strong(self, nullptr);
    g_live_indexed_managers.fetch_sub(1);
}

void INDEXED_MESH_MANAGER::announce_face(FACE*) { ++faces_; }

int INDEXED_MESH_MANAGER::live_count() { return g_live_indexed_managers.load(); }

outcome api_get_mesh_manager(MESH_MANAGER*& mm, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_get_mesh_manager")) return outcome(err);
    mm = g_installed.load();
    return outcome();
}

outcome api_set_mesh_manager(MESH_MANAGER* mm, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_set_mesh_manager")) return outcome(err);
    g_installed.store(mm);
    return outcome();
}
