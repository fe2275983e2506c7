#include "QuorKernel/Api.h"
#include "QuorKernel/EntityList.h"
#include "QuorKernel/Faults.h"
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

void add_edges(ENTITY* e, ENTITY_LIST& out) {
    const auto add = [&out](EDGE* edge) { out.add(edge); };
    const auto add_face_edges = [&add](FACE* face) { for_each_face_edge(*face, add); };
    switch (e->entity_type()) {
    case QUOR_BODY_TYPE:
        for_each_face_below(e, add_face_edges);
        for_each_wire_edge(*static_cast<BODY*>(e), add);
        break;
    case QUOR_LUMP_TYPE:
    case QUOR_SHELL_TYPE:
        for_each_face_below(e, add_face_edges);
        break;
    case QUOR_FACE_TYPE:
        add_face_edges(static_cast<FACE*>(e));
        break;
    case QUOR_LOOP_TYPE:
        for_each_coedge_edge(static_cast<LOOP*>(e)->coedges(), add);
        break;
    case QUOR_WIRE_TYPE:
        for_each_coedge_edge(static_cast<WIRE*>(e)->coedges(), add);
        break;
    case QUOR_COEDGE_TYPE:
        out.add(static_cast<COEDGE*>(e)->edge());
        break;
    case QUOR_EDGE_TYPE:
        out.add(e);
        break;
    case QUOR_VERTEX_TYPE:
        for (EDGE* edge : static_cast<VERTEX*>(e)->edges())
            out.add(edge);
        break;
    case QUOR_APOINT_TYPE:
    case QUOR_SURFACE_TYPE:
    case QUOR_CURVE_TYPE:
    case QUOR_PCURVE_TYPE:
        if (e->owner() != nullptr) add_edges(e->owner(), out);
        break;
    default:
        break;
    }
}

void add_vertices(ENTITY* e, ENTITY_LIST& out) {
    switch (e->entity_type()) {
    case QUOR_VERTEX_TYPE:
        out.add(e);
        break;
    case QUOR_APOINT_TYPE:
        if (is_VERTEX(e->owner())) out.add(e->owner());
        break;
    default: {
        ENTITY_LIST edges;
        add_edges(e, edges);
        edges.init();
        while (ENTITY* edge = edges.next()) {
            out.add(static_cast<EDGE*>(edge)->start());
            out.add(static_cast<EDGE*>(edge)->end());
        }
        break;
    }
    }
}

} // namespace

outcome api_get_faces(ENTITY* e, ENTITY_LIST& out, int, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_get_faces")) return outcome(err);
    if (e == nullptr) return outcome(QUOR_NULL_ENTITY);
    add_faces(e, out);
    return outcome();
}

outcome api_get_edges(ENTITY* e, ENTITY_LIST& out, int, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_get_edges")) return outcome(err);
    if (e == nullptr) return outcome(QUOR_NULL_ENTITY);
    add_edges(e, out);
    return outcome();
}

outcome api_get_vertices(ENTITY* e, ENTITY_LIST& out, int, QUOR_OPTIONS*) {
    if (int err = quor_fault_check("api_get_vertices")) return outcome(err);
    if (e == nullptr) return outcome(QUOR_NULL_ENTITY);
    add_vertices(e, out);
    return outcome();
}
