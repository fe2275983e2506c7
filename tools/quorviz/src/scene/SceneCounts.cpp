/*
 * Counts a scene in one walk over its nodes, sorting geometry items by kind and body-level nodes
 * by name.
 */
#include "SceneCounts.h"
#include "SceneWalk.h"
#include <QELVizCore/UString.h>

namespace QuorVizTool {

// Counting starts below `root`: called on a body-level node, it leaves out that node and the items
// it holds directly.
SceneCounts CountScene(const QELVizCore::SceneNode& root) {
    SceneCounts counts;
    VisitScene(root, [&counts](const QELVizCore::SceneNode& node) {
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
        // Descends everywhere, body-level nodes included, because items are counted at whatever
        // depth they hang.
        return true;
    });
    return counts;
}

} // namespace QuorVizTool
