#include "Posting.h"

#include "EntityBoxes.h"
#include "QuorKernel/Entity.h"
#include "QuorKernel/Part.h"

// A create is posted while the entity is still being made, before it is part of any body; a
// change or delete of anything in a body can change the body's shape.
void post_bulletin(ENTITY* e, BULLETIN_TYPE type) {
    if (type != CREATE_BULLETIN) forget_owner_boxes(e);
    if (PART* part = get_owner(e)->part()) part->set_modified(true);
    if (HISTORY_STREAM* stream = e->history()) stream->post(type, e);
}
