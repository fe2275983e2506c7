#pragma once
/// Value types of the modeling kernel: positions, vectors, transforms, intervals and boxes.
/// All are plain values, safe to copy between threads; none allocates.

#include <cmath>

class QELtransf;
class QELunit_vector;

/// A displacement in model space.
class QELvector {
public:
    QELvector() = default;
    QELvector(double x, double y, double z) : c_{x, y, z} {}
    double x() const { return c_[0]; }
    double y() const { return c_[1]; }
    double z() const { return c_[2]; }
    double len() const;
    double len_sq() const;
    QELvector& operator*=(const QELtransf& t); ///< turned and scaled, not translated
protected:
    double c_[3] = {0.0, 0.0, 0.0};
};

/// A direction. Constructing one from components does not normalise them; `normalise` does.
class QELunit_vector : public QELvector {
public:
    QELunit_vector() : QELvector(0.0, 0.0, 1.0) {}
    QELunit_vector(double x, double y, double z) : QELvector(x, y, z) {}
};

/// A point in model space.
class QELposition {
public:
    QELposition() = default;
    QELposition(double x, double y, double z) : c_{x, y, z} {}
    double x() const { return c_[0]; }
    double y() const { return c_[1]; }
    double z() const { return c_[2]; }
    void set_x(double v) { c_[0] = v; }
    void set_y(double v) { c_[1] = v; }
    void set_z(double v) { c_[2] = v; }
    QELposition& operator*=(const QELtransf& t); ///< moved by the transform
private:
    double c_[3] = {0.0, 0.0, 0.0};
};

/// A similarity transform: p' = scale * (R p) + translation, R a rotation or a reflection.
class QELtransf {
public:
    QELtransf() = default; ///< the identity
    static QELtransf translation(const QELvector& v);
    static QELtransf rotation(double radians, const QELvector& axis); ///< axis need not be unit
    static QELtransf scaling(double factor); ///< factor must be > 0 (api_transform_entity refuses others)
    /// The mirror image in the plane through the origin normal to `normal` (need not be unit);
    /// a zero normal gives the identity.
    static QELtransf reflection(const QELvector& normal);
    bool identity() const;
    double scaling_factor() const { return scale_; }
    const QELvector& translation_part() const { return trans_; }
    double rotation_element(int row, int col) const { return rot_[row][col]; }
    /// Apply this, then `rhs`.
    QELtransf operator*(const QELtransf& rhs) const;
    QELtransf inverse() const;

private:
    double rot_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double scale_ = 1.0;
    QELvector trans_;
};

// The small operations are defined inline below: they run per point in the hot loops of
// boxing, faceting and rendering.
inline QELposition operator*(const QELposition& p, const QELtransf& t);
inline QELvector operator*(const QELvector& v, const QELtransf& t);
/// A direction turned by the rotation of `t` (scale and translation ignored); stays unit.
inline QELunit_vector operator*(const QELunit_vector& v, const QELtransf& t);
inline QELvector operator-(const QELposition& a, const QELposition& b);
inline QELposition operator+(const QELposition& p, const QELvector& v);
inline QELposition operator-(const QELposition& p, const QELvector& v);
inline QELvector operator+(const QELvector& a, const QELvector& b);
inline QELvector operator-(const QELvector& a, const QELvector& b);
inline QELvector operator*(const QELvector& v, double s);
inline QELvector operator*(double s, const QELvector& v);
inline QELvector operator*(const QELvector& a, const QELvector& b); ///< cross product
inline double operator%(const QELvector& a, const QELvector& b);    ///< dot product
/// Unit vector along `v`; a zero vector gives (0, 0, 0).
QELunit_vector normalise(const QELvector& v);

/// A closed range of reals; default-made it is empty (length 0).
class QELinterval {
public:
    QELinterval() = default;
    QELinterval(double lo, double hi) : lo_(lo), hi_(hi), empty_(false) {}
    bool empty() const { return empty_; }
    double start_pt() const { return empty_ ? 0.0 : lo_; }
    double end_pt() const { return empty_ ? 0.0 : hi_; }
    double length() const { return empty_ ? 0.0 : hi_ - lo_; }

private:
    double lo_ = 0.0;
    double hi_ = 0.0;
    bool empty_ = true;
};

