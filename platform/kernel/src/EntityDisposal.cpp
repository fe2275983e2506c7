/*
 * Clears facet data by type, then deletes the entity.
 */
#include "EntityDisposal.h"

#include "QuorKernel/Topology.h"

void release_derived_data(ENTITY* e) {
    if (is_EDGE(e)) static_cast<EDGE*>(e)->set_af_points(nullptr, nullptr);
    if (is_FACE(e)) static_cast<FACE*>(e)->set_mesh(nullptr);
}

void destroy_entity(ENTITY* e) {
    if (e == nullptr) return;
    // Must come before the delete, because it reads e's type.
    release_derived_data(e);
    delete e;
}
