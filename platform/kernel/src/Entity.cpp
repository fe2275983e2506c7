/*
 * Starts and ends the attribute record kept inside each entity, posts its creation and change
 * bulletins, and climbs the owner links to find the top entity and its transform.
 */
#include "QuorKernel/Entity.h"

#include "DefaultHistory.h"
#include "EntityRecords.h"
#include "Posting.h"
#include "QuorKernel/Topology.h"

ENTITY::ENTITY() : stream_(default_history()) {
    quor_records::make<EntityAttributes>(entity_room_);
    post_bulletin(this, CREATE_BULLETIN);
}

ENTITY::~ENTITY() { quor_records::end<EntityAttributes>(entity_room_); }

quor_children<ATTRIB> ENTITY::attributes() const {
    const EntityAttributes& attributes = attributes_of(*this);
    return quor_children<ATTRIB>(attributes.data(), attributes.size());
}

void ENTITY::backup() { post_bulletin(this, CHANGE_BULLETIN); }

ENTITY* get_owner(ENTITY* e) {
    if (e == nullptr) return nullptr;
    while (e->owner() != nullptr)
        e = e->owner();
    return e;
}

QELtransf get_owner_transf(ENTITY* e) {
    // A null e gives a null top; both type tests then say false and the default transform is
    // returned.
    ENTITY* top = get_owner(e);
    if (is_BODY(top)) return static_cast<BODY*>(top)->transform();
    if (is_FACET_BODY(top)) return static_cast<FACET_BODY*>(top)->transform();
    return QELtransf();
}
