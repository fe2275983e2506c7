// Every coordinate and normal that the emitters give for a placed body is the kernel's own
// transform arithmetic (position * transf, unit_vector * transf, position *= transf) narrowed
// to float, bit for bit, and the extent is the kernel's boxes of those positions exactly.
#include "support/BoxAssertions.h"
#include "support/SceneFixture.h"
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using QELVizCore::MeshItem;
using QELVizCore::PointItem;
using QELVizCore::PolylineItem;

// One row of the table that all four tests run through.
struct Placement {
    const char* name;
    QELtransf transform;
};

const Placement placements[] = {
    {"unplaced", QELtransf()},
    // Placements that move nothing, or nearly nothing: the face path reads large meshes of the
    // first without the operators, which must not change a bit, and of the others with them.
    {"turned by nothing", QELtransf::rotation(0.0, QELvector(1, 2, 3))},
    {"moved by negative zeros", QELtransf::translation(QELvector(-0.0, -0.0, -0.0))},
    {"turned a little", QELtransf::rotation(1e-300, QELvector(0, 0, 1))},
    {"rotated", QELtransf::rotation(0.7, QELvector(1, 2, 3))},
    {"scaled", QELtransf::scaling(3.7)},
    {"mirrored", QELtransf::reflection(QELvector(1, -2, 0.5))},
    {"translated", QELtransf::translation(QELvector(-4.1, 5.3, 1e3 / 3))},
    // Moves no point, but keeps a negative zero negative where the identity makes it positive.
    {"translated by negative zeros", QELtransf::translation(QELvector(-0.0, -0.0, -0.0))},
    {"rotated, scaled, mirrored and translated",
     QELtransf::rotation(2.3, QELvector(-0.2, 1, 0.9)) * QELtransf::scaling(0.37) *
         QELtransf::reflection(QELvector(0, 1, 1)) * QELtransf::translation(QELvector(1e4 / 7, -0.3, 2.9))},
};

/// The bit patterns of `values`, so that comparing them tells apart what == would not (-0, NaN).
std::vector<std::uint32_t> Bits(const float* values, std::size_t count) {
    std::vector<std::uint32_t> bits(count);
    // An empty vector's data() may be null, and memcpy requires valid pointers even for a count of
    // 0.
    if (count > 0) std::memcpy(bits.data(), values, count * sizeof(float));
    return bits;
}
std::vector<std::uint32_t> Bits(const std::vector<float>& values) { return Bits(values.data(), values.size()); }

// Serves positions and normals alike, as both have x(), y() and z(). Narrowing to float happens
// here, after the transform has been applied to the full values.
template <class Xyz> void AppendXyz(const Xyz& value, std::vector<float>& out) {
    out.push_back(static_cast<float>(value.x()));
    out.push_back(static_cast<float>(value.y()));
    out.push_back(static_cast<float>(value.z()));
}

/// The positions and normals of `face`'s mesh as the kernel's operators place them.
struct PlacedMesh {
    std::vector<float> positions, normals;
};
PlacedMesh PlacedByTheOperators(FACE* face) {
    const SEQUENTIAL_MESH& mesh = *GetSequentialMesh(face);
    const QELtransf placement = get_owner_transf(face);
    PlacedMesh placed;
    MESH_NODE node;
    mesh.first_node(node);
    for (int i = 0; i < mesh.node_count(); ++i, mesh.next_node(node)) {
        AppendXyz(mesh.node_position(node) * placement, placed.positions);
        AppendXyz(mesh.node_normal(node) * placement, placed.normals);
    }
    return placed;
}

class PlacedGeometryTest : public SceneFixture {
protected:
    // Runs before the base fixture is destroyed, so the bodies still exist when the facets made in
    // Placed are deleted.
    ~PlacedGeometryTest() override {
        for (BODY* body : faceted)
            api_delete_entity_facets(body);
    }

    /// `body` placed by `transform`, faceted when asked.
    BODY* Placed(BODY* body, const QELtransf& transform, bool facet) {
        // The transform is set before faceting, so the facets are made for the body as it is
        // placed.
        EXPECT_TRUE(api_transform_entity(body, transform).ok());
        if (facet) {
            EXPECT_TRUE(api_facet_entity(body).ok());
            faceted.push_back(body);
        }
        return body;
    }

