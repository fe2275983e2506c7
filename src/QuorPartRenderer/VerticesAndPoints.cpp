/*
 * Draws topological vertices and free points as coloured point items. Both routes tag their entity
 * and end in one shared helper that places the position, creates the item and adds it to the
 * scene. The vertex route takes its colour from the caller, while the point route works out its
 * own and opens an entity node around the item.
 */
#include "SceneItems.h"
#include "SceneText.h"
#include <QELVizCore/Contexts.h>
#include <QELVizCore/Debug.h>
#include <QELVizCore/GeometryItems.h>
#include <QELVizCore/RenderingOptions.h>
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/EntityColors.h>

namespace QuorViz {

namespace {

/// Adds one point item at `position` moved by the owner transform of `entity`, and counts it
/// in the renderer's report when reporting is on. Writes `failureLine` when no item is made.
bool emitPoint(QELVizCore::ARenderer& renderer, ENTITY* entity, const std::uint64_t& tag, QELposition position,
               const QELVizCore::RGBAColor& color, const char* failureLine) {
    position *= get_owner_transf(entity);
    // The move is done in double precision; only the moved result is narrowed to float.
    const float xyz[3] = {static_cast<float>(position.x()), static_cast<float>(position.y()),
                          static_cast<float>(position.z())};
    QELVizCore::AGeometryItem* item = renderer.getGeometryItemFactory()->CreatePoint(tag, xyz);
    if (item == nullptr) {
        QELVizCore::dbg << failureLine << std::endl;
        return false;
    }
    if (!addColoredItem(renderer.getSceneBuilder(), item, color)) return false;
    if (renderer.GetReportMode()) ++renderer.GetReport().pointCount;
    return true;
}

} // namespace

bool AQuorRenderer::renderVertex(VERTEX* vertex, const QELVizCore::RGBAColor& color) {
    constexpr const char* failureLine = "AQuorRenderer::renderVertex failed";
    if (vertex == nullptr) return false;
    const std::uint64_t tag = tagEntity(vertex);
    const APOINT* point = vertex->geometry();
    if (point == nullptr) {
        QELVizCore::dbg << failureLine << std::endl;
        return false;
    }
    // The vertex, not its APOINT, is handed on, so the owner transform is looked up from the
    // vertex.
    return emitPoint(*this, vertex, tag, point->coords(), color, failureLine);
}

bool AQuorRenderer::renderPoint(APOINT* point) {
    if (point == nullptr) return false;
    QELVizCore::RGBAColor color = renderingOptionsOf(getSceneBuilder()).GetDefaultVertexColor();
    const std::uint64_t tag = tagEntity(point);
    getEntityRGBAColor(point, color);
    // Forced opaque after the lookup, so node and item share a colour with alpha 255.
    color.alpha = 255;
    // Stays in scope until the return, so the item is added while this node exists.
    const QELVizCore::EntityContext node(getSceneBuilder(), tag, sceneText("v"), true, color);
    if (!node.IsOK()) return false;
    return emitPoint(*this, point, tag, point->coords(), color, "AQuorRenderer::renderPoint failed");
}

} // namespace QuorViz
