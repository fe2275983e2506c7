#pragma once
#include "Errors.h"
#include "Values.h"
#include <vector>

/// Model construction. Everything is made in the default history stream, centred at the
/// origin in its local frame, and posted as created. Sizes must be positive and finite, and
/// positions finite (QUOR_BAD_ARGUMENT otherwise); a failed call makes nothing and leaves its
/// out-argument untouched. What is made belongs to the model: delete it with api_del_entity
/// (its stream frees it), never with `delete`. One thread builds at a time (see Api.h).

class BODY;
class ENTITY;
class APOINT;
class VERTEX;
class EDGE;
class FACE;
class WCS;
class FACET_BODY;
class QELCOLLECTION;
class QELGROUP;
class HISTORY_STREAM;
class QUOR_OPTIONS;
class rgb_color;

/// Block of sides x, y, z: 6 faces, 12 edges, 8 vertices.
outcome api_make_cuboid(double x, double y, double z, BODY*& body);
/// Cylinder about z, z from -height/2 to height/2: 3 faces, 2 circular edges, 2 vertices.
outcome api_make_cylinder(double radius, double height, BODY*& body);
/// Cone or frustum about z (base radius at -height/2, top radius at +height/2, top 0 for a
/// pointed cone): 3 faces and 2 edges, or 2 faces and 1 edge when pointed.
outcome api_make_cone(double base_radius, double top_radius, double height, BODY*& body);
/// Sphere: 1 face, no edges or vertices.
outcome api_make_sphere(double radius, BODY*& body);
/// Torus about z: 1 face, no edges or vertices. minor < major.
outcome api_make_torus(double major_radius, double minor_radius, BODY*& body);
/// Planar sheet in the xy plane, normal +z: 1 face, 4 edges, 4 vertices.
outcome api_make_planar_sheet(double width, double height, BODY*& body);
/// Wire body through `points` (at least 2, consecutive points distinct); `closed` joins the
/// last to the first.
outcome api_make_wire(const std::vector<QELposition>& points, bool closed, BODY*& body);
/// Circular wire body: 1 closed edge, 1 vertex.
outcome api_make_circular_wire(const QELposition& centre, const QELvector& normal, double radius, BODY*& body);

/// Free entities (top-level, no body).
outcome api_make_point(const QELposition& p, APOINT*& point);
outcome api_make_free_vertex(const QELposition& p, VERTEX*& vertex);
outcome api_make_free_line_edge(const QELposition& from, const QELposition& to, EDGE*& edge);
/// Arc about `normal` through `centre` from angle t0 to t1 (radians, t0 < t1 <= t0 + 2pi),
/// measured from a reference direction perpendicular to `normal`.
outcome api_make_free_arc_edge(const QELposition& centre, const QELvector& normal, double radius, double t0, double t1,
                               EDGE*& edge);
/// Planar face bounded by the polygon `corners` (at least 3, planar, simple, counter-clockwise
/// about its normal).
outcome api_make_free_planar_face(const std::vector<QELposition>& corners, FACE*& face);

/// One face mesh of a facet body.
struct facet_face_data {
    std::vector<double> coordinates; ///< x, y, z per vertex
    std::vector<int> triangles;      ///< three 0-based vertex indices per triangle
};
/// Facet body of the given face meshes (copied; an empty face is allowed). QUOR_INDEX_RANGE when
/// an index is outside its face's vertices, QUOR_BAD_ARGUMENT for arrays not in threes or a
/// coordinate that is not finite.
outcome api_make_facet_body(const std::vector<facet_face_data>& faces, FACET_BODY*& body);

