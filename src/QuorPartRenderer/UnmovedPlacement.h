#pragma once
#include <QuorKernel/Values.h>

namespace QuorViz {

/// True when `placement` moves no point: `QELposition * placement` then gives every finite
/// point (x, y, z) as (x + 0.0, y + 0.0, z + 0.0), its zeros positive. Told by the kernel's own
/// operator from the images of the unit axes and of the origin approached with every sign of
/// zero (a negative zero in the translation would keep the sign of a zero coordinate).
bool movesNoPoint(const QELtransf& placement);

/// True when `placement` turns no direction either: `QELunit_vector * placement` then gives
/// every finite direction as unturned() does. Told by the kernel's own operator from the images
/// of the unit axes and of directions with a negative zero and two negative components (a
/// turn whose zero terms are not all positive zeros would change the sign of a zero).
bool turnsNoDirection(const QELtransf& placement);

/// What `QELunit_vector * placement` gives for a finite direction when `placement` turns none
/// (turnsNoDirection): each component is itself, a zero one a negative zero only when all
/// three components have the sign bit.
inline QELunit_vector unturned(const QELunit_vector& direction) {
    const auto component = [](double a, double b, double c) { return a != 0.0 ? a : (a + 0.0 * b) + 0.0 * c; };
    const double x = direction.x(), y = direction.y(), z = direction.z();
    return QELunit_vector(component(x, y, z), component(y, z, x), component(z, x, y));
}

/// What `QELposition * placement` gives for a finite point when `placement` moves none
/// (movesNoPoint).
inline QELposition unmoved(const QELposition& point) {
    return QELposition(point.x() + 0.0, point.y() + 0.0, point.z() + 0.0);
}

} // namespace QuorViz
