#pragma once
#include "EntityRecords.h"

/// Walks through the structure shared by the topology queries, boxes and faceting. Each goes
/// in the order of the structure and visits what it meets, repeats included.

/// `visit(FACE*)` for each face under a body, lump or shell; nothing for any other entity.
template <typename Visit> void for_each_face_below(ENTITY* e, const Visit& visit) {
    switch (e->entity_type()) {
    case QUOR_BODY_TYPE:
        for (LUMP* lump : record_of_body(*static_cast<BODY*>(e)).lumps)
            for_each_face_below(lump, visit);
        break;
    case QUOR_LUMP_TYPE:
        for (SHELL* shell : shells_of(*static_cast<LUMP*>(e)))
            for_each_face_below(shell, visit);
        break;
    case QUOR_SHELL_TYPE:
        for (FACE* face : faces_of(*static_cast<SHELL*>(e)))
            visit(face);
        break;
    default:
        break;
    }
}

/// `visit(EDGE*)` for the edge of each coedge.
template <typename Coedges, typename Visit> void for_each_coedge_edge(const Coedges& coedges, const Visit& visit) {
    for (const COEDGE* coedge : coedges)
        visit(coedge->edge());
}

/// `visit(EDGE*)` for the edge of each coedge of each loop of `face`.
template <typename Visit> void for_each_face_edge(const FACE& face, const Visit& visit) {
    for (const LOOP* loop : loops_of(face))
        for_each_coedge_edge(coedges_of(*loop), visit);
}

/// `visit(EDGE*)` for the edge of each coedge of each wire of `body`.
template <typename Visit> void for_each_wire_edge(const BODY& body, const Visit& visit) {
    for (const WIRE* wire : record_of_body(body).wires)
        for_each_coedge_edge(coedges_of(*wire), visit);
}
