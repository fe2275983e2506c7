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
    QuorRenderer(const QuorRenderer& other);
    QuorRenderer& operator=(const QuorRenderer& other);
    ~QuorRenderer() override;
    ENTITY_LIST* GetPart() { return entityList; }

protected:
    QuorRenderer(ENTITY_LIST* list, QELVizCore::SceneBuilder* sceneBuilder, QELVizCore::RenderId* renderId);
    void getEntitiesImpl(ENTITY_LIST& out) const override;
    void getHistoryStreamImpl(HISTORY_STREAM*& out) const override;
    bool isModifiedImpl() const override;
    std::uint64_t getPartIDImpl() const override;

    ENTITY_LIST* entityList;
};

} // namespace QuorViz
