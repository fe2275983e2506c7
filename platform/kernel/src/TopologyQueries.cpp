#include "FaultPoints.h"
#include "QuorKernel/Api.h"
#include "QuorKernel/EntityList.h"
#include "QuorKernel/Topology.h"
#include "TopologyWalk.h"

// Each query walks the structure in order and adds what it finds to the output list, whose
// hash index keeps every entity once. Geometry (surface, curve, pcurve, point) answers for the
// topology that owns it.

namespace {

void add_faces(ENTITY* e, ENTITY_LIST& out) {
    switch (e->entity_type()) {
    case QUOR_BODY_TYPE:
    case QUOR_LUMP_TYPE:
    case QUOR_SHELL_TYPE:
        for_each_face_below(e, [&out](FACE* f) { out.add(f); });
        break;
    case QUOR_FACE_TYPE:
        out.add(e);
        break;
    case QUOR_LOOP_TYPE:
        if (is_FACE(e->owner())) out.add(e->owner());
        break;
    case QUOR_COEDGE_TYPE:
        if (is_LOOP(e->owner())) add_faces(e->owner(), out);
        break;
    case QUOR_EDGE_TYPE:
        for (COEDGE* c : static_cast<EDGE*>(e)->coedges())
            add_faces(c, out);
        break;
    case QUOR_VERTEX_TYPE:
        for (EDGE* edge : static_cast<VERTEX*>(e)->edges())
            add_faces(edge, out);
        break;
    case QUOR_APOINT_TYPE:
    case QUOR_SURFACE_TYPE:
    case QUOR_CURVE_TYPE:
    case QUOR_PCURVE_TYPE:
        if (e->owner() != nullptr) add_faces(e->owner(), out);
        break;
    default: // wires, facet bodies, WCS, collections, groups, attributes have no faces
        break;
    }
}

// `visit(EDGE*)` for each edge that `e` bounds, is bounded by or uses, repeats included.
template <typename Visit> void visit_edges(ENTITY* e, const Visit& visit) {
    const auto face_edges = [&visit](FACE* face) { for_each_face_edge(*face, visit); };
    switch (e->entity_type()) {
    case QUOR_BODY_TYPE:
        for_each_face_below(e, face_edges);
        for_each_wire_edge(*static_cast<BODY*>(e), visit);
        break;
    case QUOR_LUMP_TYPE:
    case QUOR_SHELL_TYPE:
        for_each_face_below(e, face_edges);
        break;
    case QUOR_FACE_TYPE:
        face_edges(static_cast<FACE*>(e));
        break;
    case QUOR_LOOP_TYPE:
        for_each_coedge_edge(static_cast<LOOP*>(e)->coedges(), visit);
        break;
    case QUOR_WIRE_TYPE:
        for_each_coedge_edge(static_cast<WIRE*>(e)->coedges(), visit);
        break;
    case QUOR_COEDGE_TYPE:
        visit(static_cast<COEDGE*>(e)->edge());
        break;
    case QUOR_EDGE_TYPE:
        visit(static_cast<EDGE*>(e));
        break;
    case QUOR_VERTEX_TYPE:
        for (EDGE* edge : static_cast<VERTEX*>(e)->edges())
            visit(edge);
        break;
    case QUOR_APOINT_TYPE:
    case QUOR_SURFACE_TYPE:
    case QUOR_CURVE_TYPE:
    case QUOR_PCURVE_TYPE:
        if (e->owner() != nullptr) visit_edges(e->owner(), visit);
        break;
    default:
        break;
    }
}

void add_edges(ENTITY* e, ENTITY_LIST& out) {
    visit_edges(e, [&out](EDGE* edge) { out.add(edge); });
}

// The vertices of the edges in the edges' order; an edge met again adds nothing new, so the
// edges need no list of their own.
void add_vertices(ENTITY* e, ENTITY_LIST& out) {
    switch (e->entity_type()) {
    case QUOR_VERTEX_TYPE:
        out.add(e);
        break;
    case QUOR_APOINT_TYPE:
        if (is_VERTEX(e->owner())) out.add(e->owner());
        break;
    default:
        visit_edges(e, [&out](EDGE* edge) {
            out.add(edge->start());
            out.add(edge->end());
        });
        break;
    }
}

// Why a listing of `e` with `pattern` cannot run: a null entity, or a pattern other than 0
// (every entity of the kind), the only one this kernel knows. 0 when it can.
err_mess_type listing_error(const ENTITY* e, int pattern) {
    if (e == nullptr) return QUOR_NULL_ENTITY;
    return pattern == 0 ? QUOR_NO_ERROR : QUOR_BAD_ARGUMENT;
}

} // namespace

outcome api_get_faces(ENTITY* e, ENTITY_LIST& out, int pattern, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_get_faces")) return outcome(err);
    if (err_mess_type err = listing_error(e, pattern)) return outcome(err);
    add_faces(e, out);
    return outcome();
}

outcome api_get_edges(ENTITY* e, ENTITY_LIST& out, int pattern, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_get_edges")) return outcome(err);
    if (err_mess_type err = listing_error(e, pattern)) return outcome(err);
    add_edges(e, out);
    return outcome();
}

outcome api_get_vertices(ENTITY* e, ENTITY_LIST& out, int pattern, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_get_vertices")) return outcome(err);
    if (err_mess_type err = listing_error(e, pattern)) return outcome(err);
    add_vertices(e, out);
    return outcome();
}
