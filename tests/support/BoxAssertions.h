/*
 * Prints kernel positions and boxes and compares two boxes in a gtest assertion, whose failure
 * message relies on those printers.
 */
#pragma once
#include <QuorKernel/Values.h>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const QELposition& p) {
    return out << "(" << p.x() << ", " << p.y() << ", " << p.z() << ")";
}

inline std::ostream& operator<<(std::ostream& out, const QELbox& box) {
    if (box.empty()) return out << "empty box";
    return out << box.low() << " .. " << box.high();
}

/// Both boxes empty, or both with the same corners within `tolerance`.
inline ::testing::AssertionResult SameBox(const QELbox& actual, const QELbox& expected, double tolerance = 1e-9) {
    // The tolerance applies to each coordinate separately and includes the limit itself.
    const auto near = [tolerance](const QELposition& a, const QELposition& b) {
        return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance &&
               std::abs(a.z() - b.z()) <= tolerance;
    };
    // Emptiness is compared first, so corners are read only when both boxes have them; an empty
    // box never matches a filled one.
    const bool same = actual.empty() == expected.empty() &&
                      (actual.empty() || (near(actual.low(), expected.low()) && near(actual.high(), expected.high())));
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "box " << actual << ", expected " << expected;
}
