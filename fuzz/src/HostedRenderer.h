#pragma once
#include "RandomModel.h"
#include <QELVizCore/Ids.h>
#include <QELVizCore/SceneBuilder.h>
#include <QuorViz/AQuorRenderer.h>
#include <cstddef>
#include <memory>

namespace QuorVizFuzz {

/// A scene and a renderer over a RandomModel, placed the way a host places it: at the top level
/// of the scene (placement 0), or under a host node "HOST" (id 7) that the host opens again
/// around every Render (a scene context, so the same node each time) and gives as the parent
/// render id (placement 1: parent {7}), or under its child "SUB" (id 8, placement 2: parent
/// {7, 8}). The renderer is a QUORPARTRenderer for
/// a part source, a QuorRenderer for a list source.
class HostedRenderer {
public:
    static constexpr std::size_t kPlacements = 3;

    HostedRenderer(RandomModel& model, std::size_t placement);

    /// One pass with the host's nodes open; the pass's result.
    bool Render();

    QELVizCore::SceneBuilder& Scene() { return scene_; }
    QuorViz::AQuorRenderer& Renderer() { return *renderer_; }

private:
    QELVizCore::SceneBuilder scene_;
    QELVizCore::RenderId parent_;
    std::unique_ptr<QuorViz::AQuorRenderer> renderer_;
};

} // namespace QuorVizFuzz
