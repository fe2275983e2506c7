/*
 * Tallies nodes and geometry items over a single WalkScene traversal, so the totals cover hidden
 * and shown nodes alike.
 */
#include "SceneCounts.h"
#include "SceneWalk.h"
#include <QELVizCore/UString.h>

namespace QuorVizTool {

SceneCounts CountScene(const QELVizCore::SceneNode& root) {
    SceneCounts counts;
    // The walk leaves out `root` itself: given a body-level node instead of a scene root, the
    // counts cover what lies below it, without the node or its own items.
    WalkScene(root, [&counts](const QELVizCore::SceneNode& node, const QELVizCore::RenderId&, int) {
        if (node.kind == QELVizCore::NodeKind::Body) {
            ++counts.entities;
            const std::string name = QELVizCore::ToUtf8(node.name);
            if (name == "BODY" || name == "FACET_BODY") ++counts.bodies;
        }
        for (const auto& item : node.items) {
            switch (item->Kind()) {
            case QELVizCore::GeometryKind::Mesh:
                ++counts.faces;
                break;
            case QELVizCore::GeometryKind::Polyline:
                ++counts.edges;
                break;
            case QELVizCore::GeometryKind::Point:
                ++counts.points;
                break;
            }
        }
    });
    return counts;
}

} // namespace QuorVizTool
