/*
 * Checks how renderFace turns a face's kernel mesh into one mesh item, and how renderBodyFaces
 * carries on when single faces fail. Expected arrays are worked out from the mesh attached to the
 * face, read through the kernel's node cursor or built by hand. A face in a body must have been
 * faceted beforehand, while a free face is faceted on demand and keeps the result. A face with
 * nothing to draw is skipped silently; an exception is written as one line.
 */
#include "support/KernelDoubles.h"
#include "support/SceneFixture.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Fault = QELVizCore::AGeometryItemFactory::Fault;
using QELVizCore::MeshItem;
using QELVizCore::RGBAColor;

class FaceMeshesTest : public SceneFixture {
protected:
    /// A faceted block, its facets removed at the end.
    BODY* FacetedBlock() {
        // Three different side lengths, so that mixed-up axes would show in the coordinates.
        BODY* block = model.Block(2, 4, 6);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(api_facet_entity(block).ok());
        faceted.push_back(block);
        return block;
    }
    // A derived destructor runs before the fixture's base members are destroyed, so the bodies
    // still exist when their facets are removed.
    ~FaceMeshesTest() override {
        for (BODY* body : faceted)
            api_delete_entity_facets(body);
    }

    const MeshItem& DrawnMesh() const { return ItemOf<MeshItem>(TopNode()); }

    std::vector<BODY*> faceted;
    // Four different values, so that swapped channels would be noticed.
    const RGBAColor colour{10, 20, 30, 40};
};

TEST_F(FaceMeshesTest, ArraysHoldEveryNodeAndTriangleOfTheKernelMesh) {
    FACE* face = ModelBuilder::Faces(FacetedBlock())[0];
    const SEQUENTIAL_MESH* mesh = GetSequentialMesh(face);
    // Has to stop the test here, as the mesh is dereferenced below.
    ASSERT_NE(mesh, nullptr);
    {
        TestNode node(scene);
        ASSERT_TRUE(renderer.renderFace(face, colour));
    }
    const MeshItem& item = DrawnMesh();
    EXPECT_EQ(item.Id(), renderer.tagEntity(face));
    EXPECT_EQ(item.GetColor(), colour);
    EXPECT_EQ(item.Positions().size(), 3u * mesh->node_count());
    EXPECT_EQ(item.Normals().size(), 3u * mesh->node_count());
    EXPECT_EQ(item.Indices().size(), 3u * mesh->polygon_count());
    // Indices count from zero and name nodes, not array positions: with 4 nodes they run from 0 to
    // 3, and node 3 starts at position 9.
    EXPECT_GE(*std::min_element(item.Indices().begin(), item.Indices().end()), 0);
    EXPECT_LT(*std::max_element(item.Indices().begin(), item.Indices().end()), mesh->node_count());
    EXPECT_EQ(debug.Text(), "");
}

