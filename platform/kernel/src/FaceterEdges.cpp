#include "Faceter.h"
#include "KindCast.h"
#include "QuorKernel/Topology.h"

// A line needs one segment unless a longest segment is set; a circle or arc is cut by the
// chordal and angle limits, a full circle into at least a triangle; a polyline keeps its own.
int curve_segments(const EDGE& edge, const FacetTolerance& tol) {
    const double span = edge.end_param() - edge.start_param();
    if (kind_cast<STRAIGHT>(edge.geometry()) != nullptr) return length_limited(1, span, tol);
    if (const auto* polyline = kind_cast<POLYLINE>(edge.geometry())) return polyline->point_count() - 1;
    if (const auto* circle = kind_cast<ELLIPSE>(edge.geometry())) {
        const double r = circle->radius();
        return length_limited(arc_segments(r, span, tol.chordal, tol.angle, edge.closed() ? 3 : 1), r * span, tol);
    }
    return -1;
}

void append_chain_points(const EDGE& edge, int segments, std::vector<QELposition>& out) {
    // Lines first: they are most edges, and each kind asked for in vain costs a comparison of
    // type names.
    const bool straight = kind_cast<STRAIGHT>(edge.geometry()) != nullptr;
    if (const auto* polyline = straight ? nullptr : kind_cast<POLYLINE>(edge.geometry())) {
        out.insert(out.end(), polyline->points(), polyline->points() + polyline->point_count());
        return;
    }
    const std::size_t first = out.size();
    out.resize(first + static_cast<std::size_t>(segments) + 1);
    QELposition* points = out.data() + first;
    const double t0 = edge.start_param(), t1 = edge.end_param();
    const CURVE& curve = *edge.geometry();
    for (int i = 0; i <= segments; ++i)
        points[i] = curve.eval(t0 + (t1 - t0) * (static_cast<double>(i) / segments));
    if (edge.start() != nullptr) points[0] = edge.start()->geometry()->coords();
    if (edge.end() != nullptr) points[segments] = edge.end()->geometry()->coords();
}
