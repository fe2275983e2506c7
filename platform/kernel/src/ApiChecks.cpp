/*
 * Argument checks that report a problem without changing anything.
 */
#include "ApiChecks.h"

#include "QuorKernel/Entity.h"

err_mess_type entity_error(const ENTITY* e) {
    if (e == nullptr) return QUOR_NULL_ENTITY;
    if (e->is_deleted()) return QUOR_DELETED_ENTITY;
    return QUOR_NO_ERROR;
}

bool consecutive_points_distinct(const std::vector<QELposition>& points, bool closed) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if ((points[i + 1] - points[i]).len() <= QELresabs) return false;
    }
    // The closing gap counts only when `closed`: at the default resolution (0,0,0), (1,0,0),
    // (0,0,0) passes open but fails closed, its last gap being 0. A single point has no gap to
    // test.
    return !closed || points.size() < 2 || (points.front() - points.back()).len() > QELresabs;
}

bool usable_direction(const QELvector& v) { return all_finite({v.x(), v.y(), v.z()}) && v.len() > QELresabs; }
