#pragma once
#include "AQuorRenderer.h"

class PART;

namespace QuorViz {

/// Renders a kernel PART that the host keeps alive for as long as the renderer exists; a pass
/// renders when the part's modified flag or the kernel's history shows a change.
class QUORVIZ_API QUORPARTRenderer : public AQuorRenderer {
public:
    /// A new renderer over `part` (null allowed: an empty model); the caller deletes it.
    static QUORPARTRenderer* MakeRenderer(PART* part, QELVizCore::SceneBuilder* sceneBuilder,
                                          QELVizCore::RenderId* renderId);
    /// Renders the same part; AQuorRenderer's copy gives it its own lock and no second renderer.
    QUORPARTRenderer(const QUORPARTRenderer& other);
    /// Takes the other's part and records, as AQuorRenderer's assignment does.
    QUORPARTRenderer& operator=(const QUORPARTRenderer& other);
    /// Leaves the part and the scene to the host.
    ~QUORPARTRenderer() override;
    /// The part the renderer draws (not owned).
    PART* GetPart() const { return part; }

protected:
    /// As MakeRenderer; for derived renderers.
    QUORPARTRenderer(PART* part, QELVizCore::SceneBuilder* sceneBuilder, QELVizCore::RenderId* renderId);
    /// Adds the part's entities to `out`; nothing for a null part.
    void getEntitiesImpl(ENTITY_LIST& out) const override;
    /// The part's history stream (null for a null part).
    void getHistoryStreamImpl(HISTORY_STREAM*& out) const override;
    /// True for a null part, otherwise the part's modified flag.
    bool isModifiedImpl() const override;
    /// An id made from the part's address: renderers over one part share it.
    std::uint64_t getPartIDImpl() const override;
    /// True: a part posts a creation for each entity it takes and a deletion for each it lets go,
    /// in the entity's stream (so one of another stream joins unseen: see SetIncrementalPasses).
    bool postsMembershipImpl() const override;

    /// The host's part; not owned.
    PART* part;
};

} // namespace QuorViz
