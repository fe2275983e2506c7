#include "NamedAttributes.h"
#include <QuorKernel/Api.h>
#include <QuorKernel/EntityList.h>
#include <QuorKernel/Errors.h>
#include <QuorKernel/Topology.h>
#include <QuorKernel/Values.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/HistoryStreamGuard.h>

namespace QuorViz {

namespace {

/// Boxes whose diagonal is not longer than this (model units) are degenerate and not added.
const double degenerateDiagonal = 1e-6;

bool takesNoExtent(const ENTITY* entity) {
    return is_ATTRIB(entity) || is_QELCOLLECTION(entity) || is_QELGROUP(entity);
}

/// Widens `box` by every vertex of every face mesh of `body`, placed by its owner's transform.
/// The body's own box is merged only once all meshes were read.
void addFacetBodyExtent(FACET_BODY* body, QELbox& box) {
    const QELtransf transform = get_owner_transf(body);
    QELbox bodyBox;
    for (int face = 0; face < body->num_faces(); ++face) {
        const Qel_raw_mesh& mesh = body->get_face_mesh(face);
        const double* coordinates = mesh.vertex_coordinates();
        for (int vertex = 0; vertex < mesh.vertex_count(); ++vertex) {
            const double* xyz = coordinates + 3 * vertex;
            bodyBox |= QELposition(xyz[0], xyz[1], xyz[2]) * transform;
        }
    }
    box |= bodyBox;
}

/// Widens `box` by the kernel's box of `entity` unless the call fails or the box is degenerate.
void addEntityExtent(ENTITY* entity, QELbox& box) {
    QELposition low;
    QELposition high;
    if (!api_get_entity_box(entity, low, high, nullptr, nullptr).ok()) return;
    if ((high - low).len() > degenerateDiagonal) box |= QELbox(low, high);
}

/// One entity's contribution, trapped so that a kernel error ends only this entity's part.
void addShownExtent(ENTITY* entity, QELbox& box) {
    bool hidden = false;
    error_block block("API");
    try {
        hidden = isHiddenByAttributes(entity);
        if (!hidden) {
            if (is_FACET_BODY(entity))
                addFacetBodyExtent(static_cast<FACET_BODY*>(entity), box);
            else
                addEntityExtent(entity, box);
        }
    } catch (const quor_exception& error) {
        block.caught(error);
    }
    outcome result = block.close();
    if (hidden) return;
    if (result.ok()) update_from_bb();
    problems_list_prop::process_result(result, 1);
}

} // namespace

bool AQuorRenderer::computeTessParams() {
    HISTORY_STREAM* stream = nullptr;
    getHistoryStreamImpl(stream);
    const HistoryStreamGuard streamGuard(stream);

    ENTITY_LIST entities;
    getEntitiesToRender(entities);
    QELbox box;
    entities.init();
    while (ENTITY* entity = entities.next()) {
        if (!takesNoExtent(entity)) addShownExtent(entity, box);
    }
    publishGeometryBox(box);
    return true;
}

void AQuorRenderer::publishGeometryBox(const QELbox& box) {
    std::lock_guard<std::mutex> lock(geometryBoxLock);
    geometryBox = box;
}

} // namespace QuorViz
