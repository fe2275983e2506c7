/*
 * Transforms whole bodies and deletes whole entity trees. Both calls run the fault check, then the
 * entity check, and return an error before anything is changed.
 */
#include "ApiChecks.h"
#include "Deletion.h"
#include "FaultPoints.h"
#include "QuorKernel/Construction.h"
#include "QuorKernel/Topology.h"

namespace {

// NaN or infinity in any rotation element or move component fails, as does a scale that
// positive_size refuses.
bool usable_transform(const QELtransf& t) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (!std::isfinite(t.rotation_element(r, c))) return false;
        }
    }
    const QELvector& move = t.translation_part();
    return positive_size(t.scaling_factor()) && all_finite({move.x(), move.y(), move.z()});
}

} // namespace

outcome api_transform_entity(ENTITY* e, const QELtransf& t) {
    if (int err = quor_fault_check("api_transform_entity")) return outcome(err);
    if (err_mess_type err = entity_error(e)) return outcome(err);
    if (!usable_transform(t)) return outcome(QUOR_BAD_ARGUMENT);
    if (is_BODY(e)) {
        auto* body = static_cast<BODY*>(e);
        // The new transform is combined with the one already held, so calls accumulate: two pure
        // moves of 5 along x add up to 10.
        body->set_transform(body->transform() * t);
    } else if (is_FACET_BODY(e)) {
        auto* body = static_cast<FACET_BODY*>(e);
        body->set_transform(body->transform() * t);
    } else {
        return outcome(QUOR_WRONG_TYPE);
    }
    return outcome();
}

// Only top-level entities can be deleted: taking a face out of a body would break the body.
outcome api_del_entity(ENTITY* e) {
    if (int err = quor_fault_check("api_del_entity")) return outcome(err);
    if (err_mess_type err = entity_error(e)) return outcome(err);
    if (e->owner() != nullptr) return outcome(QUOR_BAD_ARGUMENT);
    delete_entity_tree(e);
    return outcome();
}
