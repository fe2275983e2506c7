/*
 * Checks the boxes that entities report against boxes worked out independently. Primitive bodies
 * are compared with closed formulas under several transforms, smaller entities with their own
 * geometry moved into model space, and an arc with dense samples of its curve. Entities without
 * geometry must be refused with an error and leave the outputs as they were.
 */
#include "ScopedHistory.h"

#include <cmath>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;

void expect_box(ENTITY* e, const QELbox& expected, double tol) {
    QELposition low, high;
    // A fatal failure only leaves this helper, so the calling test goes on with its next case.
    ASSERT_TRUE(api_get_entity_box(e, low, high).ok());
    const QELposition el = expected.low(), eh = expected.high();
    EXPECT_NEAR(low.x(), el.x(), tol);
    EXPECT_NEAR(low.y(), el.y(), tol);
    EXPECT_NEAR(low.z(), el.z(), tol);
    EXPECT_NEAR(high.x(), eh.x(), tol);
    EXPECT_NEAR(high.y(), eh.y(), tol);
    EXPECT_NEAR(high.z(), eh.z(), tol);
}

/// The box of a circle (model centre, unit normal, radius): along axis k it reaches
/// radius * sqrt(1 - n_k^2) from its centre.
QELbox circle_box(const QELposition& c, const QELunit_vector& n, double r) {
    // The clamp at zero keeps rounding from producing the root of a negative number when the
    // normal lies along the axis. For the normal (0, 0, 1) and radius 1 the reaches are 1, 1 and
    // 0.
    const double ex = r * std::sqrt(std::fmax(0.0, 1 - n.x() * n.x()));
    const double ey = r * std::sqrt(std::fmax(0.0, 1 - n.y() * n.y()));
    const double ez = r * std::sqrt(std::fmax(0.0, 1 - n.z() * n.z()));
    return QELbox(c - QELvector(ex, ey, ez), c + QELvector(ex, ey, ez));
}

/// Box of a frustum about local z from -h/2 (radius r0) to h/2 (radius r1) under `t`.
QELbox frustum_box(double r0, double r1, double h, const QELtransf& t) {
    // The axis stays a unit vector under the transform, so the scale has to be applied to the
    // radii separately.
    const QELunit_vector axis = QELunit_vector(0, 0, 1) * t;
    const double s = t.scaling_factor();
    // The side consists of straight lines between the two end circles, so nothing reaches beyond
    // the union of their boxes. A radius of 0 shrinks one circle to the apex of a cone.
    QELbox box = circle_box(QELposition(0, 0, -h / 2) * t, axis, s * r0);
    box |= circle_box(QELposition(0, 0, h / 2) * t, axis, s * r1);
    return box;
}

