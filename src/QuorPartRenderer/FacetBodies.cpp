#include "KernelErrorTrap.h"
#include "SceneItems.h"
#include "SceneText.h"
#include "UnmovedPlacement.h"
#include <QELVizCore/Contexts.h>
#include <QELVizCore/Debug.h>
#include <QELVizCore/GeometryItems.h>
#include <QELVizCore/RenderingOptions.h>
#include <QuorKernel/Entity.h>
#include <QuorKernel/Errors.h>
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/EntityColors.h>
#include <QuorViz/FacetCoordinates.h>
#include <vector>

namespace QuorViz {

namespace {

/// Makes `out` the 3 x `count` coordinates, each point moved by `placement` and then narrowed to
/// float. A null array or a count below 1 gives no points. `unmoved` tells that `placement`
/// moves no point (movesNoPoint): the coordinates are then narrowed in one loop without it.
void copyPlacedCoordinates(int count, const double* coordinates, const QELtransf& placement, bool unmoved,
                           std::vector<float>& out) {
    out.clear();
    if (count <= 0 || coordinates == nullptr) return;
    out.resize(3 * static_cast<std::size_t>(count)); // every element is written below
    float* to = out.data();
    const std::size_t size = out.size();
    if (unmoved) {
        for (std::size_t i = 0; i < size; ++i)
            to[i] = static_cast<float>(coordinates[i] + 0.0); // the zeros positive, as the operator gives them
        return;
    }
    for (std::size_t i = 0; i < size; i += 3) {
        const QELposition p = QELposition(coordinates[i], coordinates[i + 1], coordinates[i + 2]) * placement;
        to[i] = static_cast<float>(p.x());
        to[i + 1] = static_cast<float>(p.y());
        to[i + 2] = static_cast<float>(p.z());
    }
}

} // namespace

void copyCoordinatesToFloats(int count, const double* coordinates, std::vector<float>& out) {
    out.clear();
    if (count <= 0 || coordinates == nullptr) return;
    out.assign(coordinates, coordinates + 3 * static_cast<std::size_t>(count)); // each double narrowed to float
}

bool AQuorRenderer::renderFacetBody(FACET_BODY& body) {
    const int faceCount = body.num_faces();
    QELVizCore::RGBAColor color = renderingOptionsOf(getSceneBuilder()).GetDefaultFaceColor();
    getEntityRGBAColor(&body, color);
    const QELVizCore::EntityTypeContext faces(getSceneBuilder(), QELVizCore::ET_FACE, sceneText("faces"));
    if (!faces.IsOK()) return false;

    // Drawn in the model frame, like every other body and like the extent that counts it.
    const QELtransf placement = get_owner_transf(&body);
    const bool unmoved = movesNoPoint(placement);
    bool drawn = false;
    const outcome trapped = trapKernelErrors(
        [&] {
            std::vector<float> positions;
            for (int i = 0; i < faceCount; ++i) {
                const Qel_raw_mesh& mesh = body.get_face_mesh(i);
                copyPlacedCoordinates(mesh.vertex_count(), mesh.vertex_coordinates(), placement, unmoved, positions);
                const std::uint64_t id = static_cast<std::uint64_t>(i) + 1;
                QELVizCore::AGeometryItem* item = getGeometryItemFactory()->CreateMesh(
                    id, positions.data(), nullptr, mesh.triangle_indices(), static_cast<int>(positions.size()), 0,
                    3 * mesh.triangle_count(), 1);
                addColoredItem(getSceneBuilder(), item, color);
                drawn = true;
            }
        },
        [&](const quor_exception& error) {
            drawn = false;
            // The prefix is the one the edge emitter uses; hosts match on it as it stands.
            QELVizCore::dbg << "AQuorRenderer::renderEdge failed : " << find_err_mess(error.error_number())
                            << std::endl;
        });
    if (!trapped.ok()) sys_error(trapped.error_number(), trapped.get_error_info());
    return drawn;
}

} // namespace QuorViz
