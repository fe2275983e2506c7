#pragma once

class HISTORY_STREAM;
class MESH_MANAGER;

namespace QuorVizFuzz {

/// The kernel's state when a run starts: live allocation blocks, and the default history
/// stream and mesh manager of the thread the run is on. A run must leave all three as it
/// found them.
class KernelBaseline {
public:
    KernelBaseline();

    /// Between passes: the model's stream is the default (the model holds it there) and the
    /// mesh manager is the one the run started with. Fails the run otherwise.
    void RequireDefaults(HISTORY_STREAM* modelStream) const;
    /// After the run: every block given back, the default stream and mesh manager restored.
    void RequireRestored() const;

private:
    long long liveBlocks_;
    HISTORY_STREAM* stream_ = nullptr;
    MESH_MANAGER* meshManager_ = nullptr;
};

} // namespace QuorVizFuzz
