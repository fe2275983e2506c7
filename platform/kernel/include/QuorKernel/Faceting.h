#pragma once
#include "Memory.h"
#include "Values.h"
#include <vector>

/// Faceting: meshes attached to faces, facet-point chains attached to edges, the options
/// that steer them and the mesh managers that receive them. Facets are in the local frame of
/// the body that owns the face or edge (get_owner_transf places them). A face owns its mesh
/// and an edge its chain until they are replaced or deleted (api_facet_entity,
/// api_delete_entity_facets, deleting the entity). Threads as for ENTITY: reading facets of an
/// unchanging model from several threads is safe.

class ENTITY;
class EDGE;
class FACE;

/// Cursors of a sequential mesh; default-made they point nowhere.
struct MESH_NODE {
    int index = -1;
};
struct MESH_POLYGON {
    int index = -1;
};
struct MESH_POLYNODE {
    int polygon = -1;
    int corner = -1;
};

/// Read access to a face's facets, node by node and polygon by polygon. Every first/next
/// call returns nonzero when the mesh could be read, also when it steps past the last element;
/// zero means the mesh cannot be read further. A cursor stands on an element while its index
/// is below the count; reading a cursor that stands on none gives a zero position, a zero
/// normal, 0 corners or node index -1 instead of touching memory.
class SEQUENTIAL_MESH : public QUOR_OBJECT {
public:
    virtual int node_count() const = 0;
    virtual int polygon_count() const = 0;
    virtual int first_node(MESH_NODE& node) const = 0;
    virtual int next_node(MESH_NODE& node) const = 0;
    virtual const QELposition& node_position(const MESH_NODE& node) const = 0;
    virtual const QELunit_vector& node_normal(const MESH_NODE& node) const = 0;
    virtual int first_polygon(MESH_POLYGON& polygon) const = 0;
    virtual int next_polygon(MESH_POLYGON& polygon) const = 0;
    virtual int polygon_node_count(const MESH_POLYGON& polygon) const = 0;
    virtual int first_polynode(const MESH_POLYGON& polygon, MESH_POLYNODE& corner) const = 0;
    virtual int next_polynode(MESH_POLYNODE& corner) const = 0;
    virtual int polynode_node_index(const MESH_POLYNODE& corner) const = 0;
};

/// The kernel's indexed mesh: nodes (position and unit normal, local frame) and polygons of
/// any corner count given as node indices.
class INDEXED_MESH : public SEQUENTIAL_MESH {
public:
    INDEXED_MESH() = default;
    /// Adds a node and returns its index.
    int add_node(const QELposition& p, const QELunit_vector& n);
    /// Adds a polygon; throws quor_exception(QUOR_INDEX_RANGE) for an index outside the nodes.
    void add_polygon(const std::vector<int>& node_indices);
    void reserve(int nodes, int polygons); ///< room for `nodes` nodes and `polygons` triangles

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
    std::vector<QELposition> positions_;
    std::vector<QELunit_vector> normals_;
    std::vector<int> corners_;       // node indices of all polygons, back to back
    std::vector<int> polygon_start_; // offset of each polygon in corners_, plus one past the end
};

/// The facets of `face` (local frame), or null when it has none or `face` is null. Owned by
/// the face: valid until the face is refaceted, its facets are deleted or the face is freed.
SEQUENTIAL_MESH* GetSequentialMesh(FACE* face);
/// Attaches `mesh` to `face` in place of its facets, which are freed; takes ownership (with a
/// null face the mesh is freed at once). Posts nothing.
void attach_sequential_mesh(FACE* face, SEQUENTIAL_MESH* mesh);

/// A facet point of an edge's chain (local frame). A chain stored on an edge is owned by the
/// edge; one from api_facet_edge by the caller, who frees it with api_delete_all_AF_POINTs.
class AF_POINT : public QUOR_OBJECT {
public:
    explicit AF_POINT(const QELposition& p) : pos_(p) {}
    const QELposition& get_position() const { return pos_; }
    /// The neighbour in direction `dir` (0: towards the last point, 1: towards the first), or null.
    AF_POINT* next(int dir) const { return dir == 0 ? next_ : prev_; }
    void link_after(AF_POINT* prev); ///< kernel-internal: puts this point after `prev`
    /// First and last point of the chain stored on `edge`; nonzero when it has one, zero with
    /// both null when it has none or `edge` is null. `which` is accepted for compatibility (0).
    static int find(EDGE* edge, int which, AF_POINT*& first, AF_POINT*& last);

private:
    QELposition pos_;
    AF_POINT* next_ = nullptr;
    AF_POINT* prev_ = nullptr;
};

/// Options of `api_facet_entity`. The chordal tolerance of a body is `relative_tolerance`
/// times the diagonal of its local box unless an absolute `surface_tolerance` (> 0) is set;
/// normals of neighbouring facets differ by at most `normal_tolerance` degrees. The setters
/// take any value; api_facet_entity refuses tolerances that are not positive and finite
/// (QUOR_BAD_ARGUMENT).
class facet_options {
public:
    virtual ~facet_options() = default;
    double relative_tolerance() const { return relative_; }
    double surface_tolerance() const { return absolute_; } ///< 0 when unset
    double normal_tolerance() const { return normal_deg_; }
    void set_relative_tolerance(double r) { relative_ = r; }
    void set_surface_tolerance(double d) { absolute_ = d; }
    void set_normal_tolerance(double degrees) { normal_deg_ = degrees; }

protected:
    facet_options(double relative, double normal_deg) : relative_(relative), normal_deg_(normal_deg) {}

private:
    double relative_;
    double absolute_ = 0.0;
    double normal_deg_;
};

/// Visualization defaults: relative tolerance and normal tolerance from the process-wide
/// defaults (initially 1/500 of the diagonal and 15 degrees), read when the object is made and
/// settable for tests and tools. The defaults are thread-safe.
class facet_options_visualization : public facet_options {
public:
    facet_options_visualization();
    static void set_defaults(double relative, double normal_degrees);
    static double default_relative_tolerance();
    static double default_normal_tolerance();
};

/// Receives the facets that faceting makes; each thread has a current manager of its own
/// (api_set_mesh_manager), owned by whoever installed it.
class MESH_MANAGER : public QUOR_OBJECT {
public:
    ~MESH_MANAGER() override = default;
    /// Called for each face that gets a mesh while this manager is installed, on the thread
    /// that facets, once the face holds its new mesh.
    virtual void announce_face(FACE* face) = 0;
};

/// The manager that keeps indexed meshes; counts the faces it received. Destroying it while it
/// is installed uninstalls it from every thread. Its count is not synchronised: read it on the
/// faceting thread.
class INDEXED_MESH_MANAGER : public MESH_MANAGER {
public:
    INDEXED_MESH_MANAGER();
    ~INDEXED_MESH_MANAGER() override;
    void announce_face(FACE* face) override;
    int face_count() const { return faces_; }
    static int live_count(); ///< managers in existence, for tests

private:
    int faces_ = 0;
};
