#include "IsometricCamera.h"
#include <algorithm>
#include <cmath>

namespace QuorVizTool {

IsometricCamera::IsometricCamera(const float center[3], float radius, int width, int height)
    : center_{center[0], center[1], center[2]}, radius_(radius > 0.0f && std::isfinite(radius) ? radius : 1.0),
      halfWidth_(width / 2.0), halfHeight_(height / 2.0) {
    const double a = 1.0 / std::sqrt(3.0), b = 1.0 / std::sqrt(2.0), c = 1.0 / std::sqrt(6.0);
    const double forward[3] = {-a, a, -a};
    const double right[3] = {b, b, 0.0};
    const double up[3] = {-c, c, 2.0 * c};
    std::copy(forward, forward + 3, forward_);
    std::copy(right, right + 3, right_);
    std::copy(up, up + 3, up_);
    // A cube of side `radius` seen this way reaches radius / sqrt(2) to the sides and
    // radius * 2 / sqrt(6) up and down from its centre.
    scale_ = 0.92 * std::min(halfWidth_ / (radius_ * b), halfHeight_ / (radius_ * 2.0 * c));
}

IsometricCamera::Projected IsometricCamera::Project(double x, double y, double z) const {
    const double d[3] = {x - center_[0], y - center_[1], z - center_[2]};
    const auto dot = [&d](const double* v) { return d[0] * v[0] + d[1] * v[1] + d[2] * v[2]; };
    return Projected{halfWidth_ + scale_ * dot(right_), halfHeight_ - scale_ * dot(up_), dot(forward_)};
}

} // namespace QuorVizTool
