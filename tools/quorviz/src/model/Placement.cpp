#include "Placement.h"
#include <cmath>

namespace QuorVizTool {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMinScale = 1e-6;
constexpr double kMaxScale = 1e6;
constexpr double kMaxTranslation = 1e12;

/// `v` turned by `degrees` about the unit vector `axis` (right-handed).
Vec3 Rotate(const Vec3& v, const Vec3& axis, double degrees) {
    const double angle = degrees * kPi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double along = (axis.x * v.x + axis.y * v.y + axis.z * v.z) * (1.0 - c);
    const Vec3 cross{axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z, axis.x * v.y - axis.y * v.x};
    return Vec3{v.x * c + cross.x * s + axis.x * along, v.y * c + cross.y * s + axis.y * along,
                v.z * c + cross.z * s + axis.z * along};
}

} // namespace

Placement::Placement(const TransformData& transform) : scale_(transform.scale), translation_(transform.translate) {}

Placement Placement::Then(const TransformData& move) const {
    // p -> move.scale * R(s * R0 p + t) + move.translate: the scales multiply and the
    // translation so far is scaled and turned by the move.
    Placement next;
    next.scale_ = scale_ * move.scale;
    const Vec3 turned = Rotate(translation_, move.axis, move.degrees);
    next.translation_ = Vec3{move.scale * turned.x + move.translate.x, move.scale * turned.y + move.translate.y,
                             move.scale * turned.z + move.translate.z};
    return next;
}

bool Placement::ScaleInBounds() const { return scale_ >= kMinScale && scale_ <= kMaxScale; }

bool Placement::TranslationInBounds() const {
    return std::fabs(translation_.x) <= kMaxTranslation && std::fabs(translation_.y) <= kMaxTranslation &&
           std::fabs(translation_.z) <= kMaxTranslation;
}

} // namespace QuorVizTool