// Positions take the whole transform, normals only its turning part: a shift by 10 in x must leave
// the normals as they are.
TEST_F(FaceMeshesTest, OwnerTransformMovesPositionsAndTurnsNormals) {
    struct Case {
        const char* name;
        QELtransf placement;
        std::function<QELposition(const QELposition&)> movePosition;
        std::function<QELvector(const QELvector&)> turnNormal;
    };
    // acos(0) is a quarter turn in radians. It takes (x, y) to (-y, x), so (1, 2) becomes (-2, 1).
    const double quarter = std::acos(0.0);
    const Case cases[] = {
        {"translation", QELtransf::translation(QELvector(10, 0, 0)),
         [](const QELposition& p) { return QELposition(p.x() + 10, p.y(), p.z()); },
         [](const QELvector& n) { return n; }},
        {"quarter turn about z", QELtransf::rotation(quarter, QELvector(0, 0, 1)),
         [](const QELposition& p) { return QELposition(-p.y(), p.x(), p.z()); },
         [](const QELvector& n) { return QELvector(-n.y(), n.x(), n.z()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* block = FacetedBlock();
        // The block is moved after faceting, and the mesh nodes stay in the body's frame. That is
        // why the expected values below are computed from the nodes and the case's own functions,
        // without asking the kernel for the transform.
        ASSERT_TRUE(api_transform_entity(block, c.placement).ok());
        for (FACE* face : ModelBuilder::Faces(block)) {
            const SEQUENTIAL_MESH& mesh = *GetSequentialMesh(face);
            std::vector<float> positions, normals;
            {
                TestNode node(scene);
                ASSERT_TRUE(renderer.renderFace(face, colour));
                const MeshItem& item = ItemOf<MeshItem>(*scene.Root().children.back());
                // Copied out, because the comparison runs after the node's scope has ended.
                positions = item.Positions();
                normals = item.Normals();
            }
            MESH_NODE cursor;
            mesh.first_node(cursor);
            // Cursor and index advance together: node i of the mesh must fill places 3i to 3i + 2,
            // so the item has to keep the cursor's order.
            for (int i = 0; i < mesh.node_count(); ++i, mesh.next_node(cursor)) {
                const QELposition p = c.movePosition(mesh.node_position(cursor));
                const QELvector n = c.turnNormal(mesh.node_normal(cursor));
                EXPECT_NEAR(positions[3 * i], p.x(), 1e-5);
                EXPECT_NEAR(positions[3 * i + 1], p.y(), 1e-5);
                EXPECT_NEAR(positions[3 * i + 2], p.z(), 1e-5);
                EXPECT_NEAR(normals[3 * i], n.x(), 1e-6);
                EXPECT_NEAR(normals[3 * i + 1], n.y(), 1e-6);
                EXPECT_NEAR(normals[3 * i + 2], n.z(), 1e-6);
            }
        }
    }
}

// Leaving out a polygon must not renumber anything. The four-sided one is dropped, yet node 3,
// which nothing else uses, stays in the arrays: 6 nodes make 18 floats, and the last triangle
// still reads 2, 4, 5.
TEST_F(FaceMeshesTest, PolygonsOtherThanTrianglesAreLeftOut) {
    FACE* face = model.FreeFace({QELposition(0, 0, 0), QELposition(2, 0, 0), QELposition(2, 2, 0)});
    auto* mesh = new INDEXED_MESH();
    for (int i = 0; i < 6; ++i)
        mesh->add_node(QELposition(i, i % 2, 0), QELunit_vector(0, 0, 1));
    mesh->add_polygon({0, 1, 2});
    mesh->add_polygon({1, 2, 3, 4});
    mesh->add_polygon({2, 4, 5});
    attach_sequential_mesh(face, mesh);
    {
        TestNode node(scene);
        ASSERT_TRUE(renderer.renderFace(face, colour));
    }
    EXPECT_EQ(DrawnMesh().Indices(), (std::vector<int>{0, 1, 2, 2, 4, 5}));
    EXPECT_EQ(DrawnMesh().Positions().size(), 18u);
}

TEST_F(FaceMeshesTest, AFreeFaceIsFacetedOnDemandAndKeepsItsFacets) {
    FACE* face =
        model.FreeFace({QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(1, 1, 0), QELposition(0, 1, 0)});
    // Precondition: without it the test could pass on facets that were there before.
    ASSERT_EQ(GetSequentialMesh(face), nullptr);
    {
        TestNode node(scene);
        EXPECT_TRUE(renderer.renderFace(face, colour));
    }
    // The facets stay on the face, unlike the temporary points of an edge, so a later drawing
    // finds a mesh to read.
    EXPECT_NE(GetSequentialMesh(face), nullptr);
    EXPECT_EQ(scene.Dump(), "T [body id=1]\n"
                            "  - mesh id=" +
                                std::to_string(renderer.tagEntity(face)) +
                                " vertices=4 triangles=2 normals=yes color=10,20,30,40\n");
}

TEST_F(FaceMeshesTest, NothingToReadDrawsNothingAndSaysNothing) {
    FACE* unreadable = model.FreeFace({QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(1, 1, 0)});
    // Given proper nodes and a triangle, so that the failing cursor is the one reason for drawing
    // nothing.
    auto* mesh = new UnreadableMesh();
    for (int i = 0; i < 3; ++i)
        mesh->add_node(QELposition(i, i == 2, 0), QELunit_vector(0, 0, 1));
    mesh->add_polygon({0, 1, 2});
    attach_sequential_mesh(unreadable, mesh);

    struct Case {
        const char* name;
        FACE* face;
    };
    const Case cases[] = {
        {"null face", nullptr},
        {"a face of a body is never faceted here", ModelBuilder::Faces(model.Block(1, 1, 1))[0]},
        {"a mesh whose cursor fails", unreadable},
    };
    TestNode node(scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(renderer.renderFace(c.face, colour));
    }
    // A readable face whose item the factory does not make.
    scene.GetGeometryItemFactory()->SetFault(QELVizCore::GeometryKind::Mesh, Fault::ReturnNull);
    EXPECT_FALSE(renderer.renderFace(model.FreeFace({QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(0, 1, 0)}),
                                     colour));
    // False alone would not show whether the body's face was faceted and then dropped; the absent
    // mesh does.
    EXPECT_EQ(GetSequentialMesh(cases[1].face), nullptr);
    EXPECT_TRUE(TopNode().items.empty());
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(FaceMeshesTest, AnExceptionWhileMakingTheItemIsOneLinePerFaceAndTheNextFaceIsTried) {
    struct Case {
        Fault fault;
        const char* line;
    };
    const Case cases[] = {
        {Fault::ThrowStd, "AQuorRenderer::renderFace failed : CreateMesh failed\n"},
        {Fault::ThrowOther, "AQuorRenderer::renderFace failed : Unhandled error from face face\n"},
    };
    // Faceted once for both cases, so the faces have meshes to read and the factory is reached for
    // each of them.
    BODY* block = FacetedBlock();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        debug.Reset();
        scene.GetGeometryItemFactory()->SetFault(QELVizCore::GeometryKind::Mesh, c.fault);
        {
            TestNode node(scene);
            // True although no face produced an item: renderFace catches the exception itself, so
            // the loop over the faces neither stops nor reports a failure to its caller.
            EXPECT_TRUE(renderer.renderBodyFaces(block));
        }
        // A block has six faces, and each failure has to be written separately.
        std::string sixLines;
        for (int i = 0; i < 6; ++i)
            sixLines += c.line;
        EXPECT_EQ(debug.Text(), sixLines);
        EXPECT_EQ(scene.Root().children.back()->children.size(), 6u) << "every face still got its node";
    }
}

} // namespace
