#include "QuorKernel/Part.h"

#include "DefaultHistory.h"
#include "QuorKernel/Entity.h"
#include "QuorKernel/History.h"

namespace {

// Membership is part of the model: an entity that joins a part is posted as created in the
// part's model, one that leaves as deleted from it (the entity itself lives on), in the
// entity's own stream like every change of it.
void post_membership(ENTITY* e, BULLETIN_TYPE type) {
    if (HISTORY_STREAM* stream = e->history()) stream->post(type, e);
}

} // namespace

PART::PART(HISTORY_STREAM* stream) : stream_(stream_or_default(stream)) {}

PART::~PART() {
    entities_.init();
    while (ENTITY* e = entities_.next())
        e->set_part(nullptr);
}

// An entity belongs to at most one part: adding it here takes it out of any other.
void PART::add(ENTITY* e) {
    if (e == nullptr || e->owner() != nullptr || e->is_deleted() || e->part() == this) return;
    if (PART* other = e->part()) other->remove(e);
    entities_.add(e);
    e->set_part(this);
    modified_ = true;
    post_membership(e, CREATE_BULLETIN);
}

// Removal leaves a hole in the list; once holes outnumber the entities the list is rebuilt,
// so a part that keeps adding and removing does not grow without bound.
void PART::remove(ENTITY* e) {
    if (e == nullptr || e->part() != this) return;
    entities_.remove(e);
    e->set_part(nullptr);
    modified_ = true;
    post_membership(e, DELETE_BULLETIN);
    if (entities_.count() > 2 * entities_.iteration_count() + 16) {
        ENTITY_LIST compact;
        compact.add(entities_);
        entities_ = compact;
    }
}

void PART::collect_entities(ENTITY_LIST& out, int) const { out.add(entities_); }
