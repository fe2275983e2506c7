/*
 * Lists an entity and what it owns by a depth-first walk. Each visit appends the entity, then
 * follows its attributes, then the links of its type, from body down to vertex and point. Every
 * `collect_owned` call starts a fresh walk, so entries already in `out` are kept and not checked
 * for duplicates.
 */
#include "Ownership.h"

#include "QuorKernel/Attributes.h"
#include "QuorKernel/Topology.h"

#include <unordered_set>

namespace {

class OwnedWalk {
public:
    explicit OwnedWalk(std::vector<ENTITY*>& out) : out_(out) {}

    void visit(ENTITY* e) {
        // Null links stop here, so the cases below need no checks of their own. An edge shared by
        // two faces is reached through a coedge of each, but only the first arrival appends it and
        // goes further down.
        if (e == nullptr || !seen_.insert(e).second) return;
        out_.push_back(e);
        for (ATTRIB* a : e->attributes())
            visit(a);
        switch (e->entity_type()) {
        case QUOR_BODY_TYPE:
            visit_all(static_cast<BODY*>(e)->lumps());
            visit_all(static_cast<BODY*>(e)->wires());
            break;
        case QUOR_LUMP_TYPE:
            visit_all(static_cast<LUMP*>(e)->shells());
            break;
        case QUOR_SHELL_TYPE:
            visit_all(static_cast<SHELL*>(e)->faces());
            break;
        case QUOR_FACE_TYPE:
            visit(static_cast<FACE*>(e)->geometry());
            visit_all(static_cast<FACE*>(e)->loops());
            break;
        case QUOR_LOOP_TYPE:
            visit_all(static_cast<LOOP*>(e)->coedges());
            break;
        case QUOR_WIRE_TYPE:
            visit_all(static_cast<WIRE*>(e)->coedges());
            break;
        case QUOR_COEDGE_TYPE:
            visit(static_cast<COEDGE*>(e)->geometry());
            visit(static_cast<COEDGE*>(e)->edge());
            break;
        case QUOR_EDGE_TYPE: {
            auto* edge = static_cast<EDGE*>(e);
            visit(edge->geometry());
            visit(edge->start());
            // On a closed edge this is the start vertex again, which the second visit drops.
            visit(edge->end());
            break;
        }
        case QUOR_VERTEX_TYPE:
            visit(static_cast<VERTEX*>(e)->geometry());
            break;
        default: // points, geometry, facet bodies, WCS, collections, groups own nothing more
            break;
        }
    }

private:
    template <typename Items> void visit_all(const Items& items) {
        for (ENTITY* item : items)
            visit(item);
    }

    std::vector<ENTITY*>& out_;
    std::unordered_set<const ENTITY*> seen_;
};

} // namespace

void collect_owned(ENTITY* top, std::vector<ENTITY*>& out) { OwnedWalk(out).visit(top); }