/// An axis-aligned box. Default-made it is empty; an empty box reports zero corners, middle
/// and ranges, and `|=` treats it as the identity.
class QELbox {
public:
    QELbox() = default;
    explicit QELbox(const QELposition& p);
    QELbox(const QELposition& a, const QELposition& b); ///< corners in any order
    bool empty() const { return empty_; }
    QELposition low() const;
    QELposition high() const;
    QELposition mid() const;
    QELinterval x_range() const;
    QELinterval y_range() const;
    QELinterval z_range() const;
    QELbox& operator|=(const QELbox& other);
    QELbox& operator|=(const QELposition& p);

private:
    QELposition lo_;
    QELposition hi_;
    bool empty_ = true;
};

/// The kernel's absolute resolution (default 1e-6), read by faceting fallbacks.
extern double QELresabs;

// ---- inline definitions --------------------------------------------------------------------

namespace quor_values_detail {
/// R v, without scale or translation.
inline QELvector rotate(const QELtransf& t, const QELvector& v) {
    double out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = t.rotation_element(r, 0) * v.x() + t.rotation_element(r, 1) * v.y() + t.rotation_element(r, 2) * v.z();
    return QELvector(out[0], out[1], out[2]);
}
} // namespace quor_values_detail

inline QELvector operator+(const QELvector& a, const QELvector& b) {
    return QELvector(a.x() + b.x(), a.y() + b.y(), a.z() + b.z());
}

inline QELvector operator-(const QELvector& a, const QELvector& b) {
    return QELvector(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}

inline QELvector operator*(const QELvector& v, double s) { return QELvector(v.x() * s, v.y() * s, v.z() * s); }

inline QELvector operator*(double s, const QELvector& v) { return v * s; }

inline QELvector operator*(const QELvector& a, const QELvector& b) {
    return QELvector(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x());
}

inline double operator%(const QELvector& a, const QELvector& b) {
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

inline QELvector operator-(const QELposition& a, const QELposition& b) {
    return QELvector(a.x() - b.x(), a.y() - b.y(), a.z() - b.z());
}

inline QELposition operator+(const QELposition& p, const QELvector& v) {
    return QELposition(p.x() + v.x(), p.y() + v.y(), p.z() + v.z());
}

inline QELposition operator-(const QELposition& p, const QELvector& v) {
    return QELposition(p.x() - v.x(), p.y() - v.y(), p.z() - v.z());
}

inline QELposition operator*(const QELposition& p, const QELtransf& t) {
    const QELvector moved =
        quor_values_detail::rotate(t, QELvector(p.x(), p.y(), p.z())) * t.scaling_factor() + t.translation_part();
    return QELposition(moved.x(), moved.y(), moved.z());
}

inline QELvector operator*(const QELvector& v, const QELtransf& t) {
    return quor_values_detail::rotate(t, v) * t.scaling_factor();
}

inline QELunit_vector operator*(const QELunit_vector& v, const QELtransf& t) {
    const QELvector r = quor_values_detail::rotate(t, v);
    return QELunit_vector(r.x(), r.y(), r.z());
}

inline QELbox::QELbox(const QELposition& p) : lo_(p), hi_(p), empty_(false) {}

inline QELbox::QELbox(const QELposition& a, const QELposition& b)
    : lo_(std::fmin(a.x(), b.x()), std::fmin(a.y(), b.y()), std::fmin(a.z(), b.z())),
      hi_(std::fmax(a.x(), b.x()), std::fmax(a.y(), b.y()), std::fmax(a.z(), b.z())), empty_(false) {}

inline QELbox& QELbox::operator|=(const QELbox& other) {
    if (other.empty_) return *this;
    if (empty_) return *this = other;
    *this = QELbox(QELposition(std::fmin(lo_.x(), other.lo_.x()), std::fmin(lo_.y(), other.lo_.y()),
                               std::fmin(lo_.z(), other.lo_.z())),
                   QELposition(std::fmax(hi_.x(), other.hi_.x()), std::fmax(hi_.y(), other.hi_.y()),
                               std::fmax(hi_.z(), other.hi_.z())));
    return *this;
}

inline QELbox& QELbox::operator|=(const QELposition& p) { return *this |= QELbox(p); }
