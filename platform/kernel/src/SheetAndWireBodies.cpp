#include "ApiChecks.h"
#include "FaultPoints.h"
#include "QuorKernel/Construction.h"
#include "TopologyBuilder.h"

// Sheet: one PLANE face in z = 0 with normal +z, its single loop the four corners
// counter-clockwise seen from +z starting at (-w/2, -h/2); four STRAIGHT edges, each used by
// one coedge along it.
outcome api_make_planar_sheet(double width, double height, BODY*& body) {
    if (int err = quor_fault_check("api_make_planar_sheet")) return outcome(err);
    if (!positive_size(width) || !positive_size(height)) return outcome(QUOR_BAD_ARGUMENT);
    TopologyBuilder b;
    const double w = width / 2, h = height / 2;
    std::vector<VERTEX*> ring{b.vertex(QELposition(-w, -h, 0)), b.vertex(QELposition(w, -h, 0)),
                              b.vertex(QELposition(w, h, 0)), b.vertex(QELposition(-w, h, 0))};
    body = shell_body({b.polygon_face(ring, QELunit_vector(0, 0, 1))}, b);
    return outcome();
}

// Wire: BODY -> WIRE -> one coedge (along its edge, no pcurve) per STRAIGHT edge from each
// point to the next, and from the last back to the first when closed.
outcome api_make_wire(const std::vector<QELposition>& points, bool closed, BODY*& body) {
    if (int err = quor_fault_check("api_make_wire")) return outcome(err);
    if (points.size() < (closed ? 3u : 2u) || !finite_points(points) || !consecutive_points_distinct(points, closed)) {
        return outcome(QUOR_BAD_ARGUMENT);
    }
    TopologyBuilder b;
    std::vector<VERTEX*> vertices;
    for (const QELposition& p : points)
        vertices.push_back(b.vertex(p));
    const std::size_t edge_count = closed ? vertices.size() : vertices.size() - 1;
    std::vector<COEDGE*> coedges;
    for (std::size_t i = 0; i < edge_count; ++i) {
        EDGE* edge = b.line_edge(vertices[i], vertices[(i + 1) % vertices.size()]);
        coedges.push_back(TopologyBuilder::coedge(edge, false, false));
    }
    body = wire_body(coedges, b);
    return outcome();
}

// Circular wire: one closed ELLIPSE edge about the unit normal, one vertex at t = 0.
outcome api_make_circular_wire(const QELposition& centre, const QELvector& normal, double radius, BODY*& body) {
    if (int err = quor_fault_check("api_make_circular_wire")) return outcome(err);
    if (!finite_points({centre}) || !usable_direction(normal) || !positive_size(radius)) {
        return outcome(QUOR_BAD_ARGUMENT);
    }
    TopologyBuilder b;
    const QELunit_vector n = normalise(normal);
    EDGE* circle = b.circle_edge(centre, n, perpendicular_unit(n), radius);
    body = wire_body({TopologyBuilder::coedge(circle, false, false)}, b);
    return outcome();
}
