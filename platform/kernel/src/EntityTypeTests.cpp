/*
 * Tells entity kinds apart by comparing the tag from entity_type(), which lets callers downcast
 * with static_cast after a positive answer. Null is accepted throughout and gives false.
 * is_wire_body also looks at what the body holds.
 */
#include "QuorKernel/Entity.h"
#include "QuorKernel/Topology.h"

namespace {

bool has_type(const ENTITY* e, QuorEntityType type) { return e != nullptr && e->entity_type() == type; }

} // namespace

bool is_BODY(const ENTITY* e) { return has_type(e, QUOR_BODY_TYPE); }

bool is_wire_body(const ENTITY* e) {
    if (!is_BODY(e)) return false;
    const auto* body = static_cast<const BODY*>(e);
    // A body with no wires fails here, even if it has no faces either.
    if (body->wires().empty()) return false;
    for (const LUMP* lump : body->lumps()) {
        for (const SHELL* shell : lump->shells()) {
            // One face under any lump is enough to say no: two wires beside a shell with one face
            // give false, while shells without faces do not count against the body.
            if (!shell->faces().empty()) return false;
        }
    }
    return true;
}

bool is_LUMP(const ENTITY* e) { return has_type(e, QUOR_LUMP_TYPE); }
bool is_SHELL(const ENTITY* e) { return has_type(e, QUOR_SHELL_TYPE); }
bool is_FACE(const ENTITY* e) { return has_type(e, QUOR_FACE_TYPE); }
bool is_LOOP(const ENTITY* e) { return has_type(e, QUOR_LOOP_TYPE); }
bool is_COEDGE(const ENTITY* e) { return has_type(e, QUOR_COEDGE_TYPE); }
bool is_EDGE(const ENTITY* e) { return has_type(e, QUOR_EDGE_TYPE); }
bool is_VERTEX(const ENTITY* e) { return has_type(e, QUOR_VERTEX_TYPE); }
bool is_APOINT(const ENTITY* e) { return has_type(e, QUOR_APOINT_TYPE); }
bool is_WIRE(const ENTITY* e) { return has_type(e, QUOR_WIRE_TYPE); }
bool is_SURFACE(const ENTITY* e) { return has_type(e, QUOR_SURFACE_TYPE); }
bool is_CURVE(const ENTITY* e) { return has_type(e, QUOR_CURVE_TYPE); }
bool is_PCURVE(const ENTITY* e) { return has_type(e, QUOR_PCURVE_TYPE); }
bool is_WCS(const ENTITY* e) { return has_type(e, QUOR_WCS_TYPE); }
// This tag differs from the one is_BODY tests, so code that handles both kinds has to ask both.
bool is_FACET_BODY(const ENTITY* e) { return has_type(e, QUOR_FACET_BODY_TYPE); }
bool is_QELCOLLECTION(const ENTITY* e) { return has_type(e, QUOR_COLLECTION_TYPE); }
bool is_QELGROUP(const ENTITY* e) { return has_type(e, QUOR_GROUP_TYPE); }
bool is_ATTRIB(const ENTITY* e) { return has_type(e, QUOR_ATTRIB_TYPE); }
