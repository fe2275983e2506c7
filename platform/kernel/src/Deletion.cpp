/*
 * Deletes an entity and what it owns in passes over one list: post, mark, unlink, then release.
 * Finishing each pass before the next means no entity is freed while the links of a later one are
 * still being undone.
 */
#include "Deletion.h"

#include "EntityDisposal.h"
#include "Membership.h"
#include "Ownership.h"
#include "Posting.h"
#include "QuorKernel/Part.h"
#include "QuorKernel/Topology.h"

namespace {

void remove_from_holder(ENTITY* holder, ENTITY* member) {
    if (is_QELCOLLECTION(holder)) static_cast<QELCOLLECTION*>(holder)->remove(member);
    if (is_QELGROUP(holder)) static_cast<QELGROUP*>(holder)->remove(member);
}

// Drops only the membership records; calling remove here would change the member set while it is
// being walked.
void forget_members(ENTITY* holder) {
    if (is_QELCOLLECTION(holder)) {
        const auto* c = static_cast<const QELCOLLECTION*>(holder);
        c->init();
        while (ENTITY* m = c->next())
            membership_remove(holder, m);
    }
    if (is_QELGROUP(holder)) {
        for (ENTITY* m : static_cast<const QELGROUP*>(holder)->members())
            membership_remove(holder, m);
    }
}

} // namespace

void delete_entity_tree(ENTITY* top) {
    std::vector<ENTITY*> doomed;
    collect_owned(top, doomed);
    for (ENTITY* e : doomed)
        post_bulletin(e, DELETE_BULLETIN);
    for (ENTITY* e : doomed)
        e->mark_deleted();
    if (PART* part = top->part()) part->remove(top);
    for (ENTITY* e : doomed) {
        for (ENTITY* holder : membership_holders(e)) {
            // A holder that is doomed as well is skipped, as forget_members drops its records.
            if (!holder->is_deleted()) remove_from_holder(holder, e);
        }
        forget_members(e);
    }
    for (ENTITY* e : doomed) {
        release_derived_data(e);
        if (HISTORY_STREAM* stream = e->history()) {
            // With a history stream the entity lives on, marked deleted, in the stream's keeping.
            stream->adopt_deleted(e);
        } else {
            delete e;
        }
    }
}
