#pragma once
#include "Children.h"
#include "Geometry.h"
#include <vector>

/// Topology: BODY -> LUMP -> SHELL -> FACE -> LOOP -> COEDGE -> EDGE -> VERTEX -> APOINT, and
/// BODY -> WIRE -> COEDGE for wire bodies. Every entity's `owner()` is the entity above it
/// (an EDGE's and a VERTEX's owner is the body, or null for a free one). Bodies carry the
/// transform that places their local geometry in the model. Built by the construction API
/// (Construction.h), which links everything; the constructors here are the kernel's own, and
/// an entity made with one stands alone. Accessors return pointers owned by the model: they
/// stay valid while the entity does (see ENTITY); the lists of children are views that stay
/// valid until the entity changes. The kernel keeps those lists in the entity's own room.
/// Threads as for ENTITY.

class SEQUENTIAL_MESH;
class AF_POINT;
class FACE;
class EDGE;
class COEDGE;
class LOOP;
class SHELL;
class LUMP;
class WIRE;

class APOINT : public ENTITY {
public:
    explicit APOINT(const QELposition& p) : pos_(p) {}
    QuorEntityType entity_type() const override { return QUOR_APOINT_TYPE; }
    const char* type_name() const override { return "point"; }
    /// The position, in the local frame of the body that owns the point.
    const QELposition& coords() const { return pos_; }
    void set_coords(const QELposition& p); ///< posts a change

private:
    QELposition pos_;
};

class VERTEX : public ENTITY {
public:
    explicit VERTEX(APOINT* p); ///< takes `p` as its own point (null allowed: a bare vertex)
    ~VERTEX() override;
    QuorEntityType entity_type() const override { return QUOR_VERTEX_TYPE; }
    const char* type_name() const override { return "vertex"; }
    /// The vertex's point; null only for a bare vertex made without one.
    APOINT* geometry() const { return point_; }
    /// Edges that end at this vertex, each once, in the order they were joined.
    quor_children<EDGE> edges() const;

private:
    friend struct quor_kernel_access;
    APOINT* point_;
    quor_record_room<32> room_;
};

/// An edge runs along its curve from parameter `start_param` to `end_param` (increasing);
/// a closed edge has start() == end(). The faceter stores the edge's facet points on it.
class EDGE : public ENTITY {
public:
    EDGE(VERTEX* start, VERTEX* end, CURVE* curve, double t0, double t1);
    ~EDGE() override;
    QuorEntityType entity_type() const override { return QUOR_EDGE_TYPE; }
    const char* type_name() const override { return "edge"; }
    VERTEX* start() const { return start_; }
    VERTEX* end() const { return end_; }
    CURVE* geometry() const { return curve_; }
    double start_param() const { return t0_; }
    double end_param() const { return t1_; }
    bool closed() const { return start_ == end_; }
    /// Coedges that use this edge (one for a wire or free face edge, two inside a closed solid).
    quor_children<COEDGE> coedges() const;
    /// The stored facet-point chain: head and tail, both null when the edge has none.
    AF_POINT* af_first() const { return af_first_; }
    AF_POINT* af_last() const { return af_last_; }
    /// Replaces the stored chain (kernel-internal; does not post a change). Frees the old one.
    void set_af_points(AF_POINT* first, AF_POINT* last);

private:
    friend struct quor_kernel_access;
    VERTEX* start_;
    VERTEX* end_;
    CURVE* curve_;
    double t0_, t1_;
    quor_record_room<24> room_;
    AF_POINT* af_first_ = nullptr;
    AF_POINT* af_last_ = nullptr;
};

/// A use of an edge by a loop or a wire; `reversed` when it runs against the edge.
class COEDGE : public ENTITY {
public:
    COEDGE(EDGE* edge, bool reversed, PCURVE* pcurve);
    QuorEntityType entity_type() const override { return QUOR_COEDGE_TYPE; }
    const char* type_name() const override { return "coedge"; }
    EDGE* edge() const { return edge_; }
    bool reversed() const { return reversed_; }
    PCURVE* geometry() const { return pcurve_; }

private:
    EDGE* edge_;
    bool reversed_;
    PCURVE* pcurve_;
};

