/*
 * Records three kernel values at construction and compares the current ones with them on request.
 * The object must be built before the run's model and RequireRestored called after the model is
 * gone, or the model's own blocks and stream would count as differences.
 */
#include "KernelBaseline.h"
#include "FuzzCheck.h"
#include <QuorKernel/QuorKernel.h>

namespace QuorVizFuzz {

namespace {

HISTORY_STREAM* DefaultStream() {
    HISTORY_STREAM* stream = nullptr;
    api_get_default_history(stream);
    return stream;
}

MESH_MANAGER* MeshManager() {
    MESH_MANAGER* manager = nullptr;
    api_get_mesh_manager(manager);
    return manager;
}

} // namespace

KernelBaseline::KernelBaseline()
    : liveBlocks_(quor_get_memory_stats().live_blocks), stream_(DefaultStream()), meshManager_(MeshManager()) {}

// Live blocks are not compared here, since the model still holds its own.
void KernelBaseline::RequireDefaults(HISTORY_STREAM* modelStream) const {
    Require(DefaultStream() == modelStream, "the model's history stream is no longer the kernel's default");
    Require(MeshManager() == meshManager_, "the kernel's mesh manager was not restored");
}

void KernelBaseline::RequireRestored() const {
    const long long leaked = quor_get_memory_stats().live_blocks - liveBlocks_;
    // Any difference fails, a drop included: 1000 blocks before and 1003 after report 3, 998 after
    // reports -2.
    if (leaked != 0) FailCheck("kernel blocks left live after the run: " + std::to_string(leaked));
    Require(DefaultStream() == stream_, "the kernel's default history stream was not restored");
    Require(MeshManager() == meshManager_, "the kernel's mesh manager was not restored");
}

} // namespace QuorVizFuzz
