#pragma once
#include "QuorKernel/Faceting.h"
#include "QuorKernel/Geometry.h"

/// The facets of a face on a MESH_SURFACE: the surface's own nodes, normals and triangles,
/// read in place rather than copied, so a faceted host body holds its triangulation once.
/// The face owns both this mesh and the surface; deleting the face releases its facets before
/// anything else can go, so the mesh never outlives the arrays it reads. Cursors follow
/// MeshCursors.h.
class MeshSurfaceFacets : public SEQUENTIAL_MESH {
public:
    explicit MeshSurfaceFacets(const MESH_SURFACE& surface) : surface_(surface) {}

    int node_count() const override;
    int polygon_count() const override;
    int first_node(MESH_NODE& node) const override;
    int next_node(MESH_NODE& node) const override;
    const QELposition& node_position(const MESH_NODE& node) const override;
    const QELunit_vector& node_normal(const MESH_NODE& node) const override;
    int first_polygon(MESH_POLYGON& polygon) const override;
    int next_polygon(MESH_POLYGON& polygon) const override;
    int polygon_node_count(const MESH_POLYGON& polygon) const override;
    int first_polynode(const MESH_POLYGON& polygon, MESH_POLYNODE& corner) const override;
    int next_polynode(MESH_POLYNODE& corner) const override;
    int polynode_node_index(const MESH_POLYNODE& corner) const override;

private:
    /// 3 for a triangle of the surface, 0 for an index that is none.
    int corners_of(int polygon) const;

    const MESH_SURFACE& surface_;
};
