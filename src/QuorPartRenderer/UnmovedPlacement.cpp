#include "UnmovedPlacement.h"
#include <cmath>

namespace QuorViz {

namespace {

/// x is a zero with a positive sign.
bool positiveZero(double x) { return x == 0.0 && !std::signbit(x); }

} // namespace

bool movesNoPoint(const QELtransf& placement) {
    for (int axis = 0; axis < 3; ++axis) {
        const double unit[3] = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
        const QELposition moved = QELposition(unit[0], unit[1], unit[2]) * placement;
        if (moved.x() != unit[0] || moved.y() != unit[1] || moved.z() != unit[2]) return false;
    }
    for (int signs = 0; signs < 8; ++signs) {
        // Bit n of `signs` negates axis n, so signs = 5 probes (-0.0, 0.0, -0.0).
        const double zero[3] = {signs & 1 ? -0.0 : 0.0, signs & 2 ? -0.0 : 0.0, signs & 4 ? -0.0 : 0.0};
        const QELposition moved = QELposition(zero[0], zero[1], zero[2]) * placement;
        if (!positiveZero(moved.x()) || !positiveZero(moved.y()) || !positiveZero(moved.z())) return false;
    }
    return true;
}

bool turnsNoDirection(const QELtransf& placement) {
    for (int axis = 0; axis < 3; ++axis) {
        const double unit[3] = {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0};
        const QELunit_vector turned = QELunit_vector(unit[0], unit[1], unit[2]) * placement;
        if (turned.x() != unit[0] || turned.y() != unit[1] || turned.z() != unit[2]) return false;
        // The zero component stays a negative zero only when the other two terms of its row are
        // negative zeros too, that is when the turn's elements there are positive zeros.
        const double probe[3] = {axis == 0 ? -0.0 : -1.0, axis == 1 ? -0.0 : -1.0, axis == 2 ? -0.0 : -1.0};
        const QELunit_vector zero = QELunit_vector(probe[0], probe[1], probe[2]) * placement;
        const double kept = axis == 0 ? zero.x() : axis == 1 ? zero.y() : zero.z();
        if (kept != 0.0 || !std::signbit(kept)) return false;
    }
    return true;
}

} // namespace QuorViz
