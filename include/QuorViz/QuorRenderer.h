#pragma once
#include "AQuorRenderer.h"

class ENTITY_LIST;

namespace QuorViz {

/// Renders a list of entities that the host keeps alive (and unchanged during a pass) for as
/// long as the renderer exists. A list carries no change signal, so every pass renders.
class QUORVIZ_API QuorRenderer : public AQuorRenderer {
public:
    /// A new renderer over `list` (null allowed: an empty model); the caller deletes it.
    static QuorRenderer* MakeRenderer(ENTITY_LIST* list, QELVizCore::SceneBuilder* sceneBuilder,
                                      QELVizCore::RenderId* renderId);
    /// Renders the same entity list; AQuorRenderer's copy gives it its own lock and no second renderer.
    QuorRenderer(const QuorRenderer& other);
    /// Takes the other's entity list and records, as AQuorRenderer's assignment does.
    QuorRenderer& operator=(const QuorRenderer& other);
    /// Leaves the entity list and the scene to the host.
    ~QuorRenderer() override;
    /// The entity list the renderer draws (not owned).
    ENTITY_LIST* GetPart() { return entityList; }

protected:
    /// As MakeRenderer; for derived renderers.
    QuorRenderer(ENTITY_LIST* list, QELVizCore::SceneBuilder* sceneBuilder, QELVizCore::RenderId* renderId);
    /// Makes `out` a copy of the list (order and repeated entries kept); untouched for null.
    void getEntitiesImpl(ENTITY_LIST& out) const override;
    /// The history stream of the list's first entity; untouched for a null or empty list.
    void getHistoryStreamImpl(HISTORY_STREAM*& out) const override;
    /// Always true: a list carries no change signal.
    bool isModifiedImpl() const override;
    /// An id made from the list's address: renderers over one list share it.
    std::uint64_t getPartIDImpl() const override;

    /// The host's list; not owned.
    ENTITY_LIST* entityList;
};

} // namespace QuorViz
