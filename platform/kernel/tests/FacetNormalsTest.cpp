#include "EntityRecords.h"
#include "FacetFixtures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Node normals are unit, point out of the solid, and every triangle turns about the side they
// point to; no triangle is degenerate, at apexes and poles included.
void expect_outward_mesh(const MeshData& mesh, const std::function<QELposition(const QELposition&)>& inner) {
    ASSERT_FALSE(mesh.triangles.empty());
    for (std::size_t i = 0; i < mesh.nodes.size(); ++i) {
        EXPECT_NEAR(mesh.normals[i].len(), 1.0, 1e-12);
        EXPECT_GT(mesh.normals[i] % (mesh.nodes[i] - inner(mesh.nodes[i])), 0.0) << "node " << i;
    }
    for (const auto& t : mesh.triangles) {
        const QELvector cross = triangle_cross(mesh, t);
        EXPECT_GT(cross.len(), 1e-12);
        for (int i : t)
            EXPECT_GT(cross % mesh.normals[static_cast<std::size_t>(i)], 0.0);
    }
}

TEST_F(ScopedHistoryTest, NormalsAreUnitAndPointOutOfEverySolid) {
    for (const SolidCase& c : solid_cases()) {
        SCOPED_TRACE(c.name);
        BODY* body = nullptr;
        ASSERT_TRUE(c.make(body).ok());
        ASSERT_TRUE(api_facet_entity(body).ok());
        for (FACE* face : faces_of(body)) {
            SCOPED_TRACE(face->geometry()->type_name());
            expect_outward_mesh(read_mesh(face), c.inner_reference);
        }
    }
}

// A reversed face looks the other way: a spherical face bounding a cavity points to its
// centre, and a plane made with normal -z but reversed points up.
TEST_F(ScopedHistoryTest, ReversedFacesFlipNormalsAndWinding) {
    auto* cavity =
        new FACE(new SPHERE(QELposition(1, 2, 3), 4), true, QELinterval(0, 2 * kPi), QELinterval(-kPi / 2, kPi / 2));
    ASSERT_TRUE(api_facet_entity(cavity).ok());
    // Seen from the cavity's centre every point of the mesh lies outside, so the reference
    // point is taken beyond the surface.
    expect_outward_mesh(read_mesh(cavity), [](const QELposition& p) { return p + (p - QELposition(1, 2, 3)); });

    FACE* up = nullptr;
    ASSERT_TRUE(api_make_free_planar_face({QELposition(0, 0, 0), QELposition(2, 0, 0), QELposition(2, 1, 0),
                                           QELposition(1, 3, 0), QELposition(0, 1, 0)},
                                          up)
                    .ok());
    auto* down = new FACE(new PLANE(QELposition(), QELunit_vector(0, 0, -1), QELunit_vector(1, 0, 0)), true,
                          QELinterval(0, 2), QELinterval(0, 3));
    loops_rw(*down).push_back(up->loops().front()); // borrowed: counter-clockwise about +z
    const outcome result = api_facet_entity(down);
    loops_rw(*down).pop_back();
    ASSERT_TRUE(result.ok());
    const MeshData mesh = read_mesh(down);
    for (const QELunit_vector& n : mesh.normals)
        EXPECT_EQ((n - QELunit_vector(0, 0, 1)).len(), 0.0);
    expect_outward_mesh(mesh, [](const QELposition& p) { return p - QELvector(0, 0, 1); });
}

} // namespace
