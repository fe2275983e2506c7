#pragma once
#include <QELVizCore/SceneNode.h>

namespace QuorVizTool {

/// What a scene holds: body-level nodes (one per rendered entity, shown or not), those of
/// them that are bodies ("BODY", "FACET_BODY"), and the mesh, polyline and point items.
struct SceneCounts {
    int entities = 0;
    int bodies = 0;
    int faces = 0;
    int edges = 0;
    int points = 0;
};

SceneCounts CountScene(const QELVizCore::SceneNode& root);

} // namespace QuorVizTool
