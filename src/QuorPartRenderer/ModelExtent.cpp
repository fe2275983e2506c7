#include "CriticalSectionScope.h"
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
#include <thread>
#include <unordered_map>
#include <utility>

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

/// The box of every vertex of every face mesh of `body`, placed by its owner's transform.
QELbox facetBodyExtent(FACET_BODY* body) {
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
    return bounds.box();
}

/// Widens `box` by the kernel's box of `entity` unless the call fails or the box is degenerate.
/// The kernel's box of `entity` as its contribution, unless the call fails or the box is
/// degenerate.
void addEntityExtent(ENTITY* entity, ExtentPart& part) {
    QELposition low;
    QELposition high;
    if (!api_get_entity_box(entity, low, high, nullptr, nullptr).ok()) return;
    if ((high - low).len() <= degenerateDiagonal) return;
    part.box = QELbox(low, high);
    part.widens = true;
}

/// One entity's contribution, trapped so that a kernel error ends only this entity's part, and
/// added to `box`. The outcome goes to the kernel's problem list, after the bulletin-board
/// update when it is good; a hidden entity skips both. The part is `known` when the block ended
/// well (a hidden entity's contributes nothing).
ExtentPart addShownExtent(ENTITY* entity, QELbox& box) {
    ExtentPart part;
    bool hidden = false;
    outcome result = trapKernelErrors([&] {
        hidden = isHiddenByAttributes(entity);
        if (hidden) return;
        if (is_FACET_BODY(entity)) {
            part.box = facetBodyExtent(static_cast<FACET_BODY*>(entity));
            part.widens = true;
        } else {
            addEntityExtent(entity, part);
        }
        if (part.widens) box |= part.box;
    });
    if (hidden) {
        part.known = true;
        return part;
    }
    if (result.ok()) update_from_bb();
    part.known = result.ok();
    problems_list_prop::process_result(result, 1);
    return part;
}

} // namespace

bool AQuorRenderer::computeTessParams() {
    HISTORY_STREAM* stream = nullptr;
    getHistoryStreamImpl(stream);
    const HistoryStreamGuard streamGuard(stream);

    QELbox box;
    if (internals->incremental) {
        // The plan and the records are the pass's and ClearAll's, under `renderLock`; the kept
        // parts are merged under it (kernel calls only, no host code).
        const CriticalSectionScope lock(renderLock);
        if (Private::extentFromParts(*this, box)) {
            publishGeometryBox(box);
            return true;
        }
    }
    // With incremental passes on, each entity's part is kept for the walk of this pass.
    std::unordered_map<const ENTITY*, ExtentPart> parts;
    ENTITY_LIST entities;
    getEntitiesToRender(entities);
    entities.init();
    while (ENTITY* entity = entities.next()) {
        if (takesNoExtent(entity)) continue;
        const ExtentPart part = addShownExtent(entity, box);
        if (internals->incremental && part.known) parts.insert_or_assign(entity, part);
    }
    if (internals->incremental) {
        const CriticalSectionScope lock(renderLock);
        internals->extentParts = std::move(parts);
        internals->extentPartsOwner = std::this_thread::get_id();
    }
    publishGeometryBox(box);
    return true;
}

bool AQuorRenderer::Private::extentFromParts(AQuorRenderer& renderer, QELbox& box) {
    Private& self = *renderer.internals;
    const IncrementalPlan& plan = self.plan;
    TopLevelRecords& records = self.topLevel;
    if (!self.incremental || plan.kind != IncrementalPlan::Kind::Partial || plan.owner != std::this_thread::get_id() ||
        !records.usable)
        return false;
    // The same parts merged in the same order as a walk over the list would merge them: the
    // entities the plan redraws or adds are asked again, and so are listed entities of other
    // entities (their box follows their owner's placement); the others give the part they keep.
    const auto merge = [&](ENTITY* entity, ExtentPart& part, bool changed) {
        if (takesNoExtent(entity)) return;
        if (changed || !part.known)
            part = addShownExtent(entity, box);
        else if (part.widens)
            box |= part.box;
    };
    if (plan.order.empty()) {
        // The list is the records': only the redrawn ones and those asked at every pass are
        // asked again, once each in list order; the tree unites their parts with the kept ones.
        std::vector<std::size_t> asked(plan.redraw);
        asked.insert(asked.end(), records.recheck.begin(), records.recheck.end());
        std::sort(asked.begin(), asked.end());
        asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
        for (std::size_t at : asked) {
            ENTITY* entity = records.list[at].entity;
            if (takesNoExtent(entity)) continue;
            QELbox own;
            records.setExtent(at, addShownExtent(entity, own));
        }
        if (records.extentTree.exact()) {
            box = records.extentTree.total();
            return true;
        }
        for (const TopLevelRecord& record : records.list)
            if (!takesNoExtent(record.entity) && record.extent.widens) box |= record.extent.box;
        return true;
    }
    // The list changed: new entities' parts wait in extentParts for their records.
    self.extentParts.clear();
    self.extentPartsOwner = std::this_thread::get_id();
    for (ENTITY* entity : plan.order) {
        const auto record = records.index.find(entity);
        if (record != records.index.end()) {
            TopLevelRecord& kept = records.list[record->second];
            merge(entity, kept.extent, plan.changed.count(entity) != 0 || kept.kind == BodyKind::Owned);
        } else {
            merge(entity, self.extentParts[entity], true);
        }
    }
    return true;
}

ExtentPart AQuorRenderer::Private::takeExtentPart(AQuorRenderer& renderer, const ENTITY* entity) {
    std::unordered_map<const ENTITY*, ExtentPart>& parts = renderer.internals->extentParts;
    if (renderer.internals->extentPartsOwner != std::this_thread::get_id()) return ExtentPart();
    const auto part = parts.find(entity);
    if (part == parts.end()) return ExtentPart();
    const ExtentPart taken = part->second;
    parts.erase(part);
    return taken;
}

void AQuorRenderer::publishGeometryBox(const QELbox& box) {
    const std::lock_guard<std::mutex> lock(internals->extentLock);
    geometryBox = box;
}

} // namespace QuorViz