/// A closed chain of coedges bounding a face, in order (each coedge's end is the next's start).
class LOOP : public ENTITY {
public:
    LOOP();
    ~LOOP() override;
    QuorEntityType entity_type() const override { return QUOR_LOOP_TYPE; }
    const char* type_name() const override { return "loop"; }
    quor_children<COEDGE> coedges() const;

private:
    friend struct quor_kernel_access;
    quor_record_room<40> room_;
};

/// A face: a region of its surface bounded by its loops. On a PLANE the first loop is the
/// outer boundary (counter-clockwise seen from the outside). On a curved surface the face is
/// the parameter rectangle `u_range` x `v_range`; its loops are the circles that bound it in v
/// (a cone's apex and a sphere's poles are bounded by nothing). On a MESH_SURFACE the face is
/// the surface's triangles, and its loops, any number or none, are its boundary as the host
/// gave it (a seam edge used twice by one loop included). `reversed` flips the surface
/// normal so that the face normal points out of the solid. The faceter attaches its mesh here.
class FACE : public ENTITY {
public:
    FACE(SURFACE* surface, bool reversed, const QELinterval& u_range, const QELinterval& v_range);
    ~FACE() override;
    QuorEntityType entity_type() const override { return QUOR_FACE_TYPE; }
    const char* type_name() const override { return "face"; }
    SURFACE* geometry() const { return surface_; }
    bool reversed() const { return reversed_; }
    const QELinterval& u_range() const { return u_; }
    const QELinterval& v_range() const { return v_; }
    quor_children<LOOP> loops() const;
    /// The face's facets, or null (kernel-internal: attaching does not post a change).
    SEQUENTIAL_MESH* mesh() const { return mesh_; }
    void set_mesh(SEQUENTIAL_MESH* mesh); ///< takes ownership, frees the old mesh

private:
    friend struct quor_kernel_access;
    SURFACE* surface_;
    bool reversed_;
    QELinterval u_, v_;
    quor_record_room<16> room_;
    SEQUENTIAL_MESH* mesh_ = nullptr;
};

class SHELL : public ENTITY {
public:
    SHELL();
    ~SHELL() override;
    QuorEntityType entity_type() const override { return QUOR_SHELL_TYPE; }
    const char* type_name() const override { return "shell"; }
    quor_children<FACE> faces() const;

private:
    friend struct quor_kernel_access;
    quor_record_room<56> room_;
};

class LUMP : public ENTITY {
public:
    LUMP();
    ~LUMP() override;
    QuorEntityType entity_type() const override { return QUOR_LUMP_TYPE; }
    const char* type_name() const override { return "lump"; }
    quor_children<SHELL> shells() const;

private:
    friend struct quor_kernel_access;
    quor_record_room<16> room_;
};

/// A chain of coedges of a wire body, in order.
class WIRE : public ENTITY {
public:
    WIRE();
    ~WIRE() override;
    QuorEntityType entity_type() const override { return QUOR_WIRE_TYPE; }
    const char* type_name() const override { return "wire"; }
    quor_children<COEDGE> coedges() const;

private:
    friend struct quor_kernel_access;
    quor_record_room<24> room_;
};

class BODY : public ENTITY {
public:
    BODY();
    ~BODY() override;
    QuorEntityType entity_type() const override { return QUOR_BODY_TYPE; }
    const char* type_name() const override { return "body"; }
    quor_children<LUMP> lumps() const;
    quor_children<WIRE> wires() const;
    /// Places the body's local geometry in the model (identity when made).
    const QELtransf& transform() const { return transf_; }
    void set_transform(const QELtransf& t); ///< posts a change

private:
    friend struct quor_kernel_access;
    QELtransf transf_;
    quor_record_room<192> room_; // children, kept boxes, faceting footprint
};

