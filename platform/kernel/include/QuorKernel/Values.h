#pragma once
/// Value types of the modeling kernel: positions, vectors, transforms, intervals and boxes.
/// All are plain values, safe to copy between threads; none allocates.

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

/// A similarity transform: p' = scale * (R p) + translation, R a rotation.
class QELtransf {
public:
    QELtransf() = default; ///< the identity
    static QELtransf translation(const QELvector& v);
    static QELtransf rotation(double radians, const QELvector& axis); ///< axis need not be unit
    static QELtransf scaling(double factor); ///< factor must be > 0 (api_transform_entity refuses others)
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

QELposition operator*(const QELposition& p, const QELtransf& t);
QELvector operator*(const QELvector& v, const QELtransf& t);
/// A direction turned by the rotation of `t` (scale and translation ignored); stays unit.
QELunit_vector operator*(const QELunit_vector& v, const QELtransf& t);
QELvector operator-(const QELposition& a, const QELposition& b);
QELposition operator+(const QELposition& p, const QELvector& v);
QELposition operator-(const QELposition& p, const QELvector& v);
QELvector operator+(const QELvector& a, const QELvector& b);
QELvector operator-(const QELvector& a, const QELvector& b);
QELvector operator*(const QELvector& v, double s);
QELvector operator*(double s, const QELvector& v);
QELvector operator*(const QELvector& a, const QELvector& b); ///< cross product
double operator%(const QELvector& a, const QELvector& b);    ///< dot product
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
