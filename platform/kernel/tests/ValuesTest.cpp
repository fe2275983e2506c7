/*
 * Checks the arithmetic of the kernel's value classes: transforms, vectors, boxes and intervals. A
 * point or vector stands to the left of the transform, so a chain of transforms reads from left to
 * right in the order it is applied. Results that go through sines or divisions are compared with a
 * tolerance, while small whole-number results are mostly compared exactly. Degenerate input, such
 * as a zero axis, a zero vector or an empty box, has a defined result that is tested too.
 */
#include "QuorKernel/Values.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The tolerance is absolute and applies to each coordinate, which suits the small numbers used
// here.
void expect_near(const QELposition& p, double x, double y, double z) {
    EXPECT_NEAR(p.x(), x, 1e-12);
    EXPECT_NEAR(p.y(), y, 1e-12);
    EXPECT_NEAR(p.z(), z, 1e-12);
}

// Positive angles turn by the right-hand rule: about z, x goes to y. A third of a turn about
// (1,1,1) moves each axis onto the next, so (1,0,0) becomes (0,1,0).
TEST(TransformTest, RotationTurnsPointsAboutTheAxis) {
    struct Case {
        const char* name;
        double angle;
        QELvector axis;
        QELposition in, out;
    };
    const Case cases[] = {
        {"quarter turn about z", kPi / 2, QELvector(0, 0, 1), QELposition(1, 0, 0), QELposition(0, 1, 0)},
        {"axis need not be unit", kPi / 2, QELvector(0, 0, 5), QELposition(1, 0, 0), QELposition(0, 1, 0)},
        {"quarter turn about x", kPi / 2, QELvector(1, 0, 0), QELposition(0, 1, 0), QELposition(0, 0, 1)},
        {"half turn about y", kPi, QELvector(0, 1, 0), QELposition(1, 0, 2), QELposition(-1, 0, -2)},
        {"third turn about the diagonal", 2 * kPi / 3, QELvector(1, 1, 1), QELposition(1, 0, 0), QELposition(0, 1, 0)},
        {"point on the axis stays", 1.0, QELvector(1, 1, 1), QELposition(2, 2, 2), QELposition(2, 2, 2)},
        {"zero axis is the identity", 1.0, QELvector(0, 0, 0), QELposition(1, 2, 3), QELposition(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_near(c.in * QELtransf::rotation(c.angle, c.axis), c.out.x(), c.out.y(), c.out.z());
    }
}

// A point p goes to p - 2(p.n)/(n.n) n. For n = (1,-1,0) and p = (1,5,2), p.n is -4 and n.n is 2,
// so p + 4n = (5,1,2). Dividing by n.n is what makes the normal's length irrelevant.
TEST(TransformTest, ReflectionMirrorsInThePlaneThroughTheOrigin) {
    struct Case {
        const char* name;
        QELvector normal;
        QELposition in, out;
    };
    const Case cases[] = {
        {"yz plane", QELvector(1, 0, 0), QELposition(2, 3, 4), QELposition(-2, 3, 4)},
        {"normal need not be unit", QELvector(0, 0, -7), QELposition(2, 3, 4), QELposition(2, 3, -4)},
        {"diagonal plane swaps x and y", QELvector(1, -1, 0), QELposition(1, 5, 2), QELposition(5, 1, 2)},
        {"point in the plane stays", QELvector(1, 1, 1), QELposition(1, -2, 1), QELposition(1, -2, 1)},
        {"zero normal is the identity", QELvector(0, 0, 0), QELposition(1, 2, 3), QELposition(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QELtransf mirror = QELtransf::reflection(c.normal);
        expect_near(c.in * mirror, c.out.x(), c.out.y(), c.out.z());
        expect_near((c.in * mirror) * mirror, c.in.x(), c.in.y(), c.in.z()); // its own inverse
        // (0.6, 0, 0.8) has length 1, and a reflection keeps lengths, also in the identity case.
        EXPECT_NEAR((QELunit_vector(0.6, 0, 0.8) * mirror).len(), 1, 1e-12) << "directions stay unit";
    }
}

TEST(TransformTest, PointsAreScaledTurnedThenMovedAndDirectionsOnlyTurned) {
    // Traced for the point (1,0,0): the turn gives (0,1,0), the scaling (0,2,0) and the move
    // (10,2,0).
    const QELtransf t = QELtransf::rotation(kPi / 2, QELvector(0, 0, 1)) * QELtransf::scaling(2) *
                        QELtransf::translation(QELvector(10, 0, 0));
    expect_near(QELposition(1, 0, 0) * t, 10, 2, 0);

    const QELvector v = QELvector(1, 0, 0) * t; // turned and scaled, never moved
    EXPECT_NEAR(v.x(), 0, 1e-12);
    EXPECT_NEAR(v.y(), 2, 1e-12);

    const QELunit_vector u = QELunit_vector(1, 0, 0) * t; // turned only, stays unit
    EXPECT_NEAR(u.x(), 0, 1e-12);
    EXPECT_NEAR(u.y(), 1, 1e-12);
    EXPECT_NEAR(u.len(), 1, 1e-12);

    // The in-place form must give the same point as p * t.
    QELposition p(1, 0, 0);
    p *= t;
    expect_near(p, 10, 2, 0);
}

TEST(TransformTest, CompositionAppliesTheLeftOperandFirst) {
    const QELtransf move = QELtransf::translation(QELvector(1, 0, 0));
    const QELtransf turn = QELtransf::rotation(kPi / 2, QELvector(0, 0, 1));
    expect_near(QELposition(0, 0, 0) * (move * turn), 0, 1, 0); // moved to (1,0,0), then turned
    expect_near(QELposition(0, 0, 0) * (turn * move), 1, 0, 0); // turned in place, then moved
}

TEST(TransformTest, InverseUndoesTheTransform) {
    // An oblique axis mixes all three coordinates, so an error in any part of the inverse shows up
    // in the round trip.
    const QELtransf t = QELtransf::rotation(0.7, QELvector(1, 2, 3)) * QELtransf::scaling(3.5) *
                        QELtransf::translation(QELvector(-4, 5, 6));
    const QELposition p(1.5, -2, 7);
    const QELtransf inv = t.inverse();
    expect_near((p * t) * inv, p.x(), p.y(), p.z());
    // The inverse has to work from both sides, so the round trip is also run with the inverse
    // first.
    expect_near((p * inv) * t, p.x(), p.y(), p.z());
    EXPECT_NEAR(inv.scaling_factor(), 1 / 3.5, 1e-15);
}

TEST(TransformTest, IdentityIsDetected) {
    EXPECT_TRUE(QELtransf().identity());
    // A move as small as 1e-9 still counts as a move; identity() does not round it away.
    EXPECT_FALSE(QELtransf::translation(QELvector(0, 0, 1e-9)).identity());
    EXPECT_FALSE(QELtransf::scaling(2).identity());
    EXPECT_FALSE(QELtransf::rotation(0.1, QELvector(0, 0, 1)).identity());
}

TEST(VectorTest, ArithmeticAndNormalise) {
    const QELvector a(1, 0, 0), b(0, 1, 0);
    // Between two vectors * is the cross product and % the dot product; x cross y is z, hence 1.
    const QELvector cross = a * b;
    EXPECT_EQ(cross.z(), 1);
    EXPECT_EQ(a % b, 0);
    // A 3-4-5 triangle, whose length is exact in floating point.
    EXPECT_EQ(QELvector(3, 4, 0).len(), 5);
    const QELunit_vector n = normalise(QELvector(0, 3, 4));
    EXPECT_NEAR(n.y(), 0.6, 1e-15);
    EXPECT_NEAR(n.z(), 0.8, 1e-15);
    EXPECT_EQ(normalise(QELvector()).len(), 0); // a zero vector stays zero, no NaN
    const QELvector d = QELposition(4, 5, 6) - QELposition(1, 1, 1);
    EXPECT_EQ(d.x(), 3);
    expect_near(QELposition(1, 1, 1) + d, 4, 5, 6);
}

// Low, high and mid of an empty box read as the origin, so only empty() tells it from a box that
// really lies there.
TEST(BoxTest, EmptyBoxReportsZeros) {
    const QELbox empty;
    EXPECT_TRUE(empty.empty());
    expect_near(empty.low(), 0, 0, 0);
    expect_near(empty.high(), 0, 0, 0);
    expect_near(empty.mid(), 0, 0, 0);
    EXPECT_EQ(empty.x_range().length(), 0);
    EXPECT_EQ(empty.z_range().start_pt(), 0);
}

TEST(BoxTest, UnionTreatsEmptyAsIdentity) {
    // The corners are sorted for each axis: x from 3 and 1 gives 1 to 3, y from -1 and 4 stays, z
    // from 2 and 0 gives 0 to 2.
    const QELbox b(QELposition(3, -1, 2), QELposition(1, 4, 0)); // corners in any order
    expect_near(b.low(), 1, -1, 0);
    expect_near(b.high(), 3, 4, 2);

    QELbox grown;
    grown |= b;
    expect_near(grown.low(), 1, -1, 0);
    expect_near(grown.high(), 3, 4, 2);
    grown |= QELbox();
    expect_near(grown.high(), 3, 4, 2);

    // A box far from the origin must not be pulled towards it by an empty one.
    QELbox far(QELposition(100, 100, 100));
    far |= QELbox();
    expect_near(far.low(), 100, 100, 100);

    // Only the sides the point lies beyond move: low x from 1 to -5 and high z from 2 to 10. The
    // middle is then ((-5+3)/2, (-1+4)/2, (0+10)/2) = (-1, 1.5, 5).
    grown |= QELposition(-5, 0, 10);
    expect_near(grown.low(), -5, -1, 0);
    expect_near(grown.high(), 3, 4, 10);
    expect_near(grown.mid(), -1, 1.5, 5);
    EXPECT_EQ(grown.y_range().length(), 5);
}

// An empty interval has length 0 rather than a negative one.
TEST(IntervalTest, DefaultIsEmpty) {
    EXPECT_TRUE(QELinterval().empty());
    EXPECT_EQ(QELinterval().length(), 0);
    const QELinterval i(-1, 3);
    EXPECT_FALSE(i.empty());
    EXPECT_EQ(i.length(), 4);
}

} // namespace
