#include "EntityRecords.h"
#include "FacetFixtures.h"

#include <algorithm>
#include <cmath>

namespace {

/// Area of a planar polygon about its unit normal.
double polygon_area(const std::vector<QELposition>& ring, const QELvector& normal) {
    QELvector twice;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        twice = twice + (ring[i] - QELposition()) * (ring[(i + 1) % ring.size()] - QELposition());
    }
    return 0.5 * (twice % normal);
}

/// The outward normal of a planar face.
QELunit_vector outward(const FACE* face) {
    const QELunit_vector& n = static_cast<const PLANE*>(face->geometry())->normal();
    return face->reversed() ? QELunit_vector(-n.x(), -n.y(), -n.z()) : n;
}

/// The face's boundary as the chain points of its loop, in loop order.
std::vector<QELposition> boundary_of(FACE* face) {
    std::vector<QELposition> ring;
    for (COEDGE* coedge : face->loops().front()->coedges()) {
        std::vector<QELposition> chain = read_chain(coedge->edge());
        if (coedge->reversed()) std::reverse(chain.begin(), chain.end());
        ring.insert(ring.end(), chain.begin(), chain.end() - 1);
    }
    return ring;
}

// A planar face's triangles tile it exactly: n boundary nodes, n - 2 triangles of nonzero area
// turning about the outward normal, areas summing to the face's area; every node carries the
// outward normal.
TEST_F(ScopedHistoryTest, PlanarFacesAreTriangulatedExactly) {
    struct Case {
        const char* name;
        std::function<ENTITY*()> make;
        double area; ///< total area of the planar faces; 0: the polygon of the chain points
    };
    const Case cases[] = {
        {"block",
         [] {
             BODY* b = nullptr;
             api_make_cuboid(2, 3, 4, b);
             return b;
         },
         2 * (6 + 8 + 12)},
        {"sheet",
         [] {
             BODY* b = nullptr;
             api_make_planar_sheet(4, 2, b);
             return b;
         },
         8},
        {"L-shaped free face",
         [] {
             FACE* f = nullptr;
             api_make_free_planar_face({QELposition(0, 0, 0), QELposition(4, 0, 0), QELposition(4, 1, 0),
                                        QELposition(1, 1, 0), QELposition(1, 3, 0), QELposition(0, 3, 0)},
                                       f);
             return f;
         },
         6},
        {"comb, tilted",
         [] {
             // Teeth 1 wide and 3 tall on a base 1 tall, in the plane x + y + z = 0.
             std::vector<QELposition> corners;
             const QELvector u(1, -1, 0), v(1, 1, -2);
             auto at = [&](double a, double b) { return QELposition() + normalise(u) * a + normalise(v) * b; };
             corners.push_back(at(0, 0));
             corners.push_back(at(9, 0));
             for (int tooth = 4; tooth >= 0; --tooth) {
                 corners.push_back(at(2 * tooth + 1, 4));
                 corners.push_back(at(2 * tooth, 4));
                 if (tooth > 0) {
                     corners.push_back(at(2 * tooth, 1));
                     corners.push_back(at(2 * tooth - 1, 1));
                 }
             }
             FACE* f = nullptr;
             api_make_free_planar_face(corners, f);
             return f;
         },
         9 + 5 * 3},
        {"star of 2000 corners, every other one reflex",
         [] {
             std::vector<QELposition> corners;
             for (int i = 0; i < 2000; ++i) {
                 const double angle = 2.0 * 3.14159265358979323846 * i / 2000, radius = i % 2 ? 6.0 : 10.0;
                 corners.emplace_back(radius * std::cos(angle), radius * std::sin(angle), 0.0);
             }
             FACE* f = nullptr;
             api_make_free_planar_face(corners, f);
             return f;
         },
         0},
        {"cylinder caps",
         [] {
             BODY* b = nullptr;
             api_make_cylinder(2, 3, b);
             return b;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ENTITY* model = c.make();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(api_facet_entity(model).ok());
        double total = 0.0, expected = c.area;
        for (FACE* face : faces_of(model)) {
            if (dynamic_cast<PLANE*>(face->geometry()) == nullptr) continue;
            const MeshData mesh = read_mesh(face);
            const QELunit_vector n = outward(face);
            const std::vector<QELposition> ring = boundary_of(face);
            ASSERT_EQ(mesh.nodes.size(), ring.size());
            EXPECT_EQ(mesh.triangles.size(), ring.size() - 2);
            EXPECT_EQ(mesh.other_polygons, 0);
            for (const QELunit_vector& normal : mesh.normals)
                EXPECT_EQ((normal - n).len(), 0.0);
            for (const auto& t : mesh.triangles) {
                const double twice = triangle_cross(mesh, t) % n;
                EXPECT_GT(twice, 1e-9);
                total += 0.5 * twice;
            }
            if (c.area == 0) expected += polygon_area(ring, n);
        }
        EXPECT_NEAR(total, expected, 1e-12 * expected);
    }
}

// A face with an inner loop is refused, and the failed call leaves the facets of the call
// before in place, the chains of the edges it had already worked out included.
TEST_F(ScopedHistoryTest, PlanarFaceWithAHoleIsRefusedAndKeepsItsFacets) {
    BODY* sheet = nullptr;
    ASSERT_TRUE(api_make_planar_sheet(4, 4, sheet).ok());
    ASSERT_TRUE(api_facet_entity(sheet).ok());
    FACE* face = faces_of(sheet).front();
    SEQUENTIAL_MESH* mesh = GetSequentialMesh(face);
    std::vector<AF_POINT*> heads;
    for (EDGE* edge : edges_of(sheet))
        heads.push_back(edge->af_first());

    // A loop borrowed from a free face stands for an inner boundary.
    FACE* inner = nullptr;
    ASSERT_TRUE(
        api_make_free_planar_face({QELposition(-1, -1, 0), QELposition(-1, 1, 0), QELposition(1, 1, 0)}, inner).ok());
    loops_rw(*face).push_back(inner->loops().front());
    const outcome result = api_facet_entity(sheet);
    loops_rw(*face).pop_back();
    EXPECT_EQ(result.error_number(), QUOR_FACET_FAILED);
    EXPECT_EQ(GetSequentialMesh(face), mesh);
    std::vector<AF_POINT*> after;
    for (EDGE* edge : edges_of(sheet))
        after.push_back(edge->af_first());
    EXPECT_EQ(after, heads);
    EXPECT_TRUE(read_chain(inner->loops().front()->coedges().front()->edge()).empty());
}

} // namespace
