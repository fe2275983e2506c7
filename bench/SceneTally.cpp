/*
 * Walks a scene tree depth first, adding every node and its items to one SceneTally passed down by
 * reference. Bytes are computed from object sizes and container capacities, so allocator overhead
 * is not in them.
 */
#include "SceneTally.h"

namespace {

using QELVizCore::SceneNode;

template <class T> long long capacityBytes(const std::vector<T>& v) {
    // Capacity rather than size, because reserved room occupies the heap too: 3 four-byte elements
    // in room for 4 count as 16 bytes.
    return static_cast<long long>(v.capacity() * sizeof(T));
}

long long itemBytes(const QELVizCore::AGeometryItem& item, long long& triangles) {
    if (const auto* mesh = dynamic_cast<const QELVizCore::MeshItem*>(&item)) {
        triangles += static_cast<long long>(mesh->TriangleCount());
        return static_cast<long long>(sizeof(QELVizCore::MeshItem)) + capacityBytes(mesh->Positions()) +
               capacityBytes(mesh->Normals()) + capacityBytes(mesh->Indices());
    }
    if (const auto* line = dynamic_cast<const QELVizCore::PolylineItem*>(&item))
        return static_cast<long long>(sizeof(QELVizCore::PolylineItem)) + capacityBytes(line->Points());
    // Whatever is neither a mesh nor a polyline counts as a point item.
    return static_cast<long long>(sizeof(QELVizCore::PointItem));
}

void tally(const SceneNode& node, SceneTally& out) {
    ++out.nodes;
    out.bytes += static_cast<long long>(sizeof(SceneNode) + node.name.capacity() * sizeof(node.name[0])) +
                 capacityBytes(node.children) + capacityBytes(node.items);
    for (const auto& item : node.items) {
        ++out.items;
        out.bytes += itemBytes(*item, out.triangles);
    }
    for (const auto& child : node.children)
        tally(*child, out);
}

} // namespace

SceneTally TallyScene(const SceneNode& node) {
    SceneTally out;
    tally(node, out);
    return out;
}
