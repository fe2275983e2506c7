/*
 * Draws a coordinate system as three coloured lines that start at its origin, one scene node per
 * axis. The line length follows the extent of the whole geometry, so it is computed once and
 * shared by the three axes.
 */
#include "SceneItems.h"
#include "SceneText.h"
#include <QELVizCore/Contexts.h>
#include <QELVizCore/GeometryItems.h>
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

namespace {

/// One axis line of the glyph: its node and colour.
struct Axis {
    std::uint64_t nodeId;
    const char* name;
    QELVizCore::RGBAColor color;
    QELunit_vector (WCS::*direction)() const;
};

const Axis axes[] = {{1, "X", QELVizCore::RGBAColor(255, 0, 0, 255), &WCS::x_axis},
                     {2, "Y", QELVizCore::RGBAColor(0, 255, 0, 255), &WCS::y_axis},
                     {3, "Z", QELVizCore::RGBAColor(0, 0, 255, 255), &WCS::z_axis}};

/// A hundredth of the extent's diagonal, and at least 1, so the glyph stays visible at any scale.
double axisLength(const QELbox& extent) {
    // A diagonal of 500 gives 5; a diagonal of 40 gives 0.4, which is raised to 1.
    const double length = (extent.high() - extent.low()).len() / 100.0;
    return length < 1.0 ? 1.0 : length;
}

} // namespace

bool AQuorRenderer::renderWCS(WCS* wcs) {
    if (wcs == nullptr) return false;
    const double length = axisLength(GetGeometryBox());
    const QELposition origin = wcs->origin();
    for (const Axis& axis : axes) {
        const QELVizCore::EntityContext node(getSceneBuilder(), axis.nodeId, sceneText(axis.name), true, axis.color);
        // A node that cannot be opened drops its own axis only; the result is still true, and
        // false is kept for a null `wcs`.
        if (!node.IsOK()) continue;
        const QELposition end = origin + normalise((wcs->*axis.direction)()) * length;
        const float points[6] = {static_cast<float>(origin.x()), static_cast<float>(origin.y()),
                                 static_cast<float>(origin.z()), static_cast<float>(end.x()),
                                 static_cast<float>(end.y()),    static_cast<float>(end.z())};
        // The same item id serves each axis, since the node ids 1 to 3 tell them apart.
        const std::uint64_t itemId = 1;
        // The 6 counts floats, not points: two points of three coordinates.
        addColoredItem(getSceneBuilder(), getGeometryItemFactory()->CreatePolyline(itemId, points, 6), axis.color);
    }
    return true;
}

} // namespace QuorViz
