#include "KernelErrorTrap.h"
#include "NamedAttributes.h"
#include "RendererPrivate.h"
#include "UnmovedPlacement.h"
#include <QuorKernel/Api.h>
#include <QuorKernel/EntityList.h>
#include <QuorKernel/Errors.h>
#include <QuorKernel/Topology.h>
#include <QuorKernel/Values.h>
#include <QuorViz/AQuorRenderer.h>
#include <QuorViz/HistoryStreamGuard.h>
#include <algorithm>
#include <cmath>

namespace QuorViz {

namespace {

/// Boxes whose diagonal is not longer than this (model units) are degenerate and not added.
const double degenerateDiagonal = 1e-6;

bool takesNoExtent(const ENTITY* entity) {
    return is_ATTRIB(entity) || is_QELCOLLECTION(entity) || is_QELGROUP(entity);
}

/// The box of the points added so far, kept as plain lowest and highest coordinates: the box
/// that merging QELbox(p) point by point makes, without a kernel box per point. A NaN
/// coordinate leaves the bounds as they are.
class PointBounds {
public:
    void add(const QELposition& p) {
        const double xyz[3] = {p.x(), p.y(), p.z()};
        add(xyz, 1);
    }
    /// Adds `count` points given as x, y, z triples. The zeros are made positive (as the kernel's
    /// operator gives them) once, on the bounds: the smallest of the points made positive is the
    /// smallest point made positive.
    void add(const double* xyz, int count) {
        if (count <= 0) return;
        double lx = low[0], ly = low[1], lz = low[2], hx = high[0], hy = high[1], hz = high[2];
        const double* const end = xyz + 3 * static_cast<std::size_t>(count);
        for (const double* at = xyz; at != end; at += 3) {
            lx = at[0] < lx ? at[0] : lx;
            ly = at[1] < ly ? at[1] : ly;
            lz = at[2] < lz ? at[2] : lz;
            hx = at[0] > hx ? at[0] : hx;
            hy = at[1] > hy ? at[1] : hy;
            hz = at[2] > hz ? at[2] : hz;
        }
        low[0] = lx + 0.0;
        low[1] = ly + 0.0;
        low[2] = lz + 0.0;
        high[0] = hx + 0.0;
        high[1] = hy + 0.0;
        high[2] = hz + 0.0;
        empty = false;
    }

    /// The kernel's box of the points; empty when none was added.
    QELbox box() const {
        if (empty) return QELbox();
        return QELbox(QELposition(low[0], low[1], low[2]), QELposition(high[0], high[1], high[2]));
    }

private:
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool empty = true;
};

/// Widens `box` by every vertex of every face mesh of `body`, placed by its owner's transform.
/// The body's own box is merged only once all meshes were read.
void addFacetBodyExtent(FACET_BODY* body, QELbox& box) {
    const QELtransf placement = get_owner_transf(body);
    const bool unmoved = movesNoPoint(placement);
    PointBounds bounds;
    const int faceCount = body->num_faces();
    for (int face = 0; face < faceCount; ++face) {
        const Qel_raw_mesh& mesh = body->get_face_mesh(face);
        const double* coordinates = mesh.vertex_coordinates();
        const int vertexCount = mesh.vertex_count();
        if (unmoved) { // as the operator would give them: see movesNoPoint
            bounds.add(coordinates, vertexCount);
            continue;
        }
        for (int vertex = 0; vertex < vertexCount; ++vertex) {
            const double* xyz = coordinates + 3 * vertex;
            bounds.add(QELposition(xyz[0], xyz[1], xyz[2]) * placement);
        }
    }
    box |= bounds.box();
}

/// Widens `box` by the kernel's box of `entity` unless the call fails or the box is degenerate.
void addEntityExtent(ENTITY* entity, QELbox& box) {
    QELposition low;
    QELposition high;
    if (!api_get_entity_box(entity, low, high, nullptr, nullptr).ok()) return;
    if ((high - low).len() > degenerateDiagonal) box |= QELbox(low, high);
}

/// One entity's contribution, trapped so that a kernel error ends only this entity's part. The
/// outcome goes to the kernel's problem list, after the bulletin-board update when it is good;
/// a hidden entity skips both.
void addShownExtent(ENTITY* entity, QELbox& box) {
    bool hidden = false;
    outcome result = trapKernelErrors([&] {
        hidden = isHiddenByAttributes(entity);
        if (hidden) return;
        if (is_FACET_BODY(entity))
            addFacetBodyExtent(static_cast<FACET_BODY*>(entity), box);
        else
            addEntityExtent(entity, box);
    });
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
    const std::lock_guard<std::mutex> lock(internals->extentLock);
    geometryBox = box;
}

} // namespace QuorViz
