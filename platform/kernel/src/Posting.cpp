#include "Posting.h"

#include "QuorKernel/Entity.h"
#include "QuorKernel/Part.h"

void post_bulletin(ENTITY* e, BULLETIN_TYPE type) {
    if (PART* part = get_owner(e)->part()) part->set_modified(true);
    if (HISTORY_STREAM* stream = e->history()) stream->post(type, e);
}
