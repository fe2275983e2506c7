#pragma once
#include <QuorKernel/Values.h>

namespace QuorViz {

/// A kernel transform read into plain numbers once, for the emitters that place every point of
/// a mesh: no out-of-line kernel call per point. `moved` and `turned` evaluate the kernel's own
/// expressions term by term in its order, so they equal `QELposition * QELtransf` and
/// `QELunit_vector * QELtransf` bit for bit.
class PointTransform {
public:
    explicit PointTransform(const QELtransf& transform)
        : identity_(transform.identity()),
          scale_(transform.scaling_factor()), translation_{transform.translation_part().x(),
                                                           transform.translation_part().y(),
                                                           transform.translation_part().z()} {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                rotation_[row][column] = transform.rotation_element(row, column);
        }
    }

    /// Whether the transform is the identity (as the kernel decides it); callers then take
    /// points as they are.
    bool identity() const { return identity_; }

    /// `p` moved: scale * (R p) + translation.
    QELposition moved(const QELposition& p) const {
        return QELposition(rotated(0, p.x(), p.y(), p.z()) * scale_ + translation_[0],
                           rotated(1, p.x(), p.y(), p.z()) * scale_ + translation_[1],
                           rotated(2, p.x(), p.y(), p.z()) * scale_ + translation_[2]);
    }

    /// The direction `v` turned by the rotation alone.
    QELunit_vector turned(const QELunit_vector& v) const {
        return QELunit_vector(rotated(0, v.x(), v.y(), v.z()), rotated(1, v.x(), v.y(), v.z()),
                              rotated(2, v.x(), v.y(), v.z()));
    }

private:
    /// Row `row` of R (x, y, z).
    double rotated(int row, double x, double y, double z) const {
        return rotation_[row][0] * x + rotation_[row][1] * y + rotation_[row][2] * z;
    }

    bool identity_;
    double rotation_[3][3];
    double scale_;
    double translation_[3];
};

} // namespace QuorViz