/// A body given by its topology, for hosts that bring their geometry from elsewhere (a CAD
/// file's tessellation): faces known by their triangulation, edges by their polylines.
/// Coordinates are in the body's local frame; place the body with api_transform_entity.
struct body_vertex_data {
    QELposition position;
};
struct body_edge_data {
    int start = -1;                  ///< index into vertices
    int end = -1;                    ///< index into vertices; == start for a closed edge
    std::vector<QELposition> points; ///< polyline from the start vertex to the end, >= 2 points
};
struct body_coedge_data {
    int edge = -1;         ///< index into edges
    bool reversed = false; ///< the loop runs the edge from its end to its start
};
struct body_face_data {
    std::vector<double> nodes;   ///< x, y, z per node
    std::vector<double> normals; ///< unit x, y, z per node, facing out of the face
    std::vector<int> triangles;  ///< three 0-based node indices, counter-clockwise seen from outside
    std::vector<std::vector<body_coedge_data>> loops; ///< may be empty; a seam edge stands twice in one loop
};
struct body_topology_data {
    std::vector<body_vertex_data> vertices;
    std::vector<body_edge_data> edges;
    std::vector<body_face_data> faces; ///< at least one; one lump, one shell holds them all
};
/// The entities made, in the order of the data (for colours, names and ids set afterwards).
struct body_topology_entities {
    std::vector<FACE*> faces;
    std::vector<EDGE*> edges;
    std::vector<VERTEX*> vertices;
};
/// Makes a body of `data`: BODY -> LUMP -> SHELL -> FACE (one per face, its surface a
/// MESH_SURFACE holding the nodes, normals and triangles) -> LOOP -> COEDGE -> EDGE (its curve a
/// POLYLINE through the points) -> VERTEX -> APOINT. Edges and vertices are shared as the indices
/// say. Faceting hands back a face's triangulation as its mesh and an edge's polyline as its
/// facet points, whatever the tolerances. QUOR_BAD_ARGUMENT for no faces, arrays not in threes,
/// normals not matching nodes, fewer than 2 points on an edge, a loop without coedges, a
/// coordinate that is not finite;
/// QUOR_INDEX_RANGE for an index outside its array. A failed call makes nothing and leaves its
/// out-arguments untouched. `made` may be null.
outcome api_make_body_from_topology(const body_topology_data& data, BODY*& body,
                                    body_topology_entities* made = nullptr);

/// Working coordinate system; axes may be unnormalised but not parallel or zero.
outcome api_make_wcs(const QELposition& origin, const QELvector& x_axis, const QELvector& y_axis, WCS*& wcs);
outcome api_make_collection(QELCOLLECTION*& collection);
outcome api_make_group(QELGROUP*& group);

/// Applies `t` after the current transform of a BODY or FACET_BODY (posts a change);
/// QUOR_WRONG_TYPE for other entities, QUOR_BAD_ARGUMENT for a scale that is not positive or any
/// component that is not finite.
outcome api_transform_entity(ENTITY* e, const QELtransf& t);
/// Deletes a top-level entity and everything it owns (posts a delete of each); it is
/// removed from its part and from the collections and groups that hold it. QUOR_BAD_ARGUMENT
/// for an entity with an owner (a face of a body, an attribute), QUOR_DELETED_ENTITY when
/// deleted already. The entities stay readable until their stream is deleted.
outcome api_del_entity(ENTITY* e);

// Attributes, colours and names given to a model.
/// Attaches a generic named attribute `name` (presence only, or carrying `value`) to `e`,
/// replacing one of the same name; posts a change of `e`. QUOR_BAD_ARGUMENT for a null name.
outcome api_add_generic_named_attribute(ENTITY* e, const char* name, QUOR_OPTIONS* ao = nullptr);
outcome api_add_generic_named_attribute(ENTITY* e, const char* name, int value, QUOR_OPTIONS* ao = nullptr);
outcome api_add_generic_named_attribute(ENTITY* e, const char* name, double value, QUOR_OPTIONS* ao = nullptr);
/// Deletes the generic named attribute `name` of `e` and posts a change of `e`;
/// QUOR_NO_SUCH_ENTITY when there is none, QUOR_BAD_ARGUMENT for a null name.
outcome api_remove_generic_named_attribute(ENTITY* e, const char* name, QUOR_OPTIONS* ao = nullptr);
/// Sets the host id of `e` (an ID_ATTRIB, replacing the one it had); posts a change of `e`.
outcome api_set_id_attribute(ENTITY* e, unsigned int id, QUOR_OPTIONS* ao = nullptr);
/// Sets the colour of `e`: a new ATTRIB_RGB posts a change of `e`, a changed one a change of
/// the attribute only. Components are kept as given; QUOR_BAD_ARGUMENT when one is not finite.
outcome api_rh_set_entity_rgb(ENTITY* e, const rgb_color& color);
/// Sets the transparency (0 opaque .. 1 invisible, kept as given) of the entity's rendering
/// material, creating its ATTRIB_RENDER; QUOR_BAD_ARGUMENT when it is not finite.
outcome api_rh_set_material_transparency(ENTITY* e, double transparency);
/// Names the active state of `stream` (the text is copied; null removes the name).
outcome api_name_state(const char* name, HISTORY_STREAM* stream = nullptr);
