/*
 * Evaluates the analytic surfaces and curves at given parameters. Constructors only store their
 * arguments; the eval methods of the round shapes take sines and cosines of the angles and hand
 * them to the shared formulas, while planes and lines are computed directly.
 */
#include "QuorKernel/Geometry.h"

#include "GeometryFormulas.h"

#include <cmath>

PLANE::PLANE(const QELposition& root, const QELunit_vector& normal, const QELunit_vector& u_dir)
    : root_(root), normal_(normal), u_dir_(u_dir) {}

// The second in-plane direction is the product normal_ * u_dir_, so u_dir_ has to be perpendicular
// to the normal for u and v to measure lengths.
QELposition PLANE::eval(double u, double v) const { return root_ + u_dir_ * u + (normal_ * u_dir_) * v; }

QELunit_vector PLANE::eval_normal(double, double) const { return normal_; }

CONE::CONE(const QELposition& base_centre, const QELunit_vector& axis, const QELunit_vector& ref_dir,
           double base_radius, double top_radius, double height)
    : centre_(base_centre), axis_(axis), ref_(ref_dir), r0_(base_radius), r1_(top_radius), h_(height) {}

QELposition CONE::eval(double u, double v) const {
    // v is a distance along the axis from the base, not a fraction, and h_ must not be zero. Radii
    // 4 and 2 with height 10 give radius 3 at v = 5.
    const double radius = r0_ + (r1_ - r0_) * (v / h_);
    return circle_point(centre_ + axis_ * v, ref_, axis_ * ref_, radius, std::cos(u), std::sin(u));
}

QELunit_vector CONE::eval_normal(double u, double) const {
    // The slope is constant, so v is not needed. Radii 4 and 2 over height 10 give -0.2, which
    // tilts the normal towards the top.
    return cone_normal(axis_, ref_, axis_ * ref_, (r1_ - r0_) / h_, std::cos(u), std::sin(u));
}

SPHERE::SPHERE(const QELposition& centre, double radius) : centre_(centre), r_(radius) {}

QELposition SPHERE::eval(double u, double v) const {
    return centre_ + sphere_direction(std::cos(u), std::sin(u), std::cos(v), std::sin(v)) * r_;
}

QELunit_vector SPHERE::eval_normal(double u, double v) const {
    return sphere_direction(std::cos(u), std::sin(u), std::cos(v), std::sin(v));
}

TORUS::TORUS(const QELposition& centre, double major_radius, double minor_radius)
    : centre_(centre), R_(major_radius), r_(minor_radius) {}

QELposition TORUS::eval(double u, double v) const {
    return torus_point(centre_, R_, r_, std::cos(u), std::sin(u), std::cos(v), std::sin(v));
}

QELunit_vector TORUS::eval_normal(double u, double v) const {
    // The radii drop out: the normal is the direction from the tube's centre circle to the point.
    // At v = pi it points back towards the axis.
    return sphere_direction(std::cos(u), std::sin(u), std::cos(v), std::sin(v));
}

STRAIGHT::STRAIGHT(const QELposition& root, const QELunit_vector& dir) : root_(root), dir_(dir) {}

QELposition STRAIGHT::eval(double t) const { return root_ + dir_ * t; }

ELLIPSE::ELLIPSE(const QELposition& centre, const QELunit_vector& normal, const QELunit_vector& ref_dir, double radius)
    : centre_(centre), normal_(normal), ref_(ref_dir), r_(radius) {}

QELposition ELLIPSE::eval(double t) const {
    return circle_point(centre_, ref_, normal_ * ref_, r_, std::cos(t), std::sin(t));
}
