#pragma once
#include "QuorKernel/Values.h"

/// The closed forms of the analytic surfaces and curves, written once so that the virtual
/// `eval` functions and the faceter's grids (which feed in precomputed sines and cosines)
/// give bitwise the same points.

/// ref cos t + perp sin t, given cos t and sin t.
inline QELvector circle_direction(const QELvector& ref, const QELvector& perp, double cos_t, double sin_t) {
    return ref * cos_t + perp * sin_t;
}

/// Point of a circle about `centre` of radius `r`.
inline QELposition circle_point(const QELposition& centre, const QELvector& ref, const QELvector& perp, double r,
                                double cos_t, double sin_t) {
    return centre + circle_direction(ref, perp, cos_t, sin_t) * r;
}

/// Outward normal of a cone whose radius grows by `slope` per unit along `axis`; the same
/// along a whole generator, the apex included.
inline QELunit_vector cone_normal(const QELvector& axis, const QELvector& ref, const QELvector& perp, double slope,
                                  double cos_u, double sin_u) {
    return normalise(circle_direction(ref, perp, cos_u, sin_u) - axis * slope);
}

/// Unit direction of longitude u and latitude v (z up); the sphere's point direction and normal.
inline QELunit_vector sphere_direction(double cos_u, double sin_u, double cos_v, double sin_v) {
    return QELunit_vector(cos_v * cos_u, cos_v * sin_u, sin_v);
}

/// Point of a torus about z: angle u around the axis, v around the tube.
inline QELposition torus_point(const QELposition& centre, double major, double minor, double cos_u, double sin_u,
                               double cos_v, double sin_v) {
    const double ring = major + minor * cos_v;
    return centre + QELvector(ring * cos_u, ring * sin_u, minor * sin_v);
}
