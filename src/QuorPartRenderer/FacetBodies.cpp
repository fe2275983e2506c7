#include "PointTransform.h"
#include "SceneItems.h"
#include "SceneText.h"
#include <QELVizCore/Contexts.h>
#include <QELVizCore/Debug.h>
#include <QELVizCore/GeometryItems.h>
#include <QELVizCore/RenderingOptions.h>
#include <QuorKernel/Entity.h>
#include <QuorKernel/Errors.h>
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/EntityColors.h>
#include <vector>

namespace QuorViz {

namespace {

/// Makes `out` the 3 x `count` coordinates narrowed to float, each point moved by `placement`
/// first unless it is null. A null array or a count below 1 gives no points.
void copyCoordinates(int count, const double* coordinates, const PointTransform* placement, std::vector<float>& out) {
    if (count <= 0 || coordinates == nullptr) {
        out.clear();
        return;
    }
    const std::size_t values = 3 * static_cast<std::size_t>(count);
    if (placement == nullptr) {
        out.assign(coordinates, coordinates + values); // each double narrowed to float
        return;
    }
    out.resize(values); // every element is written below
    float* to = out.data();
    for (std::size_t i = 0; i < values; i += 3) {
        const QELposition p = placement->moved(QELposition(coordinates[i], coordinates[i + 1], coordinates[i + 2]));
        to[i] = static_cast<float>(p.x());
        to[i + 1] = static_cast<float>(p.y());
        to[i + 2] = static_cast<float>(p.z());
    }
}

} // namespace

void copyCoordinatesToFloats(int count, const double* coordinates, std::vector<float>& out) {
    copyCoordinates(count, coordinates, nullptr, out);
}

bool AQuorRenderer::renderFacetBody(FACET_BODY& body) {
    const int faceCount = body.num_faces();
    QELVizCore::RGBAColor color = renderingOptionsOf(getSceneBuilder()).GetDefaultFaceColor();
    getEntityRGBAColor(&body, color);
    const QELVizCore::EntityTypeContext faces(getSceneBuilder(), QELVizCore::ET_FACE, sceneText("faces"));
    if (!faces.IsOK()) return false;

    // Drawn in the model frame, like every other body and like the extent that counts it.
    const PointTransform placement(get_owner_transf(&body));
    const PointTransform* moved = placement.identity() ? nullptr : &placement;
    bool drawn = false;
    error_block block("API");
    try {
        std::vector<float> positions;
        for (int i = 0; i < faceCount; ++i) {
            const Qel_raw_mesh& mesh = body.get_face_mesh(i);
            copyCoordinates(mesh.vertex_count(), mesh.vertex_coordinates(), moved, positions);
            const std::uint64_t id = static_cast<std::uint64_t>(i) + 1;
            QELVizCore::AGeometryItem* item = getGeometryItemFactory()->CreateMesh(
                id, positions.data(), nullptr, mesh.triangle_indices(), static_cast<int>(positions.size()), 0,
                3 * mesh.triangle_count(), 1);
            addColouredItem(getSceneBuilder(), item, color);
            drawn = true;
        }
    } catch (const quor_exception& e) {
        block.caught(e);
        drawn = false;
        // The prefix is the one the edge emitter uses; hosts match on it as it stands.
        QELVizCore::dbg << "AQuorRenderer::renderEdge failed : " << find_err_mess(e.error_number()) << std::endl;
    }
    const outcome trapped = block.close();
    if (!trapped.ok()) sys_error(trapped.error_number(), trapped.get_error_info());
    return drawn;
}

} // namespace QuorViz