    /// The only item that `draw` adds to a fresh test node.
    template <class Item, class Draw> const Item& Drawn(Draw&& draw) {
        {
            // The node must be closed before its item is read, hence the inner scope.
            TestNode node(scene);
            EXPECT_TRUE(draw());
        }
        // Nodes from earlier draws stay in the scene, so the newest is the last child of the root.
        // The returned reference points into the scene and does not own the item.
        return ItemOf<Item>(*scene.Root().children.back());
    }

    std::vector<BODY*> faceted;
    const QELVizCore::RGBAColor colour{1, 2, 3, 255};
};

TEST_F(PlacedGeometryTest, FaceMeshPositionsAndNormalsAreTheKernelsPlacedValues) {
    for (const Placement& c : placements) {
        SCOPED_TRACE(c.name);
        int largeMeshes = 0;
        for (BODY* body : {model.Cylinder(1.5, 4), model.Block(2, 3, 5), model.Sphere(2)}) {
            Placed(body, c.transform, true);
            for (FACE* face : ModelBuilder::Faces(body)) {
                if (GetSequentialMesh(face)->node_count() >= 100) ++largeMeshes;
                const PlacedMesh expected = PlacedByTheOperators(face);
                const MeshItem& item = Drawn<MeshItem>([&] { return renderer.renderFace(face, colour); });
                EXPECT_EQ(Bits(item.Positions()), Bits(expected.positions));
                EXPECT_EQ(Bits(item.Normals()), Bits(expected.normals));
            }
        }
        EXPECT_GT(largeMeshes, 0); // the sphere's, read without the operators where nothing moves
    }
}

// A free face is unplaced: its large meshes are read without the operators, and must still give
// the zeros the operators give (a negative zero coordinate becomes a positive one, a normal's
// zero keeps its sign only where all three components have it).
TEST_F(PlacedGeometryTest, UnplacedMeshesKeepTheOperatorsZeros) {
    for (const double z : {-0.0, 0.0}) {
        SCOPED_TRACE(z == 0.0 && std::signbit(z) ? "in the plane z = -0" : "in the plane z = +0");
        std::vector<QELposition> corners;
        const int count = 48;
        for (int i = 0; i < count; ++i) {
            const double angle = 2 * 3.14159265358979 * i / count;
            // The corners on the axes have a negative zero for their other coordinate.
            const bool onX = i % 24 == 0, onY = i % 24 == 12;
            const double x = onX ? (i == 0 ? 1.0 : -1.0) : onY ? -0.0 : std::cos(angle);
            const double y = onY ? (i == 12 ? 1.0 : -1.0) : onX ? -0.0 : std::sin(angle);
            corners.emplace_back(x, y, z);
        }
        FACE* face = nullptr;
        ASSERT_TRUE(api_make_free_planar_face(corners, face).ok());
        const MeshItem& item = Drawn<MeshItem>([&] { return renderer.renderFace(face, colour); });
        ASSERT_GE(GetSequentialMesh(face)->node_count(), count);
        const PlacedMesh expected = PlacedByTheOperators(face);
        EXPECT_EQ(Bits(item.Positions()), Bits(expected.positions));
        EXPECT_EQ(Bits(item.Normals()), Bits(expected.normals));
        api_del_entity(face);
    }
}

// Covers both sources of an edge's points: a chain kept on the edge after the body is faceted, and
// one made on request when there are no facets.
TEST_F(PlacedGeometryTest, EdgePointsAreTheKernelsPlacedValuesForStoredAndMadeChains) {
    for (const Placement& c : placements) {
        SCOPED_TRACE(c.name);
        for (const bool stored : {true, false}) {
            SCOPED_TRACE(stored ? "chain stored on the edge" : "chain made for the call");
            BODY* body = Placed(model.Cylinder(1.5, 4), c.transform, stored);
            for (EDGE* edge : ModelBuilder::Edges(body)) {
                AF_POINT* first = nullptr;
                AF_POINT* last = nullptr;
                int count = 0;
                // A stored chain sets both `first` and `last`. A made chain sets `first` and
                // leaves `last` null; its tolerances must yield the same points as the renderer's
                // own chain, or the bits below would differ.
                if (stored)
                    ASSERT_NE(AF_POINT::find(edge, 0, first, last), 0);
                else
                    ASSERT_TRUE(api_facet_edge(edge, 10.0 * QELresabs, 0.0, 0.0, count, first, nullptr).ok());
                const QELtransf placement = get_owner_transf(edge);
                std::vector<float> points;
                // A stored chain ends at `last`, whatever follows it; a made chain, with `last`
                // null, ends when next gives null.
                for (const AF_POINT* p = first; p != nullptr; p = p == last ? nullptr : p->next(0))
                    AppendXyz(p->get_position() * placement, points);
                // The test owns a chain it had made and frees it once the positions are copied. A
                // stored chain belongs to the edge and goes with the body's facets in the
                // destructor.
                if (!stored) api_delete_all_AF_POINTs(first, nullptr);

                const PolylineItem& line = Drawn<PolylineItem>([&] { return renderer.renderEdge(edge, colour); });
                EXPECT_EQ(Bits(line.Points()), Bits(points));
            }
        }
    }
}

