/*
 * Answers mesh queries straight from the surface's arrays, with cursors that hold nothing but
 * indices. Each index is checked against the current counts before an array is read. Corner
 * queries take their range from corners_of, so a corner of a polygon that does not exist is out of
 * range too.
 */
#include "MeshSurfaceFacets.h"

#include "MeshCursors.h"

#include <cstddef>

using mesh_cursor::step;
using mesh_cursor::within;

int MeshSurfaceFacets::node_count() const { return surface_.node_count(); }

int MeshSurfaceFacets::polygon_count() const { return surface_.triangle_count(); }

// Succeeds even on a mesh without nodes; the cursor is then already past the end, and reading it
// gives the zero position.
int MeshSurfaceFacets::first_node(MESH_NODE& node) const {
    node.index = 0;
    return 1;
}

int MeshSurfaceFacets::next_node(MESH_NODE& node) const { return step(node.index, node_count()); }

const QELposition& MeshSurfaceFacets::node_position(const MESH_NODE& node) const {
    return within(node.index, node_count()) ? surface_.nodes()[node.index] : mesh_cursor::kNoPosition;
}

const QELunit_vector& MeshSurfaceFacets::node_normal(const MESH_NODE& node) const {
    return within(node.index, node_count()) ? surface_.normals()[node.index] : mesh_cursor::kNoNormal;
}

int MeshSurfaceFacets::first_polygon(MESH_POLYGON& polygon) const {
    polygon.index = 0;
    return 1;
}

int MeshSurfaceFacets::next_polygon(MESH_POLYGON& polygon) const { return step(polygon.index, polygon_count()); }

int MeshSurfaceFacets::corners_of(int polygon) const { return within(polygon, polygon_count()) ? 3 : 0; }

int MeshSurfaceFacets::polygon_node_count(const MESH_POLYGON& polygon) const { return corners_of(polygon.index); }

int MeshSurfaceFacets::first_polynode(const MESH_POLYGON& polygon, MESH_POLYNODE& corner) const {
    if (!within(polygon.index, polygon_count())) return 0;
    corner.polygon = polygon.index;
    corner.corner = 0;
    return 1;
}

// Stepping from corner 2 still returns 1 and leaves the cursor at 3; the next call returns 0.
int MeshSurfaceFacets::next_polynode(MESH_POLYNODE& corner) const {
    return step(corner.corner, corners_of(corner.polygon));
}

int MeshSurfaceFacets::polynode_node_index(const MESH_POLYNODE& corner) const {
    if (!within(corner.corner, corners_of(corner.polygon))) return -1;
    // Three indices per triangle: corner 1 of polygon 2 is entry 7. The cast keeps the product
    // from overflowing int.
    return surface_.triangles()[3 * static_cast<std::ptrdiff_t>(corner.polygon) + corner.corner];
}
