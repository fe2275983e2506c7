#include "QuorKernel/Topology.h"

#include "EntityBoxes.h"
#include "EntityRecords.h"

// Constructors link each new entity to what it uses: a vertex owns its point, an edge joins
// its vertices and owns its curve, a coedge joins its edge and owns its pcurve, a face owns
// its surface. The owners above (loop, shell, body, ...) are set by the construction API.
// Handing out a list of what a body is made of may change the body's shape: its kept boxes go.

void APOINT::set_coords(const QELposition& p) {
    pos_ = p;
    backup();
}

namespace {

template <class List> auto view(const List& list) {
    return quor_children<std::remove_pointer_t<typename List::value_type>>(list.data(), list.size());
}

/// The record of `e`, about to change what its body is made of: the body's kept boxes go.
template <class Record, class Entity> Record& changing(Entity& e) {
    forget_owner_boxes(&e);
    return record_of<Record>(e);
}

} // namespace

VERTEX::VERTEX(APOINT* p) : point_(p) {
    quor_records::make<VertexEdges>(room_);
    if (p != nullptr) p->set_owner(this);
}

VERTEX::~VERTEX() { quor_records::end<VertexEdges>(room_); }

quor_children<EDGE> VERTEX::edges() const { return view(edges_of(*this)); }

EDGE::EDGE(VERTEX* start, VERTEX* end, CURVE* curve, double t0, double t1)
    : start_(start), end_(end), curve_(curve), t0_(t0), t1_(t1) {
    quor_records::make<EdgeCoedges>(room_);
    if (start != nullptr) edges_rw(*start).push_back(this);
    if (end != nullptr && end != start) edges_rw(*end).push_back(this);
    if (curve != nullptr) curve->set_owner(this);
}

EDGE::~EDGE() { quor_records::end<EdgeCoedges>(room_); }

quor_children<COEDGE> EDGE::coedges() const { return view(coedges_of(*this)); }

COEDGE::COEDGE(EDGE* edge, bool reversed, PCURVE* pcurve) : edge_(edge), reversed_(reversed), pcurve_(pcurve) {
    if (edge != nullptr) coedges_rw(*edge).push_back(this);
    if (pcurve != nullptr) pcurve->set_owner(this);
}

LOOP::LOOP() { quor_records::make<LoopCoedges>(room_); }

LOOP::~LOOP() { quor_records::end<LoopCoedges>(room_); }

quor_children<COEDGE> LOOP::coedges() const { return view(coedges_of(*this)); }

FACE::FACE(SURFACE* surface, bool reversed, const QELinterval& u_range, const QELinterval& v_range)
    : surface_(surface), reversed_(reversed), u_(u_range), v_(v_range) {
    quor_records::make<FaceLoops>(room_);
    if (surface != nullptr) surface->set_owner(this);
}

quor_children<LOOP> FACE::loops() const { return view(loops_of(*this)); }

SHELL::SHELL() { quor_records::make<ShellFaces>(room_); }

SHELL::~SHELL() { quor_records::end<ShellFaces>(room_); }

quor_children<FACE> SHELL::faces() const { return view(faces_of(*this)); }

LUMP::LUMP() { quor_records::make<LumpShells>(room_); }

LUMP::~LUMP() { quor_records::end<LumpShells>(room_); }

quor_children<SHELL> LUMP::shells() const { return view(shells_of(*this)); }

WIRE::WIRE() { quor_records::make<WireCoedges>(room_); }

WIRE::~WIRE() { quor_records::end<WireCoedges>(room_); }

quor_children<COEDGE> WIRE::coedges() const { return view(coedges_of(*this)); }

BODY::BODY() { quor_records::make<BodyRecord>(room_); }

BODY::~BODY() { quor_records::end<BodyRecord>(room_); }

quor_children<LUMP> BODY::lumps() const { return view(record_of_body(*this).lumps); }

quor_children<WIRE> BODY::wires() const { return view(record_of_body(*this).wires); }

LoopCoedges& coedges_rw(LOOP& l) { return changing<LoopCoedges>(l); }

FaceLoops& loops_rw(FACE& f) { return changing<FaceLoops>(f); }

ShellFaces& faces_rw(SHELL& s) { return changing<ShellFaces>(s); }

LumpShells& shells_rw(LUMP& l) { return changing<LumpShells>(l); }

WireCoedges& coedges_rw(WIRE& w) { return changing<WireCoedges>(w); }

quor_inline_vector<LUMP*, 1>& lumps_rw(BODY& b) {
    forget_boxes(b);
    return record_of<BodyRecord>(b).lumps;
}

quor_inline_vector<WIRE*, 1>& wires_rw(BODY& b) {
    forget_boxes(b);
    return record_of<BodyRecord>(b).wires;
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
