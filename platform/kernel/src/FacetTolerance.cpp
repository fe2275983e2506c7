/*
 * Turns facet options into absolute limits, and limits into segment counts. A count is the span or
 * length divided by the largest allowed step, rounded up; -1 marks too many and passes through
 * length_limited unchanged.
 */
#include "Angles.h"
#include "EntityBoxes.h"
#include "Faceter.h"
#include "QuorKernel/Entity.h"
#include "QuorKernel/Faceting.h"

#include <algorithm>
#include <cmath>

err_mess_type resolve_facet_tolerance(const facet_options* options, ENTITY* e, FacetTolerance& tol) {
    const facet_options_visualization defaults;
    const facet_options& fo = options != nullptr ? *options : defaults;
    const double normal = fo.normal_tolerance();
    const double absolute = fo.surface_tolerance();
    const double relative = fo.relative_tolerance();
    if (!std::isfinite(normal) || normal <= 0.0) return QUOR_BAD_ARGUMENT;
    if (!std::isfinite(absolute) || absolute < 0.0) return QUOR_BAD_ARGUMENT;
    tol.angle = normal * (kPi / 180.0);
    tol.max_length = 0.0;
    // An absolute tolerance takes precedence: the relative one is then neither checked nor used,
    // and no box is computed.
    if (absolute > 0.0) {
        tol.chordal = absolute;
        return QUOR_NO_ERROR;
    }
    if (!std::isfinite(relative) || relative <= 0.0) return QUOR_BAD_ARGUMENT;
    QELbox local;
    if (!entity_box(get_owner(e), BoxFrame::local, local)) return QUOR_FACET_FAILED;
    tol.chordal = relative * (local.high() - local.low()).len();
    return QUOR_NO_ERROR;
}

namespace {

int capped(double n, int minimum) {
    if (!(n <= kMaxSegments)) return -1; // also a zero step: an infinite or NaN count
    return std::max(minimum, static_cast<int>(n));
}

} // namespace

int arc_segments(double radius, double span, double chordal, double angle, int minimum) {
    double step = angle > 0.0 ? angle : kTwoPi;
    if (radius > 0.0) {
        // A chord over angle s deviates from its arc by r (1 - cos(s / 2)).
        const double x = chordal / radius;
        // Solved for s, with x = 2 as the limit of acos. Radius 1 and chordal 0.01 give a step of
        // about 0.283, so a full circle needs 23 segments unless `angle` is smaller.
        step = std::fmin(step, x >= 2.0 ? kTwoPi : 2.0 * std::acos(1.0 - x));
    }
    return capped(std::ceil(span / step), minimum);
}

int length_limited(int segments, double length, const FacetTolerance& tol) {
    if (segments < 0 || tol.max_length <= 0.0) return segments;
    // The incoming count is the minimum: length 10 with a longest segment of 3 needs 4, but 6
    // stays 6.
    return capped(std::ceil(length / tol.max_length), segments);
}
