/*
 * Judges a placement by sending probe points through the kernel's own transform operator and
 * comparing the images exactly, with no tolerance: first the three unit axes, then the origin.
 */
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

} // namespace QuorViz
