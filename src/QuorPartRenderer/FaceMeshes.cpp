#include "FailureLines.h"
#include "KernelArrays.h"
#include "SceneItems.h"
#include "UnmovedPlacement.h"
#include <QELVizCore/GeometryItems.h>
#include <QuorKernel/Api.h>
#include <QuorKernel/Faceting.h>
#include <QuorKernel/Topology.h>
#include <QuorViz/AQuorRenderer.h>

namespace QuorViz {

namespace {

int allocationIndex = 0;
constexpr AllocationSite arraySite{sourceFileName(__FILE__), &allocationIndex};

constexpr const char* failurePrefix = "AQuorRenderer::renderFace failed : ";
constexpr const char* otherFailure = "AQuorRenderer::renderFace failed : Unhandled error from face face";

/// Nodes from which a mesh is read without the operators when its placement moves and turns
/// nothing: telling that costs about what the operators cost on this many nodes.
constexpr int stillCheckNodes = 32;

/// The face's facets. A free face that has none is faceted here (with the kernel's defaults)
/// and keeps them; a face of a body is never faceted here.
const SEQUENTIAL_MESH* facetsOf(FACE* face) {
    const SEQUENTIAL_MESH* mesh = GetSequentialMesh(face);
    if (mesh == nullptr && get_owner(face) == face) {
        api_facet_entity(face, nullptr, nullptr);
        mesh = GetSequentialMesh(face);
    }
    return mesh;
}

template <class Xyz> void storeXyz(const Xyz& value, float* out) {
    out[0] = static_cast<float>(value.x());
    out[1] = static_cast<float>(value.y());
    out[2] = static_cast<float>(value.z());
}

/// Node i's position (moved by `placement`) and normal (turned by it) at 3i of the arrays, in
/// the node cursor's order. `Still` tells that `placement` neither moves a point nor turns a
/// direction: the nodes then take the operators' results without them (the same bits). False
/// when a cursor call fails.
template <bool Still>
bool readNodes(const SEQUENTIAL_MESH& mesh, int count, const QELtransf& placement, float* positions, float* normals) {
    MESH_NODE node;
    int ok = mesh.first_node(node);
    for (int i = 0; i < count && ok; ++i) {
        if (Still) {
            storeXyz(unmoved(mesh.node_position(node)), positions + 3 * i);
            storeXyz(unturned(mesh.node_normal(node)), normals + 3 * i);
        } else {
            storeXyz(mesh.node_position(node) * placement, positions + 3 * i);
            storeXyz(mesh.node_normal(node) * placement, normals + 3 * i);
        }
        ok = mesh.next_node(node);
    }
    return ok != 0;
}

/// Visits the first `count` polygons in the kernel's order and calls `onTriangle` (which
/// returns the result of its last cursor call, or true when it makes none) for those with
/// three corners; other polygons are skipped. False when a cursor call fails.
template <class OnTriangle> bool forEachTriangle(const SEQUENTIAL_MESH& mesh, int count, OnTriangle&& onTriangle) {
    MESH_POLYGON polygon;
    int ok = mesh.first_polygon(polygon);
    for (int j = 0; j < count && ok; ++j) {
        if (mesh.polygon_node_count(polygon) == 3) ok = onTriangle(polygon);
        if (ok) ok = mesh.next_polygon(polygon);
    }
    return ok != 0;
}

/// Reads the mesh into kernel arrays (polygons twice: once to size the index array, once to
/// fill it) and adds one mesh item to the current node. False when the mesh cannot be read or
/// no item is made.
bool emitFaceMesh(const QELVizCore::ARenderer& renderer, const SEQUENTIAL_MESH& mesh, int nodeCount,
                  const std::uint64_t& tag, const QELtransf& placement, const QELVizCore::RGBAColor& color) {
    const std::size_t coordinateCount = 3 * static_cast<std::size_t>(nodeCount);
    const std::shared_ptr<float> positions = allocateFloatArray(coordinateCount, arraySite, __LINE__);
    const std::shared_ptr<float> normals = allocateFloatArray(coordinateCount, arraySite, __LINE__);
    const bool still = nodeCount >= stillCheckNodes && movesNoPoint(placement) && turnsNoDirection(placement);
    const bool read = still ? readNodes<true>(mesh, nodeCount, placement, positions.get(), normals.get())
                            : readNodes<false>(mesh, nodeCount, placement, positions.get(), normals.get());
    if (!read) return false;

    const int polygonCount = mesh.polygon_count();
    std::size_t indexCount = 0;
    const bool counted = forEachTriangle(mesh, polygonCount, [&](const MESH_POLYGON&) {
        indexCount += 3;
        return true; // counting makes no cursor call that could fail
    });
    if (!counted) return false;

    const std::shared_ptr<int> indices = allocateIntArray(indexCount, arraySite, __LINE__);
    // The array and its end as plain locals, which the cursor calls cannot change: kept in
    // registers over the loop.
    int* const out = indices.get();
    const std::size_t capacity = indexCount;
    std::size_t written = 0;
    const bool filled =
        forEachTriangle(mesh, polygonCount, [&mesh, out, capacity, &written](const MESH_POLYGON& polygon) {
            MESH_POLYNODE corner;
            int ok = mesh.first_polynode(polygon, corner);
            for (int k = 0; k < 3 && ok && written < capacity; ++k) {
                out[written++] = mesh.polynode_node_index(corner);
                ok = mesh.next_polynode(corner);
            }
            return ok;
        });
    if (!filled) return false;

    const int coordinates = static_cast<int>(coordinateCount);
    QELVizCore::AGeometryItem* item = renderer.getGeometryItemFactory()->CreateMesh(
        tag, positions.get(), normals.get(), indices.get(), coordinates, coordinates, static_cast<int>(indexCount), 1);
    return addColoredItem(renderer.getSceneBuilder(), item, color);
}

} // namespace

bool AQuorRenderer::renderFace(FACE* face, const QELVizCore::RGBAColor& color) {
    if (face == nullptr) return false;
    const std::uint64_t tag = tagEntity(face);
    const QELtransf placement = get_owner_transf(face);
    const SEQUENTIAL_MESH* mesh = facetsOf(face);
    if (mesh == nullptr) return false;
    const int nodeCount = mesh->node_count();
    bool drawn = false;
    reportEscapingExceptions(failurePrefix, otherFailure,
                             [&] { drawn = emitFaceMesh(*this, *mesh, nodeCount, tag, placement, color); });
    return drawn;
}

} // namespace QuorViz