TEST_F(ScopedHistoryTest, PrimitiveBoxesAreExactUnderTransforms) {
    const QELtransf tilt = QELtransf::rotation(0.7, QELvector(1, -2, 0.5));
    // Factors apply from left to right: the body is turned, then scaled, then moved. Turning and
    // scaling therefore leave the translation as written.
    const QELtransf placed = QELtransf::rotation(2.1, QELvector(0.3, 1, 1)) * QELtransf::scaling(2.5) *
                             QELtransf::translation(QELvector(5, -3, 8));
    struct Case {
        const char* name;
        std::function<outcome(BODY*&)> make;
        QELtransf t;
        // Receives the same transform that is applied to the body, so each shape needs one formula
        // for all its placements.
        std::function<QELbox(const QELtransf&)> expected;
    };
    const auto block = [](const QELtransf& t) {
        QELbox box;
        // The three low bits of `i` choose the sign on each axis. For example, i = 5 is binary 101
        // and gives the corner (1, -2, 3).
        for (int i = 0; i < 8; ++i)
            box |= QELposition(i & 1 ? 1 : -1, i & 2 ? 2 : -2, i & 4 ? 3 : -3) * t;
        return box;
    };
    const auto sphere = [](const QELtransf& t) {
        // Rotation cannot change the box of a sphere, so only the scale and the moved centre
        // matter.
        const double r = 3 * t.scaling_factor();
        const QELposition c = QELposition() * t;
        return QELbox(c - QELvector(r, r, r), c + QELvector(r, r, r));
    };
    // Along model axis k the torus reaches s (R |d_xy| + r), d the local direction of axis k.
    const auto torus = [](const QELtransf& t) {
        const QELposition c = QELposition() * t;
        double e[3];
        for (int k = 0; k < 3; ++k) {
            // Row k of the rotation is model axis k seen in local coordinates. Untransformed, x
            // gives 3 * 1 + 1 = 4 and z gives 3 * 0 + 1 = 1, so the box is 8 by 8 by 2.
            e[k] = t.scaling_factor() * (3 * std::hypot(t.rotation_element(k, 0), t.rotation_element(k, 1)) + 1);
        }
        return QELbox(c - QELvector(e[0], e[1], e[2]), c + QELvector(e[0], e[1], e[2]));
    };
    const Case cases[] = {
        {"block", [](BODY*& b) { return api_make_cuboid(2, 4, 6, b); }, QELtransf(), block},
        {"block, translated", [](BODY*& b) { return api_make_cuboid(2, 4, 6, b); },
         QELtransf::translation(QELvector(1, 2, 3)), block},
        {"block, rotated", [](BODY*& b) { return api_make_cuboid(2, 4, 6, b); }, tilt, block},
        {"cylinder", [](BODY*& b) { return api_make_cylinder(1, 4, b); }, QELtransf(),
         [](const QELtransf& t) { return frustum_box(1, 1, 4, t); }},
        {"cylinder, rotated", [](BODY*& b) { return api_make_cylinder(1, 4, b); }, tilt,
         [](const QELtransf& t) { return frustum_box(1, 1, 4, t); }},
        {"cylinder, placed", [](BODY*& b) { return api_make_cylinder(1, 4, b); }, placed,
         [](const QELtransf& t) { return frustum_box(1, 1, 4, t); }},
        {"pointed cone, placed", [](BODY*& b) { return api_make_cone(2, 0, 3, b); }, placed,
         [](const QELtransf& t) { return frustum_box(2, 0, 3, t); }},
        {"frustum, rotated", [](BODY*& b) { return api_make_cone(1, 3, 2, b); }, tilt,
         [](const QELtransf& t) { return frustum_box(1, 3, 2, t); }},
        {"sphere, scaled and moved", [](BODY*& b) { return api_make_sphere(3, b); },
         QELtransf::scaling(2) * QELtransf::translation(QELvector(1, 1, 1)), sphere},
        {"sphere, placed", [](BODY*& b) { return api_make_sphere(3, b); }, placed, sphere},
        {"torus", [](BODY*& b) { return api_make_torus(3, 1, b); }, QELtransf(), torus},
        {"torus, a quarter turn about x", [](BODY*& b) { return api_make_torus(3, 1, b); },
         QELtransf::rotation(kPi / 4, QELvector(1, 0, 0)), torus},
        {"torus, placed", [](BODY*& b) { return api_make_torus(3, 1, b); }, placed, torus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* body = nullptr;
        ASSERT_TRUE(c.make(body).ok());
        ASSERT_TRUE(api_transform_entity(body, c.t).ok());
        // The tolerance grows with the size of the placed body: 3.1e-11 at scale 1 and 7.6e-11 at
        // scale 2.5.
        expect_box(body, c.expected(c.t), 1e-12 * (1 + 30 * c.t.scaling_factor()));
    }
}

// Every kind of entity with geometry answers in model coordinates.
TEST_F(ScopedHistoryTest, EntitiesOfEveryKindAnswerInModelCoordinates) {
    const QELtransf moved = QELtransf::translation(QELvector(10, 20, 30));
    BODY* cylinder = nullptr;
    ASSERT_TRUE(api_make_cylinder(1, 4, cylinder).ok());
    ASSERT_TRUE(api_transform_entity(cylinder, moved).ok());
    ENTITY_LIST faces, edges, vertices;
    ASSERT_TRUE(api_get_faces(cylinder, faces).ok());
    ASSERT_TRUE(api_get_edges(cylinder, edges).ok());
    ASSERT_TRUE(api_get_vertices(cylinder, vertices).ok());
    FACE* cap = nullptr;
    for (ENTITY* f : entities_of(faces)) {
        // Both caps are planar and the last one found is kept. Either will do, because the
        // expected box is derived from the plane of the chosen face.
        if (dynamic_cast<PLANE*>(static_cast<FACE*>(f)->geometry()) != nullptr) cap = static_cast<FACE*>(f);
    }
    ASSERT_NE(cap, nullptr);
    // Geometry is stored in the body's local coordinates, so each expected centre or point has to
    // be moved by the body's transform here.
    const QELposition cap_centre = static_cast<PLANE*>(cap->geometry())->root() * moved;
    // The edges of a cylinder are circles, which the cast to `ELLIPSE` below depends on. It does
    // not matter which one comes first, as its own centre is used.
    auto* circle = static_cast<EDGE*>(edges[0]);
    const QELposition circle_centre = static_cast<ELLIPSE*>(circle->geometry())->centre() * moved;
    auto* vertex = static_cast<VERTEX*>(vertices[0]);
    const QELposition vertex_at = vertex->geometry()->coords() * moved;

    BODY* wire = nullptr;
    ASSERT_TRUE(api_make_wire({QELposition(0, 0, 0), QELposition(2, 1, 0), QELposition(2, 1, -3)}, false, wire).ok());
    ASSERT_TRUE(api_transform_entity(wire, moved).ok());
    APOINT* point = nullptr;
    ASSERT_TRUE(api_make_point(QELposition(4, 5, 6), point).ok());
    WCS* wcs = nullptr;
    // The axis vectors have lengths 2 and 3 so that a box which included them would differ from
    // the origin alone.
    ASSERT_TRUE(api_make_wcs(QELposition(1, 2, 3), QELvector(2, 0, 0), QELvector(0, 3, 0), wcs).ok());
    FACET_BODY* facets = nullptr;
    // The two triangles together reach from (0, 0, 0) to (1, 2, 3), which the move takes to (10,
    // 20, 30) and (11, 22, 33).
    ASSERT_TRUE(api_make_facet_body({facet_face_data{{0, 0, 0, 1, 0, 0, 0, 2, 0}, {0, 1, 2}},
                                     facet_face_data{{0, 0, 0, 0, 0, 3, 1, 0, 0}, {0, 1, 2}}},
                                    facets)
                    .ok());
    ASSERT_TRUE(api_transform_entity(facets, moved).ok());

    struct Case {
        const char* name;
        ENTITY* e;
        QELbox expected;
    };
    // The coedge shares the expected box of its edge, and the point that of its vertex. The free
    // point and the coordinate system were never transformed, so their boxes stay where they were
    // created.
    const Case cases[] = {
        {"cap face", cap, circle_box(cap_centre, QELunit_vector(0, 0, 1), 1)},
        {"circle edge", circle, circle_box(circle_centre, QELunit_vector(0, 0, 1), 1)},
        {"its coedge", circle->coedges().front(), circle_box(circle_centre, QELunit_vector(0, 0, 1), 1)},
        {"vertex", vertex, QELbox(vertex_at)},
        {"point of a vertex", vertex->geometry(), QELbox(vertex_at)},
        {"wire body", wire, QELbox(QELposition(10, 20, 27), QELposition(12, 21, 30))},
        {"free point", point, QELbox(QELposition(4, 5, 6))},
        {"wcs: its origin", wcs, QELbox(QELposition(1, 2, 3))},
        {"facet body", facets, QELbox(QELposition(10, 20, 30), QELposition(11, 22, 33))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_box(c.e, c.expected, 1e-12);
    }
}

// An arc's box holds every point of the arc and reaches its extremes, wherever they fall.
TEST_F(ScopedHistoryTest, ArcBoxIsTightAroundTheArc) {
    EDGE* arc = nullptr;
    // The arc spans 3.6 radians, more than half a turn, so along each model axis at least one
    // extreme lies inside it and not at an end. The tilted normal puts these at different
    // parameters.
    ASSERT_TRUE(api_make_free_arc_edge(QELposition(1, 1, 1), QELvector(1, 2, 3), 2, 0.3, 3.9, arc).ok());
    QELposition low, high;
    ASSERT_TRUE(api_get_entity_box(arc, low, high).ok());
    const CURVE* curve = arc->geometry();
    QELbox sampled;
    // The step is 1.8e-5 radians, so a sample lies within 9e-6 of each extreme. At radius 2 it
    // falls short by at most about 8e-11, well inside the tolerance of 1e-9.
    const int n = 200000;
    for (int i = 0; i <= n; ++i)
        sampled |= curve->eval(0.3 + 3.6 * i / n);
    for (const auto& [got, want] : {std::make_pair(low, sampled.low()), std::make_pair(high, sampled.high())}) {
        EXPECT_NEAR(got.x(), want.x(), 1e-9);
        EXPECT_NEAR(got.y(), want.y(), 1e-9);
        EXPECT_NEAR(got.z(), want.z(), 1e-9);
    }
    // These comparisons have no tolerance, because a box may be slightly larger than the samples
    // but must not cut them off.
    EXPECT_LE(low.x(), sampled.low().x());
    EXPECT_GE(high.z(), sampled.high().z());
}

TEST_F(ScopedHistoryTest, EntitiesWithoutGeometryHaveNoBox) {
    QELCOLLECTION* collection = nullptr;
    QELGROUP* group = nullptr;
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_collection(collection).ok());
    ASSERT_TRUE(api_make_group(group).ok());
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, body).ok());
    // The collection now holds a body that does have a box, yet it must not answer with the box of
    // its member.
    collection->add(body);
    ASSERT_TRUE(api_add_generic_named_attribute(body, "mark", 3).ok());
    struct Case {
        const char* name;
        ENTITY* e;
        err_mess_type err;
    };
    // A null entity has its own error code, while existing entities without geometry are reported
    // as the wrong type.
    const Case cases[] = {
        {"null", nullptr, QUOR_NULL_ENTITY},
        {"collection", collection, QUOR_WRONG_TYPE},
        {"group", group, QUOR_WRONG_TYPE},
        {"attribute", body->attributes().front(), QUOR_WRONG_TYPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recognisable starting values, which show that a refused call writes neither corner.
        QELposition low(7, 7, 7), high(8, 8, 8);
        EXPECT_EQ(api_get_entity_box(c.e, low, high).error_number(), c.err);
        EXPECT_EQ(low.x(), 7.0);
        EXPECT_EQ(high.x(), 8.0);
    }
}

} // namespace
