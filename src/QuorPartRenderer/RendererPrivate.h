#pragma once
#include <QuorViz/AQuorRenderer.h>
#include <atomic>
#include <mutex>

namespace QuorViz {

/// What a renderer keeps out of its exported class: the two short locks of the lock order
/// (records, then extent), the node it draws under, and the group fillers of BodyRendering.cpp.
struct AQuorRenderer::Private {
    explicit Private(bool atRoot = false, bool incrementalOn = false)
        : rendersAtRoot(atRoot), incremental(incrementalOn) {}

    /// Guards the records the conversions read (partId, partRenderId, bodyRenderIds) against
    /// the pass and ClearAll, which change them under it. Held only to copy records in or out,
    /// never while other code runs: nothing else is locked while it is held.
    std::mutex recordsLock;
    /// Guards geometryBox; held only to copy it in or out.
    std::mutex extentLock;
    /// True once the pass has opened "ROOT": the renderer's node stays "ROOT" whatever the length
    /// of its path (under a host node it is 2 or more, which would otherwise send the next pass to
    /// a "QUORPart" sibling of the same id, whose content ClearAll could no longer find).
    bool rendersAtRoot;
    /// Whether passes may redraw only what changed (SetIncrementalPasses).
    bool incremental;
    /// The top-level entities the last pass that ran drew (GetRedrawnCount).
    std::atomic<int> redrawn{0};

    /// The group fillers on any entity whose faces, edges or vertices the kernel lists: the
    /// renderBody... members forward here, free faces, edges and vertices come here directly.
    static bool fillFaceNodes(AQuorRenderer& renderer, ENTITY* entity);
    static bool fillEdgeNodes(AQuorRenderer& renderer, ENTITY* entity);
    static bool fillVertexNodes(AQuorRenderer& renderer, ENTITY* entity);
};

} // namespace QuorViz
