#include "QuorKernel/Topology.h"

#include "EntityBoxes.h"

// Constructors link each new entity to what it uses: a vertex owns its point, an edge joins
// its vertices and owns its curve, a coedge joins its edge and owns its pcurve, a face owns
// its surface. The owners above (loop, shell, body, ...) are set by the construction API.
// Handing out a list of what a body is made of may change the body's shape: its kept boxes go.

void APOINT::set_coords(const QELposition& p) {
    pos_ = p;
    backup();
}

VERTEX::VERTEX(APOINT* p) : point_(p) {
    if (p != nullptr) p->set_owner(this);
}

EDGE::EDGE(VERTEX* start, VERTEX* end, CURVE* curve, double t0, double t1)
    : start_(start), end_(end), curve_(curve), t0_(t0), t1_(t1) {
    if (start != nullptr) start->edges_rw().push_back(this);
    if (end != nullptr && end != start) end->edges_rw().push_back(this);
    if (curve != nullptr) curve->set_owner(this);
}

COEDGE::COEDGE(EDGE* edge, bool reversed, PCURVE* pcurve) : edge_(edge), reversed_(reversed), pcurve_(pcurve) {
    if (edge != nullptr) edge->coedges_rw().push_back(this);
    if (pcurve != nullptr) pcurve->set_owner(this);
}

FACE::FACE(SURFACE* surface, bool reversed, const QELinterval& u_range, const QELinterval& v_range)
    : surface_(surface), reversed_(reversed), u_(u_range), v_(v_range) {
    if (surface != nullptr) surface->set_owner(this);
}

LOOP::Coedges& LOOP::coedges_rw() {
    forget_owner_boxes(this);
    return coedges_;
}

FACE::Loops& FACE::loops_rw() {
    forget_owner_boxes(this);
    return loops_;
}

SHELL::Faces& SHELL::faces_rw() {
    forget_owner_boxes(this);
    return faces_;
}

LUMP::Shells& LUMP::shells_rw() {
    forget_owner_boxes(this);
    return shells_;
}

WIRE::Coedges& WIRE::coedges_rw() {
    forget_owner_boxes(this);
    return coedges_;
}

BODY::Lumps& BODY::lumps_rw() {
    forget_boxes();
    return lumps_;
}

BODY::Wires& BODY::wires_rw() {
    forget_boxes();
    return wires_;
}

void BODY::set_transform(const QELtransf& t) {
    transf_ = t;
    backup();
}

WCS::WCS(const QELposition& origin, const QELvector& x_axis, const QELvector& y_axis)
    : origin_(origin), x_(x_axis), y_(y_axis) {}

QELunit_vector WCS::x_axis() const { return normalise(x_); }

QELunit_vector WCS::y_axis() const { return normalise(y_); }

QELunit_vector WCS::z_axis() const { return normalise(x_ * y_); }
