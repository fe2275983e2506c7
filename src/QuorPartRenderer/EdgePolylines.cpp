#include "FailureLines.h"
#include "KernelArrays.h"
#include "KernelRelease.h"
#include "SceneItems.h"
#include <QELVizCore/GeometryItems.h>
#include <QuorKernel/Api.h>
#include <QuorKernel/Faceting.h>
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>
#include <algorithm>

namespace QuorViz {

namespace {

int allocationIndex = 0;
constexpr AllocationSite arraySite{sourceFileName(__FILE__), &allocationIndex};

constexpr const char* failurePrefix = "AQuorRenderer::renderEdge failed : ";
constexpr const char* otherFailure = "AQuorRenderer::renderEdge failed : Unhandled exception on renderEdge";

/// A polyline's points as a kernel array of x, y, z per point.
struct Points {
    std::shared_ptr<float> coordinates;
    std::size_t count = 0;
};

/// The number of points from `first` to `last`, both included, or to the end of the chain
/// when it ends before `last`.
std::size_t chainLength(const AF_POINT* first, const AF_POINT* last) {
    std::size_t count = 0;
    for (const AF_POINT* p = first; p != nullptr; p = p->next(0)) {
        ++count;
        if (p == last) break;
    }
    return count;
}

/// Up to `count` points of the chain from `first`, moved by `placement` (chains are kept in
/// the owner's frame, like every other geometry); `count` of the result is the number read.
Points copyChain(const AF_POINT* first, std::size_t count, const QELtransf& placement) {
    Points points;
    points.coordinates = allocateFloatArray(3 * count, arraySite, __LINE__);
    float* out = points.coordinates.get();
    for (const AF_POINT* p = first; p != nullptr && points.count < count; p = p->next(0), ++points.count) {
        const QELposition global = p->get_position() * placement;
        out[3 * points.count] = static_cast<float>(global.x());
        out[3 * points.count + 1] = static_cast<float>(global.y());
        out[3 * points.count + 2] = static_cast<float>(global.z());
    }
    return points;
}

/// Gives a facet-point chain made for one call back to the kernel.
struct DeleteChain {
    AF_POINT* const& head;
    outcome operator()() const { return head != nullptr ? api_delete_all_AF_POINTs(head, nullptr) : outcome(); }
};

/// The edge's points: its stored facet points, or else a chain the kernel makes for this call
/// (tolerance 10 x resabs). No array when neither is available.
Points edgePoints(EDGE* edge, const QELtransf& placement) {
    AF_POINT* first = nullptr;
    AF_POINT* last = nullptr;
    if (AF_POINT::find(edge, 0, first, last) != 0) return copyChain(first, chainLength(first, last), placement);
    AF_POINT* head = nullptr;
    KernelRelease<DeleteChain> chain(DeleteChain{head});
    int count = 0;
    if (!api_facet_edge(edge, 10.0 * QELresabs, 0.0, 0.0, count, head, nullptr).ok()) {
        chain.Now();
        return Points();
    }
    Points points = copyChain(head, static_cast<std::size_t>(std::max(count, 0)), placement);
    chain.Now();
    return points;
}

} // namespace

bool AQuorRenderer::renderEdge(EDGE* edge, const QELVizCore::RGBAColor& color) {
    if (edge == nullptr) return false;
    bool drawn = false;
    reportEscapingExceptions(failurePrefix, otherFailure, [&] {
        const std::uint64_t tag = tagEntity(edge);
        const Points points = edgePoints(edge, get_owner_transf(edge));
        if (!points.coordinates) return;
        QELVizCore::AGeometryItem* item =
            getGeometryItemFactory()->CreatePolyline(tag, points.coordinates.get(), static_cast<int>(3 * points.count));
        drawn = addColoredItem(getSceneBuilder(), item, color);
    });
    return drawn;
}

} // namespace QuorViz
