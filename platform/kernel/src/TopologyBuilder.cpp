/*
 * Builds topology from the bottom up. Vertices and edges are made first and parked in `loose_`,
 * coedges then use the edges, and loops and faces gather the coedges. The two body functions link
 * the upper levels and finish with `adopt_into`, which hands over what is parked. Faces share an
 * edge only when one builder makes them from the same VERTEX objects.
 */
#include "TopologyBuilder.h"

#include "Angles.h"
#include "EntityRecords.h"

#include <cmath>

namespace {

// Makes `parent` the owner of each of `children` and appends them to its list `slots`.
template <typename Slots>
void link_children(ENTITY* parent, Slots& slots, const std::vector<typename Slots::value_type>& children) {
    for (auto* child : children) {
        child->set_owner(parent);
        slots.push_back(child);
    }
}

} // namespace

VERTEX* TopologyBuilder::vertex(const QELposition& p) {
    auto* v = new VERTEX(new APOINT(p));
    loose_.push_back(v);
    return v;
}

EDGE* TopologyBuilder::line_edge(VERTEX* a, VERTEX* b) {
    const QELvector d = b->geometry()->coords() - a->geometry()->coords();
    // The unit direction together with the range 0 to `d.len()` makes the parameter an arc length:
    // from (0,0,0) to (3,4,0) the direction is (0.6,0.8,0) and t runs from 0 to 5. Equal positions
    // would leave no direction to normalise.
    auto* edge = new EDGE(a, b, new STRAIGHT(a->geometry()->coords(), normalise(d)), 0.0, d.len());
    loose_.push_back(edge);
    return edge;
}

EDGE* TopologyBuilder::arc_edge(const QELposition& centre, const QELunit_vector& normal, const QELunit_vector& ref,
                                double radius, double t0, double t1) {
    auto* circle = new ELLIPSE(centre, normal, ref, radius);
    VERTEX* start = vertex(circle->eval(t0));
    // A full turn passes the same vertex twice, and the EDGE constructor then enters the edge in
    // that vertex's list once.
    VERTEX* end = t1 - t0 >= kTwoPi ? start : vertex(circle->eval(t1));
    auto* edge = new EDGE(start, end, circle, t0, t1);
    loose_.push_back(edge);
    return edge;
}

EDGE* TopologyBuilder::circle_edge(const QELposition& centre, const QELunit_vector& normal, const QELunit_vector& ref,
                                   double radius) {
    return arc_edge(centre, normal, ref, radius, 0.0, kTwoPi);
}

EDGE* TopologyBuilder::polyline_edge(VERTEX* a, VERTEX* b, const QELposition* points, int count) {
    auto* polyline = new POLYLINE(points, count);
    auto* edge = new EDGE(a, b, polyline, 0.0, polyline->length());
    loose_.push_back(edge);
    return edge;
}

COEDGE* TopologyBuilder::coedge(EDGE* edge, bool reversed, bool with_pcurve) {
    // The coedge is not parked in `loose_`: its owner is set when it is linked into a loop or a
    // wire.
    return new COEDGE(edge, reversed, with_pcurve ? new PCURVE : nullptr);
}

void TopologyBuilder::add_loop(FACE* face, const std::vector<COEDGE*>& coedges) {
    auto* loop = new LOOP;
    link_children(loop, coedges_rw(*loop), coedges);
    link_children(face, loops_rw(*face), {loop});
}

FACE* TopologyBuilder::polygon_face(const std::vector<VERTEX*>& ring, const QELunit_vector& normal) {
    const QELposition root = ring[0]->geometry()->coords();
    const QELvector first = ring[1]->geometry()->coords() - root;
    // Taking out the part of the first side along `normal` keeps `u_dir` in the plane. The ring
    // needs two vertices at least, and a first side that is not parallel to `normal`.
    const QELunit_vector u_dir = normalise(first - normal * (first % normal));
    const QELvector v_dir = normal * u_dir;
    double u_lo = 0.0, u_hi = 0.0, v_lo = 0.0, v_hi = 0.0;
    std::vector<COEDGE*> coedges;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        VERTEX* a = ring[i];
        VERTEX* b = ring[(i + 1) % ring.size()];
        const QELvector rel = a->geometry()->coords() - root;
        u_lo = std::fmin(u_lo, rel % u_dir);
        u_hi = std::fmax(u_hi, rel % u_dir);
        v_lo = std::fmin(v_lo, rel % v_dir);
        v_hi = std::fmax(v_hi, rel % v_dir);
        // Neighbouring faces that are both counter-clockwise cross their common side in opposite
        // directions, so an edge stored as (a, b) by the first face is found by the second under
        // its own reversed pair.
        auto shared = line_edges_.find(std::make_pair(b, a));
        if (shared != line_edges_.end()) {
            coedges.push_back(coedge(shared->second, true, false));
        } else {
            EDGE* edge = line_edge(a, b);
            line_edges_[std::make_pair(a, b)] = edge;
            coedges.push_back(coedge(edge, false, false));
        }
    }
    auto* face = new FACE(new PLANE(root, normal, u_dir), false, QELinterval(u_lo, u_hi), QELinterval(v_lo, v_hi));
    add_loop(face, coedges);
    return face;
}

void TopologyBuilder::adopt_into(ENTITY* top) {
    for (ENTITY* e : loose_) {
        // A free edge can be both `top` and parked here, and must not become its own owner.
        if (e != top) e->set_owner(top);
    }
    loose_.clear();
}

// For the unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) only the third side adds anything,
// (1-0)*(1+1), which gives (0,0,2).
QELvector polygon_normal(const std::vector<QELposition>& ring) {
    double x = 0.0, y = 0.0, z = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const QELposition& a = ring[i];
        const QELposition& b = ring[(i + 1) % ring.size()];
        x += (a.y() - b.y()) * (a.z() + b.z());
        y += (a.z() - b.z()) * (a.x() + b.x());
        z += (a.x() - b.x()) * (a.y() + b.y());
    }
    return QELvector(x, y, z);
}

QELunit_vector perpendicular_unit(const QELunit_vector& n) {
    // Cross with the axis least aligned with n, so the result is never short.
    const double ax = std::fabs(n.x()), ay = std::fabs(n.y()), az = std::fabs(n.z());
    // Ties go to x, then y: n = (0,0,1) picks the x axis and gives (0,1,0).
    const QELvector axis =
        ax <= ay && ax <= az ? QELvector(1, 0, 0) : (ay <= az ? QELvector(0, 1, 0) : QELvector(0, 0, 1));
    return normalise(n * axis);
}

BODY* shell_body(const std::vector<FACE*>& faces, TopologyBuilder& builder) {
    auto* body = new BODY;
    auto* lump = new LUMP;
    auto* shell = new SHELL;
    link_children(shell, faces_rw(*shell), faces);
    link_children(lump, shells_rw(*lump), {shell});
    link_children(body, lumps_rw(*body), {lump});
    // This takes everything parked in the builder, whether or not `faces` use it, so edges meant
    // for another body must not be waiting there.
    builder.adopt_into(body);
    return body;
}

BODY* wire_body(const std::vector<COEDGE*>& coedges, TopologyBuilder& builder) {
    auto* body = new BODY;
    auto* wire = new WIRE;
    link_children(wire, coedges_rw(*wire), coedges);
    link_children(body, wires_rw(*body), {wire});
    builder.adopt_into(body);
    return body;
}