/// A working coordinate system, made with api_make_wcs. The axes are kept as given (they need
/// not be unit or exactly orthogonal); the accessors normalise them, and z is x cross y.
class WCS : public ENTITY {
public:
    WCS(const QELposition& origin, const QELvector& x_axis, const QELvector& y_axis);
    QuorEntityType entity_type() const override { return QUOR_WCS_TYPE; }
    const char* type_name() const override { return "wcs"; }
    QELposition origin() const { return origin_; }
    QELunit_vector x_axis() const;
    QELunit_vector y_axis() const;
    QELunit_vector z_axis() const;

private:
    QELposition origin_;
    QELvector x_, y_;
};

/// One stored triangle mesh of a facet body's face: vertices as doubles x, y, z, triangles as
/// three 0-based vertex indices, every index within the vertices. The arrays are owned by the
/// mesh and stay valid as long as its body.
class Qel_raw_mesh {
public:
    virtual ~Qel_raw_mesh() = default;
    virtual int vertex_count() const = 0;
    virtual const double* vertex_coordinates() const = 0;
    virtual int triangle_count() const = 0;
    virtual const int* triangle_indices() const = 0;
};

/// A body made of ready meshes, one per face (api_make_facet_body), in its local frame placed
/// by `transform()`. Not a BODY (is_BODY is false).
class FACET_BODY : public ENTITY {
public:
    FACET_BODY() = default;
    ~FACET_BODY() override;
    QuorEntityType entity_type() const override { return QUOR_FACET_BODY_TYPE; }
    const char* type_name() const override { return "facet body"; }
    int num_faces() const { return static_cast<int>(meshes_.size()); }
    /// Face mesh `i`, 0 <= i < num_faces(); throws quor_exception(QUOR_INDEX_RANGE) otherwise.
    const Qel_raw_mesh& get_face_mesh(int i) const;
    const QELtransf& transform() const { return transf_; }
    void set_transform(const QELtransf& t);                     ///< posts a change
    std::vector<Qel_raw_mesh*>& meshes_rw() { return meshes_; } ///< owned

private:
    std::vector<Qel_raw_mesh*> meshes_;
    QELtransf transf_;
};

/// A collection of entities, made with api_make_collection. Members are not owned; an
/// entity that is deleted leaves every collection holding it. Adding, finding and removing a
/// member take constant time. `init`/`next` walk the members in the order they were added.
class QELCOLLECTION : public ENTITY {
public:
    QELCOLLECTION();
    ~QELCOLLECTION() override;
    QuorEntityType entity_type() const override { return QUOR_COLLECTION_TYPE; }
    const char* type_name() const override { return "collection"; }
    /// Adds `member` after the others and posts a change. Nothing happens for null, for the
    /// collection itself, for a member already held, or when either is deleted.
    void add(ENTITY* member);
    /// Takes `member` out and posts a change; nothing happens when it is not held.
    void remove(ENTITY* member);
    int member_count() const;
    /// Starts a walk at the first member.
    void init() const;
    /// The next member of the walk, or null at the end; removing members during a walk makes it
    /// skip no other member.
    ENTITY* next() const;

private:
    friend struct quor_kernel_access;
    quor_record_room<104> room_; // the members
};

/// A group of entities, made with api_make_group; members are not owned, and an entity that is
/// deleted leaves every group holding it. Constant-time add, find and remove.
class QELGROUP : public ENTITY {
public:
    QELGROUP();
    ~QELGROUP() override;
    QuorEntityType entity_type() const override { return QUOR_GROUP_TYPE; }
    const char* type_name() const override { return "group"; }
    /// Adds `member` after the others and posts a change. Nothing happens for null, for the
    /// group itself, for a member already held, or when either is deleted.
    void add(ENTITY* member);
    /// Takes `member` out and posts a change; nothing happens when it is not held.
    void remove(ENTITY* member);
    /// The members in the order they were added; the reference stays valid until the group changes.
    const std::vector<ENTITY*>& members() const;

private:
    friend struct quor_kernel_access;
    quor_record_room<104> room_; // the members
};
