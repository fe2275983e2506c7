/*
 * Measures how closely facets follow curved surfaces and how the tolerances steer that. The tests
 * make bodies, facet them with api_facet_entity, and only then read the result back through
 * read_mesh and read_chain. Chordal checks compare nodes, centroids and side midpoints with the
 * surface's defining data, by way of surface_distance or the sphere's known radius. Angle checks
 * compare neighbouring triangles and successive chain segments, and the last test compares whole
 * meshes of spheres that differ in placement or size.
 */
#include "FacetFixtures.h"

#include <map>
#include <tuple>

namespace {

constexpr double kPi = 3.14159265358979323846;

/// Distance from `p` to the (unbounded) surface, from the surface's defining data.
double surface_distance(const SURFACE* s, const QELposition& p) {
    if (const auto* sphere = dynamic_cast<const SPHERE*>(s)) {
        return std::fabs((p - sphere->centre()).len() - sphere->radius());
    }
    if (const auto* cone = dynamic_cast<const CONE*>(s)) {
        const QELvector rel = p - cone->base_centre();
        const double z = rel % cone->axis();
        const double rho = (rel - cone->axis() * z).len();
        const double dr = cone->top_radius() - cone->base_radius();
        // Distance to the slanted line from (base radius, 0) to (top radius, height) in the (rho,
        // z) half-plane. With base 3, top 1 and height 2, a point at rho 3, z 2 gives |0 * 2 - 2 *
        // (-2)| / hypot(-2, 2) = 4 / 2.83 = 1.41. Equal radii reduce it to |rho - base radius|.
        return std::fabs((rho - cone->base_radius()) * cone->height() - z * dr) / std::hypot(dr, cone->height());
    }
    // Whatever is neither sphere nor cone is taken for a torus, so callers must leave planes out
    // first. The formula reads rel's coordinates directly and so needs the torus axis along z.
    const auto* torus = dynamic_cast<const TORUS*>(s);
    const QELvector rel = p - torus->centre();
    return std::fabs(std::hypot(std::hypot(rel.x(), rel.y()) - torus->major_radius(), rel.z()) - torus->minor_radius());
}

double local_diagonal(BODY* body) {
    QELposition low, high;
    EXPECT_TRUE(api_get_entity_box(body, low, high).ok());
    return (high - low).len();
}

TEST_F(ScopedHistoryTest, SphereOfRadiusTenMeetsAChordalToleranceOfOneHundredth) {
    BODY* sphere = nullptr;
    ASSERT_TRUE(api_make_sphere(10, sphere).ok());
    facet_options_visualization fo;
    fo.set_surface_tolerance(0.01);
    ASSERT_TRUE(api_facet_entity(sphere, &fo).ok());
    const MeshData mesh = read_mesh(faces_of(sphere).front());
    ASSERT_FALSE(mesh.triangles.empty());
    for (const QELposition& p : mesh.nodes)
        EXPECT_NEAR((p - QELposition()).len(), 10.0, 1e-9);
    for (const auto& t : mesh.triangles) {
        // The corners lie on the sphere, so the centroid cannot lie outside it and 10 - r is the
        // sag itself.
        const double r = (triangle_centroid(mesh, t) - QELposition()).len();
        EXPECT_LE(10.0 - r, 0.01);
    }
}

// Nodes lie on the surface; triangle centroids and side midpoints stay within the chordal
// tolerance, whether it is given outright or relative to the body's size.
TEST_F(ScopedHistoryTest, CurvedFacesStayWithinTheChordalTolerance) {
    struct Case {
        const char* name;
        std::function<outcome(BODY*&)> make;
        // Each row sets one of the two tolerances; zero leaves that option untouched.
        double absolute;
        double relative;
    };
    const Case cases[] = {
        {"cylinder", [](BODY*& b) { return api_make_cylinder(2, 3, b); }, 0.001, 0},
        {"frustum", [](BODY*& b) { return api_make_cone(3, 1, 2, b); }, 0.002, 0},
        {"pointed cone", [](BODY*& b) { return api_make_cone(2, 0, 3, b); }, 0, 1e-4},
        {"sphere, relative default", [](BODY*& b) { return api_make_sphere(5, b); }, 0, 1.0 / 500},
        {"torus", [](BODY*& b) { return api_make_torus(3, 1, b); }, 0.005, 0},
        {"thin torus, relative", [](BODY*& b) { return api_make_torus(20, 0.5, b); }, 0, 1e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* body = nullptr;
        ASSERT_TRUE(c.make(body).ok());
        facet_options_visualization fo;
        if (c.absolute > 0) fo.set_surface_tolerance(c.absolute);
        if (c.relative > 0) fo.set_relative_tolerance(c.relative);
        // The bound as a length. For the sphere of radius 5, a box of side 10 has a diagonal of
        // about 17.32, and 1/500 of that is 0.0346.
        const double tol = c.absolute > 0 ? c.absolute : c.relative * local_diagonal(body);
        ASSERT_TRUE(api_facet_entity(body, &fo).ok());
        for (FACE* face : faces_of(body)) {
            // Triangles of a plane lie in it, so worst would stay near 0 and fail the lower bound
            // below.
            if (dynamic_cast<PLANE*>(face->geometry()) != nullptr) continue;
            const MeshData mesh = read_mesh(face);
            ASSERT_FALSE(mesh.triangles.empty());
            for (const QELposition& p : mesh.nodes)
                EXPECT_LT(surface_distance(face->geometry(), p), 1e-9);
            // A chord of a circle strays furthest at its midpoint, while the centroid samples the
            // triangle's inside, so both feed the maximum.
            double worst = 0.0;
            for (const auto& t : mesh.triangles) {
                worst = std::fmax(worst, surface_distance(face->geometry(), triangle_centroid(mesh, t)));
                for (int i = 0; i < 3; ++i) {
                    const QELposition& a = mesh.nodes[static_cast<std::size_t>(t[static_cast<std::size_t>(i)])];
                    const QELposition& b =
                        mesh.nodes[static_cast<std::size_t>(t[static_cast<std::size_t>((i + 1) % 3)])];
                    worst = std::fmax(worst, surface_distance(face->geometry(), a + (b - a) * 0.5));
                }
            }
            EXPECT_LE(worst, tol);
            // The upper bound alone would also accept a needlessly dense mesh. For the cylinder's
            // 0.001, worst must exceed 0.0001.
            EXPECT_GT(worst, tol / 10) << "much finer than asked";
        }
    }
}

// With a loose chordal tolerance the normal tolerance governs: facets that share a side turn
// by at most that angle, and so do consecutive segments of a circle's chain.
TEST_F(ScopedHistoryTest, NeighbouringFacetsTurnByAtMostTheNormalTolerance) {
    struct Case {
        const char* name;
        std::function<outcome(BODY*&)> make;
    };
    const Case cases[] = {
        {"sphere", [](BODY*& b) { return api_make_sphere(2, b); }},
        {"torus", [](BODY*& b) { return api_make_torus(3, 1, b); }},
        {"cylinder", [](BODY*& b) { return api_make_cylinder(2, 3, b); }},
        {"circular wire",
         [](BODY*& b) { return api_make_circular_wire(QELposition(1, 2, 3), QELvector(0, 1, 1), 2, b); }},
    };
    const double degrees = 10.0;
    // Unit vectors at most 10 degrees apart have a dot product of at least cos 10 = 0.9848; the
    // 1e-12 allows for rounding.
    const double limit = std::cos(degrees * kPi / 180.0) - 1e-12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* body = nullptr;
        ASSERT_TRUE(c.make(body).ok());
        facet_options_visualization fo;
        // Far larger than these bodies, so the chordal bound does not drive the refinement.
        fo.set_surface_tolerance(100.0);
        fo.set_normal_tolerance(degrees);
        ASSERT_TRUE(api_facet_entity(body, &fo).ok());

        for (FACE* face : faces_of(body)) {
            const MeshData mesh = read_mesh(face);
            // Node indices have meaning within one mesh only, so each face starts a new map.
            std::map<std::pair<int, int>, QELunit_vector> by_side;
            for (const auto& t : mesh.triangles) {
                const QELunit_vector n = normalise(triangle_cross(mesh, t));
                for (int i = 0; i < 3; ++i) {
                    const int a = t[static_cast<std::size_t>(i)], b = t[static_cast<std::size_t>((i + 1) % 3)];
                    // Neighbours that turn the same way run their common side in opposite
                    // directions. After triangle (0, 1, 2) has stored 1-2, triangle (2, 1, 3)
                    // reaches side 2-1, looks up 1-2 and finds the first normal, so a pair is
                    // compared when its second triangle arrives.
                    const auto other = by_side.find({b, a});
                    if (other != by_side.end()) {
                        EXPECT_GE(n % other->second, limit);
                    }
                    by_side[{a, b}] = n;
                }
            }
        }
        for (EDGE* edge : edges_of(body)) {
            const std::vector<QELposition> chain = read_chain(edge);
            // A turn needs three points, so a chain of two is passed over.
            for (std::size_t i = 2; i < chain.size(); ++i) {
                const QELunit_vector before = normalise(chain[i - 1] - chain[i - 2]);
                const QELunit_vector after = normalise(chain[i] - chain[i - 1]);
                EXPECT_GE(before % after, limit);
            }
        }
    }
}

// Faceting works in the body's local frame and the relative tolerance follows the body's
// local size: a sphere placed with a scale facets exactly like the unplaced one, and a
// sphere ten times larger gets the same grid.
TEST_F(ScopedHistoryTest, FacetsAreInTheLocalFrameAndScaleWithTheBody) {
    BODY* plain = nullptr;
    BODY* placed = nullptr;
    BODY* larger = nullptr;
    ASSERT_TRUE(api_make_sphere(2, plain).ok());
    ASSERT_TRUE(api_make_sphere(2, placed).ok());
    ASSERT_TRUE(api_make_sphere(20, larger).ok());
    ASSERT_TRUE(api_transform_entity(placed, QELtransf::scaling(7) * QELtransf::rotation(1.0, QELvector(1, 2, 3)) *
                                                 QELtransf::translation(QELvector(5, 6, 7)))
                    .ok());
    for (BODY* b : {plain, placed, larger})
        ASSERT_TRUE(api_facet_entity(b).ok());

    const MeshData a = read_mesh(faces_of(plain).front());
    const MeshData b = read_mesh(faces_of(placed).front());
    const MeshData c = read_mesh(faces_of(larger).front());
    // The loop indexes b by a's size, so the counts must agree first. Positions and normals are
    // then compared exactly, and even a rounding difference brought in by the placement would
    // show.
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        EXPECT_TRUE(same_position(a.nodes[i], b.nodes[i]));
        EXPECT_NEAR((a.normals[i] - b.normals[i]).len(), 0.0, 0.0);
    }
    // Only the counts can match here, as this sphere's radius is ten times larger.
    EXPECT_EQ(a.nodes.size(), c.nodes.size());
    EXPECT_EQ(a.triangles.size(), c.triangles.size());
}

} // namespace
