/*
 * Stores a mesh as a position and a normal per node, plus one flat run of node indices cut into
 * polygons by start offsets. Nodes must be added before the polygons that use them, since
 * add_polygon checks indices against the current node count. Readers walk the mesh with cursors
 * that carry indices, and each lookup checks these against the arrays, so an index outside them
 * gives a fallback value, 0 or -1.
 */
#include "QuorKernel/Errors.h"
#include "QuorKernel/Faceting.h"

#include "MeshCursors.h"

// Cursors follow the rules of MeshCursors.h.

namespace {

using mesh_cursor::kNoNormal;
using mesh_cursor::kNoPosition;
using mesh_cursor::step;
using mesh_cursor::within;

// Corners of polygon `p` given the polygons' start offsets (0 for a polygon that does not
// exist). Read directly so the corner cursors need no virtual call per step.
int cornersOf(const std::vector<int>& starts, int p) {
    const int polygons = starts.empty() ? 0 : static_cast<int>(starts.size()) - 1;
    if (!within(p, polygons)) return 0;
    const auto i = static_cast<std::size_t>(p);
    // There is one more offset than there are polygons, so i + 1 exists for the last one too: with
    // {0, 3, 7}, polygon 1 has 7 - 3 = 4 corners.
    return starts[i + 1] - starts[i];
}

} // namespace

int INDEXED_MESH::add_node(const QELposition& p, const QELunit_vector& n) {
    positions_.push_back(p);
    // Both arrays must stay equally long, as node_count reads only positions_ but bounds lookups
    // in normals_ too.
    try {
        normals_.push_back(n);
    } catch (...) {
        positions_.pop_back();
        throw;
    }
    return node_count() - 1;
}

void INDEXED_MESH::add_polygon(const std::vector<int>& node_indices) {
    const int nodes = node_count();
    // All indices are checked before anything is stored, so a bad one throws with the mesh
    // unchanged.
    for (int i : node_indices) {
        if (!within(i, nodes)) throw quor_exception(QUOR_INDEX_RANGE);
    }
    if (polygon_start_.empty()) polygon_start_.push_back(0);
    // This polygon's end is also the next one's start. If storing the corners fails it is taken
    // out again, or polygon_count would include a polygon without its corners.
    polygon_start_.push_back(static_cast<int>(corners_.size() + node_indices.size()));
    try {
        corners_.insert(corners_.end(), node_indices.begin(), node_indices.end());
    } catch (...) {
        polygon_start_.pop_back();
        throw;
    }
}

// Sized for triangles; other polygons only make the corner array grow as usual.
void INDEXED_MESH::reserve(int nodes, int polygons) {
    if (nodes > 0) {
        positions_.reserve(static_cast<std::size_t>(nodes));
        normals_.reserve(static_cast<std::size_t>(nodes));
    }
    if (polygons > 0) {
        corners_.reserve(3 * static_cast<std::size_t>(polygons));
        polygon_start_.reserve(static_cast<std::size_t>(polygons) + 1);
    }
}

int INDEXED_MESH::node_count() const { return static_cast<int>(positions_.size()); }

int INDEXED_MESH::polygon_count() const {
    return polygon_start_.empty() ? 0 : static_cast<int>(polygon_start_.size()) - 1;
}

int INDEXED_MESH::first_node(MESH_NODE& node) const {
    node.index = 0;
    return 1;
}

int INDEXED_MESH::next_node(MESH_NODE& node) const { return step(node.index, node_count()); }

const QELposition& INDEXED_MESH::node_position(const MESH_NODE& node) const {
    return within(node.index, node_count()) ? positions_[static_cast<std::size_t>(node.index)] : kNoPosition;
}

const QELunit_vector& INDEXED_MESH::node_normal(const MESH_NODE& node) const {
    return within(node.index, node_count()) ? normals_[static_cast<std::size_t>(node.index)] : kNoNormal;
}

int INDEXED_MESH::first_polygon(MESH_POLYGON& polygon) const {
    polygon.index = 0;
    return 1;
}

int INDEXED_MESH::next_polygon(MESH_POLYGON& polygon) const { return step(polygon.index, polygon_count()); }

int INDEXED_MESH::polygon_node_count(const MESH_POLYGON& polygon) const {
    return cornersOf(polygon_start_, polygon.index);
}

int INDEXED_MESH::first_polynode(const MESH_POLYGON& polygon, MESH_POLYNODE& corner) const {
    if (!within(polygon.index, polygon_count())) return 0;
    corner.polygon = polygon.index;
    corner.corner = 0;
    return 1;
}

int INDEXED_MESH::next_polynode(MESH_POLYNODE& corner) const {
    return step(corner.corner, cornersOf(polygon_start_, corner.polygon));
}

int INDEXED_MESH::polynode_node_index(const MESH_POLYNODE& corner) const {
    if (!within(corner.corner, cornersOf(polygon_start_, corner.polygon))) return -1;
    // With offsets {0, 3, 7}, corner 2 of polygon 1 is corners_[3 + 2].
    return corners_[static_cast<std::size_t>(polygon_start_[static_cast<std::size_t>(corner.polygon)] + corner.corner)];
}
