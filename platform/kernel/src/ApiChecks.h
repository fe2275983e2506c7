#pragma once
#include "QuorKernel/Errors.h"
#include "QuorKernel/Values.h"

#include <cmath>
#include <initializer_list>
#include <vector>

class ENTITY;

/// QUOR_NULL_ENTITY for null, QUOR_DELETED_ENTITY for a deleted entity, otherwise no error.
err_mess_type entity_error(const ENTITY* e);

inline bool all_finite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

/// Finite and greater than zero.
inline bool positive_size(double v) { return std::isfinite(v) && v > 0.0; }

/// Every coordinate of every point is finite.
inline bool finite_points(const std::vector<QELposition>& points) {
    for (const QELposition& p : points) {
        if (!all_finite({p.x(), p.y(), p.z()})) return false;
    }
    return true;
}

/// Consecutive points (and, for a closed chain, the last and the first) lie further apart than
/// the kernel's resolution.
bool consecutive_points_distinct(const std::vector<QELposition>& points, bool closed);

/// A finite vector longer than the kernel's resolution.
bool usable_direction(const QELvector& v);
