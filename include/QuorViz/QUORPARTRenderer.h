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
    QUORPARTRenderer(const QUORPARTRenderer& other);
    QUORPARTRenderer& operator=(const QUORPARTRenderer& other);
    ~QUORPARTRenderer() override;
    PART* GetPart() const { return part; }

protected:
    QUORPARTRenderer(PART* part, QELVizCore::SceneBuilder* sceneBuilder, QELVizCore::RenderId* renderId);
    void getEntitiesImpl(ENTITY_LIST& out) const override;
    void getHistoryStreamImpl(HISTORY_STREAM*& out) const override;
    bool isModifiedImpl() const override;
    std::uint64_t getPartIDImpl() const override;

    PART* part;
};

} // namespace QuorViz
