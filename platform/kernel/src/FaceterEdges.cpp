#include "Faceter.h"
#include "QuorKernel/Topology.h"

#include <algorithm>
#include <cmath>

// A line needs one segment unless a longest segment is set; a circle or arc is cut by the
// chordal and angle limits, a full circle into at least a triangle.
int curve_segments(const EDGE& edge, const FacetTolerance& tol) {
    const double span = edge.end_param() - edge.start_param();
    if (dynamic_cast<const STRAIGHT*>(edge.geometry()) != nullptr) {
        if (tol.max_length <= 0.0) return 1;
        const double n = std::ceil(span / tol.max_length);
        return n <= kMaxSegments ? std::max(1, static_cast<int>(n)) : -1;
    }
    if (const auto* circle = dynamic_cast<const ELLIPSE*>(edge.geometry())) {
        return arc_segments(circle->radius(), span, tol, 1.0, edge.closed() ? 3 : 1);
    }
    return -1;
}

std::vector<QELposition> edge_chain_points(const EDGE& edge, int segments) {
    std::vector<QELposition> points(static_cast<std::size_t>(segments) + 1);
    const double t0 = edge.start_param(), t1 = edge.end_param();
    const CURVE& curve = *edge.geometry();
    for (int i = 0; i <= segments; ++i) {
        points[static_cast<std::size_t>(i)] = curve.eval(t0 + (t1 - t0) * (static_cast<double>(i) / segments));
    }
    if (edge.start() != nullptr) points.front() = edge.start()->geometry()->coords();
    if (edge.end() != nullptr) points.back() = edge.end()->geometry()->coords();
    return points;
}
