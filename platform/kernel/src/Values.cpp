/*
 * Holds the arithmetic of the kernel's vectors, transforms and axis-aligned boxes. A transform
 * keeps a rotation or mirror matrix, one uniform scale factor and a translation, and takes p to s
 * R p + t. Each factory starts from a default transform and overwrites only its own part, so the
 * default has to be the identity. Products and inverses are then built part by part from those
 * three.
 */
#include "QuorKernel/Values.h"

#include <cmath>

double QELresabs = 1e-6;

// ---- vectors -----------------------------------------------------------------------------

double QELvector::len() const { return std::sqrt(len_sq()); }

double QELvector::len_sq() const { return c_[0] * c_[0] + c_[1] * c_[1] + c_[2] * c_[2]; }

QELvector& QELvector::operator*=(const QELtransf& t) {
    *this = *this * t;
    return *this;
}

QELposition& QELposition::operator*=(const QELtransf& t) {
    *this = *this * t;
    return *this;
}

QELunit_vector normalise(const QELvector& v) {
    const double l = v.len();
    // A zero vector comes back as a zero "unit" vector instead of dividing by zero. `rotation` and
    // `reflection` test for exactly that result to detect a missing direction.
    if (l == 0.0) return QELunit_vector(0.0, 0.0, 0.0);
    return QELunit_vector(v.x() / l, v.y() / l, v.z() / l);
}

// ---- transforms --------------------------------------------------------------------------

QELtransf QELtransf::translation(const QELvector& v) {
    QELtransf t;
    t.trans_ = v;
    return t;
}

// Rodrigues: R = I + sin(a) K + (1 - cos(a)) K^2, K the cross-product matrix of the unit axis.
QELtransf QELtransf::rotation(double radians, const QELvector& axis) {
    QELtransf t;
    const QELunit_vector k = normalise(axis);
    // Without an axis there is nothing to turn about, so the default transform is returned.
    if (k.len_sq() == 0.0) return t;
    const double s = std::sin(radians);
    const double c = 1.0 - std::cos(radians);
    const double K[3][3] = {{0.0, -k.z(), k.y()}, {k.z(), 0.0, -k.x()}, {-k.y(), k.x(), 0.0}};
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            double k2 = 0.0;
            for (int i = 0; i < 3; ++i)
                k2 += K[r][i] * K[i][col];
            // A quarter turn about z has s = 1 and c = 1, which gives the rows (0, -1, 0), (1, 0,
            // 0), (0, 0, 1) and takes x to y.
            t.rot_[r][col] = (r == col ? 1.0 : 0.0) + s * K[r][col] + c * k2;
        }
    }
    return t;
}

// Householder: R = I - 2 n n^T, n the unit normal of the mirror plane.
QELtransf QELtransf::reflection(const QELvector& normal) {
    QELtransf t;
    const QELunit_vector n = normalise(normal);
    if (n.len_sq() == 0.0) return t;
    const double k[3] = {n.x(), n.y(), n.z()};
    for (int r = 0; r < 3; ++r) {
        // The normal (0, 0, 2) is first normalised to (0, 0, 1) and then gives diag(1, 1, -1).
        for (int c = 0; c < 3; ++c)
            t.rot_[r][c] = (r == c ? 1.0 : 0.0) - 2.0 * k[r] * k[c];
    }
    return t;
}

QELtransf QELtransf::scaling(double factor) {
    QELtransf t;
    t.scale_ = factor;
    return t;
}

// Compares exactly, so a full turn whose sine rounds to something other than zero does not count
// as the identity.
bool QELtransf::identity() const {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (rot_[r][c] != (r == c ? 1.0 : 0.0)) return false;
        }
    }
    return scale_ == 1.0 && trans_.len_sq() == 0.0;
}

// (this then rhs)(p) = s2 R2 (s1 R1 p + t1) + t2.
QELtransf QELtransf::operator*(const QELtransf& rhs) const {
    QELtransf out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int i = 0; i < 3; ++i)
                sum += rhs.rot_[r][i] * rot_[i][c];
            // The matrix of `rhs` stands on the left because this transform acts on the point
            // first.
            out.rot_[r][c] = sum;
        }
    }
    out.scale_ = scale_ * rhs.scale_;
    // Multiplying a vector by `rhs` rotates and scales it without translating, so the second
    // translation is added separately.
    out.trans_ = trans_ * rhs + rhs.trans_;
    return out;
}

// p = R^T (p' - t) / s.
QELtransf QELtransf::inverse() const {
    QELtransf out;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            out.rot_[r][c] = rot_[c][r];
    }
    // The scale must not be zero.
    out.scale_ = 1.0 / scale_;
    // Needs the rotation and scale of `out` set already. With scale 2 and translation (4, 0, 0),
    // this gives scale 0.5 and translation (-2, 0, 0), so x = 1 goes to 6 and back to 1.
    out.trans_ = (trans_ * out) * -1.0;
    return out;
}

// ---- boxes -------------------------------------------------------------------------------

QELposition QELbox::low() const { return empty_ ? QELposition() : lo_; }

QELposition QELbox::high() const { return empty_ ? QELposition() : hi_; }

QELposition QELbox::mid() const {
    if (empty_) return QELposition();
    return QELposition((lo_.x() + hi_.x()) / 2.0, (lo_.y() + hi_.y()) / 2.0, (lo_.z() + hi_.z()) / 2.0);
}

QELinterval QELbox::x_range() const { return empty_ ? QELinterval() : QELinterval(lo_.x(), hi_.x()); }

QELinterval QELbox::y_range() const { return empty_ ? QELinterval() : QELinterval(lo_.y(), hi_.y()); }

QELinterval QELbox::z_range() const { return empty_ ? QELinterval() : QELinterval(lo_.z(), hi_.z()); }
