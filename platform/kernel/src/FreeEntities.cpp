#include "Angles.h"
#include "ApiChecks.h"
#include "FaultPoints.h"
#include "QuorKernel/Construction.h"
#include "TopologyBuilder.h"

#include <cmath>

// Free entities are top-level: they have no owner, and the edges and vertices of a free edge
// or face are owned by that edge or face.

outcome api_make_point(const QELposition& p, APOINT*& point) {
    if (int err = quor_fault_check("api_make_point")) return outcome(err);
    if (!finite_points({p})) return outcome(QUOR_BAD_ARGUMENT);
    point = new APOINT(p);
    return outcome();
}

outcome api_make_free_vertex(const QELposition& p, VERTEX*& vertex) {
    if (int err = quor_fault_check("api_make_free_vertex")) return outcome(err);
    if (!finite_points({p})) return outcome(QUOR_BAD_ARGUMENT);
    vertex = new VERTEX(new APOINT(p));
    return outcome();
}

outcome api_make_free_line_edge(const QELposition& from, const QELposition& to, EDGE*& edge) {
    if (int err = quor_fault_check("api_make_free_line_edge")) return outcome(err);
    if (!finite_points({from, to}) || !consecutive_points_distinct({from, to}, false)) {
        return outcome(QUOR_BAD_ARGUMENT);
    }
    TopologyBuilder b;
    edge = b.line_edge(b.vertex(from), b.vertex(to));
    b.adopt_into(edge);
    return outcome();
}

// The reference direction (t = 0) is perpendicular_unit of the unit normal.
outcome api_make_free_arc_edge(const QELposition& centre, const QELvector& normal, double radius, double t0, double t1,
                               EDGE*& edge) {
    if (int err = quor_fault_check("api_make_free_arc_edge")) return outcome(err);
    if (!finite_points({centre}) || !usable_direction(normal) || !positive_size(radius) || !all_finite({t0, t1}) ||
        !(t0 < t1) || t1 - t0 > kTwoPi * (1.0 + 1e-12)) {
        return outcome(QUOR_BAD_ARGUMENT);
    }
    TopologyBuilder b;
    const QELunit_vector n = normalise(normal);
    edge = b.arc_edge(centre, n, perpendicular_unit(n), radius, t0, std::fmin(t1, t0 + kTwoPi));
    b.adopt_into(edge);
    return outcome();
}

namespace {

// Corners fit for a planar face: finite, distinct neighbours, not collinear, in one plane.
bool usable_polygon(const std::vector<QELposition>& corners) {
    if (corners.size() < 3 || !finite_points(corners) || !consecutive_points_distinct(corners, true)) return false;
    double perimeter = 0.0;
    QELvector centroid;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        perimeter += (corners[(i + 1) % corners.size()] - corners[i]).len();
        centroid = centroid + (corners[i] - QELposition());
    }
    const QELvector n = polygon_normal(corners);
    if (n.len() <= QELresabs * perimeter) return false;
    const QELunit_vector unit = normalise(n);
    const QELposition centre = QELposition() + centroid * (1.0 / static_cast<double>(corners.size()));
    const double tolerance = QELresabs * (1.0 + perimeter);
    for (const QELposition& p : corners) {
        if (std::fabs((p - centre) % unit) > tolerance) return false;
    }
    return true;
}

} // namespace

// One PLANE face whose normal follows the corners' order (Newell), one loop through the
// corners in the given order, one STRAIGHT edge per side used by one coedge along it.
outcome api_make_free_planar_face(const std::vector<QELposition>& corners, FACE*& face) {
    if (int err = quor_fault_check("api_make_free_planar_face")) return outcome(err);
    if (!usable_polygon(corners)) return outcome(QUOR_BAD_ARGUMENT);
    TopologyBuilder b;
    std::vector<VERTEX*> ring;
    for (const QELposition& p : corners)
        ring.push_back(b.vertex(p));
    face = b.polygon_face(ring, normalise(polygon_normal(corners)));
    b.adopt_into(face);
    return outcome();
}

outcome api_make_wcs(const QELposition& origin, const QELvector& x_axis, const QELvector& y_axis, WCS*& wcs) {
    if (int err = quor_fault_check("api_make_wcs")) return outcome(err);
    if (!finite_points({origin}) || !usable_direction(x_axis) || !usable_direction(y_axis) ||
        (normalise(x_axis) * normalise(y_axis)).len() <= QELresabs) {
        return outcome(QUOR_BAD_ARGUMENT);
    }
    wcs = new WCS(origin, x_axis, y_axis);
    return outcome();
}

outcome api_make_collection(QELCOLLECTION*& collection) {
    if (int err = quor_fault_check("api_make_collection")) return outcome(err);
    collection = new QELCOLLECTION;
    return outcome();
}

outcome api_make_group(QELGROUP*& group) {
    if (int err = quor_fault_check("api_make_group")) return outcome(err);
    group = new QELGROUP;
    return outcome();
}
