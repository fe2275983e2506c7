/*
 * Checks how renderFacetBody draws a body that consists of ready-made face meshes: a group node
 * with one mesh item per face, moved by the owner transform and coloured as the body is. Unlike
 * renderFace, it lets kernel errors through to the caller, so some tests expect an exception and
 * then look at what was drawn before it. The last test covers copyCoordinatesToFloats, which
 * narrows coordinate triples to float.
 */
#include "support/KernelDoubles.h"
#include "support/SceneFixture.h"
#include <QuorViz/FacetCoordinates.h>

namespace {

using QELVizCore::MeshItem;

class FacetBodiesTest : public SceneFixture {
protected:
    // The squares lie at x = 0, 2 and 4; three faces let a test break the middle one and see what
    // happens on either side.
    FACET_BODY* ThreeSquares() {
        return model.FacetBody({ModelBuilder::UnitSquareMesh(), ModelBuilder::UnitSquareMesh(QELvector(2, 0, 0)),
                                ModelBuilder::UnitSquareMesh(QELvector(4, 0, 0))});
    }
    // The group of faces is the first child of the test's node, and at() throws if no group was
    // opened.
    const QELVizCore::SceneNode& Faces() const { return *TopNode().children.at(0); }
};

TEST_F(FacetBodiesTest, EachFaceMeshIsOneItemNumberedFromOneWithoutNormals) {
    FACET_BODY* body = ThreeSquares();
    {
        TestNode node(scene);
        EXPECT_TRUE(renderer.renderFacetBody(*body));
    }
    EXPECT_EQ(scene.Dump(), "T [body id=1]\n"
                            "  faces [group type=10002]\n"
                            "    - mesh id=1 vertices=4 triangles=2 normals=no color=192,192,192,255\n"
                            "    - mesh id=2 vertices=4 triangles=2 normals=no color=192,192,192,255\n"
                            "    - mesh id=3 vertices=4 triangles=2 normals=no color=192,192,192,255\n");
    const MeshItem& first = ItemOf<MeshItem>(Faces());
    EXPECT_EQ(first.Positions().size(), 12u);
    EXPECT_EQ(first.Indices(), (std::vector<int>{0, 1, 2, 0, 2, 3})) << "the mesh's own indices";
}

TEST_F(FacetBodiesTest, PositionsAreMovedByTheOwnerTransformAndColorIsTheBodys) {
    facet_face_data mesh = ModelBuilder::UnitSquareMesh();
    // Values that float holds exactly, also after adding 100, so the arrays can be compared
    // without a tolerance: 1.5 becomes 101.5.
    mesh.coordinates[0] = 1.5;
    mesh.coordinates[1] = 2.25;
    mesh.coordinates[2] = -3.0;
    // One vertex used three times: the smallest mesh, a triangle without area, which still has to
    // become an item.
    const facet_face_data onePoint{{7, 8, 9}, {0, 0, 0}};
    FACET_BODY* body = model.FacetBody({mesh, onePoint});
    ModelBuilder::Translate(body, QELvector(100, 0, 0));
    SetColor(body, 0, 0, 1);
    SetTransparency(body, 0.5);
    {
        TestNode node(scene);
        EXPECT_TRUE(renderer.renderFacetBody(*body));
    }
    const MeshItem& item = ItemOf<MeshItem>(Faces());
    EXPECT_EQ(item.GetColor(), QELVizCore::RGBAColor(0, 0, 255, 127));
    EXPECT_EQ(std::vector<float>(item.Positions().begin(), item.Positions().begin() + 6),
              (std::vector<float>{101.5f, 2.25f, -3.0f, 101.0f, 0.0f, 0.0f}));
    EXPECT_EQ(ItemOf<MeshItem>(Faces(), 1).Positions(), (std::vector<float>{107.0f, 8.0f, 9.0f})) << "one vertex";
}

TEST_F(FacetBodiesTest, ABodyWithoutFacesOpensAnEmptyGroup) {
    FACET_BODY* body = model.FacetBody({});
    {
        TestNode node(scene);
        // False means that nothing was drawn, yet the group is already open by then and stays in
        // the scene.
        EXPECT_FALSE(renderer.renderFacetBody(*body));
    }
    EXPECT_EQ(scene.Dump(), "T [body id=1]\n  faces [group type=10002]\n");
}

TEST_F(FacetBodiesTest, AKernelErrorEndsTheFacesIsReportedAndRaisedAgain) {
    FACET_BODY* body = ThreeSquares();
    // Index 1 is the second face. The first is drawn before the error and the third is not tried,
    // which leaves one item.
    BreakFaceMesh(body, 1);
    {
        TestNode node(scene);
        EXPECT_THROW(renderer.renderFacetBody(*body), quor_exception);
    }
    EXPECT_EQ(Faces().items.size(), 1u);
    EXPECT_EQ(debug.Text(),
              std::string("AQuorRenderer::renderEdge failed : ") + find_err_mess(QUOR_INJECTED_FAULT) + "\n");
}

TEST_F(FacetBodiesTest, APendingInterruptIsRaisedOnceEveryFaceIsDrawn) {
    FACET_BODY* body = ThreeSquares();
    // Read before the interrupt is requested, to show at the end that the error mark is back at
    // its old value although an exception passed through.
    const int mark = get_error_mark();
    quor_request_interrupt();
    {
        TestNode node(scene);
        // Written out instead of EXPECT_THROW because the error number has to be checked too, not
        // just the type.
        try {
            renderer.renderFacetBody(*body);
            ADD_FAILURE() << "no kernel error was raised";
        } catch (const quor_exception& e) {
            EXPECT_EQ(e.error_number(), QUOR_INTERRUPTED);
        }
    }
    EXPECT_EQ(Faces().items.size(), 3u);
    EXPECT_EQ(debug.Text(), "") << "only kernel errors of the faces are written";
    EXPECT_FALSE(quor_interrupted()) << "the request was taken";
    EXPECT_EQ(get_error_mark(), mark);
}

TEST_F(FacetBodiesTest, CoordinatesNarrowToFloatInOrder) {
    // The old content must be replaced, not added to. The count is in points, so 2 reads six
    // numbers, 1 shrinks the result to three, and 0 empties it.
    std::vector<float> out{9.0f};
    const double coordinates[] = {1.5, 2.25, -3.0, 0.1, 1e10, -0.0};
    QuorViz::copyCoordinatesToFloats(2, coordinates, out);
    EXPECT_EQ(out, (std::vector<float>{1.5f, 2.25f, -3.0f, 0.1f, 1e10f, -0.0f}));
    QuorViz::copyCoordinatesToFloats(1, coordinates, out);
    EXPECT_EQ(out, (std::vector<float>{1.5f, 2.25f, -3.0f}));
    QuorViz::copyCoordinatesToFloats(0, coordinates, out);
    EXPECT_TRUE(out.empty());
}

} // namespace