TEST_F(PlacedGeometryTest, VertexPointsAreTheKernelsPlacedValues) {
    for (const Placement& c : placements) {
        SCOPED_TRACE(c.name);
        // Vertices are read from the model's geometry, so the block needs no facets.
        BODY* block = Placed(model.Block(2, 3, 5), c.transform, false);
        ENTITY_LIST vertices;
        api_get_vertices(block, vertices, 0, nullptr);
        for (ENTITY* entity : ModelBuilder::Entities(vertices)) {
            auto* vertex = static_cast<VERTEX*>(entity);
            // Works on a copy, because *= changes its left side and the vertex's own point must
            // stay as it is for the renderer.
            QELposition placed = vertex->geometry()->coords();
            placed *= get_owner_transf(vertex);
            std::vector<float> expected;
            AppendXyz(placed, expected);
            const PointItem& point = Drawn<PointItem>([&] { return renderer.renderVertex(vertex, colour); });
            EXPECT_EQ(Bits(point.Position(), 3), Bits(expected));
        }
    }
}

TEST_F(PlacedGeometryTest, FacetBodyPositionsAndExtentAreTheKernelsPlacedValues) {
    facet_face_data skewed = ModelBuilder::UnitSquareMesh(QELvector(0.1, -2.7, 1.0 / 3));
    skewed.coordinates[2] = -0.0;
    facet_face_data negativeZeros = ModelBuilder::UnitSquareMesh();
    negativeZeros.coordinates[0] = negativeZeros.coordinates[1] = negativeZeros.coordinates[2] = -0.0;
    for (const Placement& c : placements) {
        SCOPED_TRACE(c.name);
        ModelBuilder scoped;
        FACET_BODY* body = scoped.FacetBody({ModelBuilder::UnitSquareMesh(QELvector(5, 7, -1)), skewed, negativeZeros});
        body->set_transform(c.transform); // exactly: composing would make a negative zero positive
        BODY* cylinder = scoped.Cylinder(1.5, 4);
        ASSERT_TRUE(api_transform_entity(cylinder, c.transform).ok());

        {
            TestNode node(scene);
            ASSERT_TRUE(renderer.renderFacetBody(*body));
        }
        const QELVizCore::SceneNode& faces = *scene.Root().children.back()->children.at(0);

        const QELtransf placement = get_owner_transf(body);
        QELbox expectedBox;
        for (int i = 0; i < body->num_faces(); ++i) {
            SCOPED_TRACE("face mesh " + std::to_string(i));
            const Qel_raw_mesh& mesh = body->get_face_mesh(i);
            std::vector<float> expected;
            for (int v = 0; v < mesh.vertex_count(); ++v) {
                const double* xyz = mesh.vertex_coordinates() + 3 * v;
                QELposition placed(xyz[0], xyz[1], xyz[2]);
                placed *= placement;
                AppendXyz(placed, expected);
                expectedBox |= QELbox(placed);
            }
            EXPECT_EQ(Bits(ItemOf<MeshItem>(faces, i).Positions()), Bits(expected));
        }

        QELposition low, high;
        ASSERT_TRUE(api_get_entity_box(cylinder, low, high).ok());
        expectedBox |= QELbox(low, high);
        PartProbe probe(&scoped.Part(), nullptr, nullptr);
        ASSERT_TRUE(probe.computeTessParams());
        EXPECT_TRUE(SameBox(probe.GetGeometryBox(), expectedBox, 0.0));
    }
}

} // namespace
