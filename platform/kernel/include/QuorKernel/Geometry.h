#pragma once
#include "Entity.h"
#include "Values.h"

/// Geometry entities. All geometry is held in the local frame of the owning body; the body's
/// transform (get_owner_transf) places it in the model. Made by the construction API and owned
/// by the topology that uses it (a face its surface, an edge its curve, a coedge its pcurve);
/// directions given to the constructors are expected to be unit. Threads as for ENTITY.

/// A surface, parametrised by (u, v). `eval` gives the point, `eval_normal` the unit normal of
/// the surface itself (the face's sense decides which side is out).
class SURFACE : public ENTITY {
public:
    QuorEntityType entity_type() const override { return QUOR_SURFACE_TYPE; }
    virtual QELposition eval(double u, double v) const = 0;
    virtual QELunit_vector eval_normal(double u, double v) const = 0;
};

/// Plane through `root` with unit `normal`; u runs along `u_dir`, v along normal x u_dir.
class PLANE final : public SURFACE {
public:
    PLANE(const QELposition& root, const QELunit_vector& normal, const QELunit_vector& u_dir);
    const char* type_name() const override { return "plane"; }
    QELposition eval(double u, double v) const override;
    QELunit_vector eval_normal(double u, double v) const override;
    const QELposition& root() const { return root_; }
    const QELunit_vector& normal() const { return normal_; }
    const QELunit_vector& u_dir() const { return u_dir_; }

private:
    QELposition root_;
    QELunit_vector normal_, u_dir_;
};

/// Lateral surface of a cylinder or cone frustum about `axis` through `base_centre`:
/// u in [0, 2pi) is the angle from `ref_dir`, v in [0, height] the distance along the axis;
/// the radius goes linearly from `base_radius` (v = 0) to `top_radius` (v = height), either may be 0.
/// The normal points away from the axis.
class CONE final : public SURFACE {
public:
    CONE(const QELposition& base_centre, const QELunit_vector& axis, const QELunit_vector& ref_dir, double base_radius,
         double top_radius, double height);
    const char* type_name() const override { return "cone"; }
    QELposition eval(double u, double v) const override;
    QELunit_vector eval_normal(double u, double v) const override;
    const QELposition& base_centre() const { return centre_; }
    const QELunit_vector& axis() const { return axis_; }
    const QELunit_vector& ref_dir() const { return ref_; }
    double base_radius() const { return r0_; }
    double top_radius() const { return r1_; }
    double height() const { return h_; }

private:
    QELposition centre_;
    QELunit_vector axis_, ref_;
    double r0_, r1_, h_;
};

/// Sphere: u in [0, 2pi) longitude about z, v in [-pi/2, pi/2] latitude; normal outwards.
class SPHERE final : public SURFACE {
public:
    SPHERE(const QELposition& centre, double radius);
    const char* type_name() const override { return "sphere"; }
    QELposition eval(double u, double v) const override;
    QELunit_vector eval_normal(double u, double v) const override;
    const QELposition& centre() const { return centre_; }
    double radius() const { return r_; }

private:
    QELposition centre_;
    double r_;
};

/// Torus about z through `centre`: u in [0, 2pi) around the axis, v in [0, 2pi) around the
/// tube; normal outwards from the tube.
class TORUS final : public SURFACE {
public:
    TORUS(const QELposition& centre, double major_radius, double minor_radius);
    const char* type_name() const override { return "torus"; }
    QELposition eval(double u, double v) const override;
    QELunit_vector eval_normal(double u, double v) const override;
    const QELposition& centre() const { return centre_; }
    double major_radius() const { return R_; }
    double minor_radius() const { return r_; }

private:
    QELposition centre_;
    double R_, r_;
};

/// A surface known by its tessellation, for hosts that bring their geometry from elsewhere:
/// nodes with unit normals (local frame) and triangles of three node indices, counter-clockwise
/// seen from the side the normals face. The arrays are kept exactly as given, in one block of
/// kernel memory, and stay valid as long as the surface. u in [0, triangle_count()] picks
/// triangle floor(u) (the last one at the top end); within it, frac(u) and v in [0, 1] are the
/// weights of its second and third node (their sum clamped to 1): eval gives that point,
/// eval_normal the normal interpolated there and normalised.
class MESH_SURFACE final : public SURFACE {
public:
    /// Copies `node_count` nodes and normals (x, y, z each) and `triangle_count` triangles;
    /// every index must lie within the nodes (the construction API checks this).
    MESH_SURFACE(const double* nodes, const double* normals, int node_count, const int* triangles, int triangle_count);
    ~MESH_SURFACE() override;
    const char* type_name() const override { return "mesh surface"; }
    QELposition eval(double u, double v) const override;
    QELunit_vector eval_normal(double u, double v) const override;
    int node_count() const { return nodes_; }
    int normal_count() const { return nodes_; } ///< one per node
    int triangle_count() const { return triangles_; }
    const QELposition* nodes() const { return node_array_; }
    const QELunit_vector* normals() const { return normal_array_; }
    /// Three node indices per triangle.
    const int* triangles() const { return triangle_array_; }

private:
    QELposition* node_array_;
    QELunit_vector* normal_array_;
    int* triangle_array_;
    int nodes_, triangles_;
};

/// A curve parametrised by t.
class CURVE : public ENTITY {
public:
    QuorEntityType entity_type() const override { return QUOR_CURVE_TYPE; }
    virtual QELposition eval(double t) const = 0;
};

/// Straight line root + t * dir (dir unit, so t is arc length).
class STRAIGHT final : public CURVE {
public:
    STRAIGHT(const QELposition& root, const QELunit_vector& dir);
    const char* type_name() const override { return "straight"; }
    QELposition eval(double t) const override;
    const QELposition& root() const { return root_; }
    const QELunit_vector& direction() const { return dir_; }

private:
    QELposition root_;
    QELunit_vector dir_;
};

/// Circle about `normal` through `centre`: eval(t) = centre + radius (cos t ref + sin t (normal x ref)).
class ELLIPSE final : public CURVE {
public:
    ELLIPSE(const QELposition& centre, const QELunit_vector& normal, const QELunit_vector& ref_dir, double radius);
    const char* type_name() const override { return "ellipse"; }
    QELposition eval(double t) const override;
    const QELposition& centre() const { return centre_; }
    const QELunit_vector& normal() const { return normal_; }
    const QELunit_vector& ref_dir() const { return ref_; }
    double radius() const { return r_; }

private:
    QELposition centre_;
    QELunit_vector normal_, ref_;
    double r_;
};

/// A polyline through its points (local frame), kept exactly as given in one block of kernel
/// memory; consecutive points may coincide. eval(t) is the point at arc length t from the
/// first point, clamped to [0, length()].
class POLYLINE final : public CURVE {
public:
    /// Copies `count` (at least 2) points.
    POLYLINE(const QELposition* points, int count);
    ~POLYLINE() override;
    const char* type_name() const override { return "polyline"; }
    QELposition eval(double t) const override;
    int point_count() const { return count_; }
    const QELposition* points() const { return points_; }
    double length() const { return length_; }

private:
    QELposition* points_;
    int count_;
    double length_;
};

class COEDGE;
/// The parameter-space image of a coedge on a curved surface; carries no data of its own
/// beyond the coedge that uses it.
class PCURVE : public ENTITY {
public:
    PCURVE() = default;
    QuorEntityType entity_type() const override { return QUOR_PCURVE_TYPE; }
    const char* type_name() const override { return "pcurve"; }
};
