/*
 * Checks how body vertices and free points become point items: their position, colour, id and
 * report count, and what happens when an item or node is refused. Tests draw through the fixture's
 * renderer, usually inside an open TestNode, then compare the scene dump, the debug text and the
 * report counter. Faults and refusals are set before drawing, since they act on what is created
 * afterwards.
 */
#include "support/SceneFixture.h"
#include <functional>
#include <string>

namespace {

using Fault = QELVizCore::AGeometryItemFactory::Fault;
using QELVizCore::PointItem;
using QELVizCore::RGBAColor;

class VerticesAndPointsTest : public SceneFixture {
protected:
    // Finds a vertex by the coordinates stored in its geometry, which a translation of the body
    // does not change: the corner of a moved block is still asked for at its unmoved place.
    // Returns null when no vertex lies within 1e-9.
    static VERTEX* VertexAt(BODY* body, const QELposition& local) {
        ENTITY_LIST vertices;
        api_get_vertices(body, vertices);
        vertices.init();
        while (ENTITY* e = vertices.next()) {
            auto* vertex = static_cast<VERTEX*>(e);
            if ((vertex->geometry()->coords() - local).len() < 1e-9) return vertex;
        }
        return nullptr;
    }

    // Four different channel values, so swapped channels would show in the dump.
    const RGBAColor colour{7, 8, 9, 10};
};

TEST_F(VerticesAndPointsTest, AVertexIsOnePointInTheModelFrame) {
    BODY* block = model.Block(2, 4, 6);
    ModelBuilder::Translate(block, QELvector(10, 0, 0));
    VERTEX* vertex = VertexAt(block, QELposition(1, 2, 3));
    ASSERT_NE(vertex, nullptr);
    {
        TestNode node(scene);
        ASSERT_TRUE(renderer.renderVertex(vertex, colour));
    }
    // The stored corner (1,2,3) plus the translation (10,0,0) must appear as (11,2,3). The item
    // sits directly under the open node, with no vertex node of its own.
    EXPECT_EQ(scene.Dump(), "T [body id=1]\n  - point id=" + std::to_string(renderer.tagEntity(vertex)) +
                                " at=(11,2,3) color=7,8,9,10\n");
}

TEST_F(VerticesAndPointsTest, ThePointCounterCountsPointItemsOnlyWhileReportingIsOn) {
    BODY* block = model.Block(1, 1, 1);
    ASSERT_TRUE(api_facet_entity(block).ok());
    for (bool reporting : {true, false}) {
        SCOPED_TRACE(reporting ? "reporting" : "not reporting");
        renderer.SetReportMode(reporting);
        // Starting at 5 instead of 0 makes a counter that was reset distinguishable from one that
        // was left alone.
        renderer.GetReport().pointCount = 5;
        TestNode node(scene);
        renderer.renderBodyFaces(block);
        renderer.renderBodyEdges(block);
        EXPECT_EQ(renderer.GetReport().pointCount, 5u) << "faces and edges are not counted";
        renderer.renderBodyVertices(block);
        // A block has 8 vertices, so 5 + 8 = 13 with reporting on, and still 5 with it off.
        EXPECT_EQ(renderer.GetReport().pointCount, reporting ? 13u : 5u);
    }
    api_delete_entity_facets(block);
}

TEST_F(VerticesAndPointsTest, AFreePointTakesItsOwnRgbOrTheDefaultVertexColorAlwaysOpaque) {
    // The alpha of 100 here and the transparency of 0.5 below must both be ignored: each point is
    // expected with alpha 255.
    scene.GetRenderingOptions()->SetDefaultVertexColor(RGBAColor(0, 0, 200, 100));
    APOINT* red = model.Point(QELposition(1, 2, 3));
    SetColor(red, 1, 0, 0);
    SetTransparency(red, 0.5);
    SetId(red, 5);
    APOINT* plain = model.Point(QELposition(4, 5, 6));
    SetId(plain, 6);
    {
        TestNode node(scene);
        EXPECT_TRUE(renderer.renderPoint(red));
        EXPECT_TRUE(renderer.renderPoint(plain));
    }
    // Unlike renderVertex, renderPoint opens a "v" entity node of its own, which carries the same
    // id and colour as the item inside it.
    EXPECT_EQ(scene.Dump(), "T [body id=1]\n"
                            "  v [entity id=5 color=255,0,0,255]\n"
                            "    - point id=5 at=(1,2,3) color=255,0,0,255\n"
                            "  v [entity id=6 color=0,0,200,255]\n"
                            "    - point id=6 at=(4,5,6) color=0,0,200,255\n");
}

TEST_F(VerticesAndPointsTest, NoItemIsOneLineAndNoCount) {
    BODY* block = model.Block(1, 1, 1);
    APOINT* point = model.Point(QELposition(0, 0, 0));
    renderer.SetReportMode(true);
    // Makes the factory return null for point items, while nodes can still be opened.
    scene.GetGeometryItemFactory()->SetFault(QELVizCore::GeometryKind::Point, Fault::ReturnNull);
    {
        TestNode node(scene);
        renderer.renderBodyVertices(block);
        EXPECT_FALSE(renderer.renderPoint(point));
    }
    std::string expected;
    // One line for each of the block's 8 vertices: a failed vertex does not stop the ones after
    // it.
    for (int i = 0; i < 8; ++i)
        expected += "AQuorRenderer::renderVertex failed\n";
    expected += "AQuorRenderer::renderPoint failed\n";
    EXPECT_EQ(debug.Text(), expected);
    EXPECT_EQ(renderer.GetReport().pointCount, 0u);
}

TEST_F(VerticesAndPointsTest, NothingIsDrawnOrCountedWithoutTheVertexNode) {
    BODY* block = model.Block(1, 1, 1);
    VERTEX* vertex = VertexAt(block, QELposition(0.5, 0.5, 0.5));
    APOINT* point = model.Point(QELposition(1, 2, 3));
    struct Case {
        const char* name;
        bool inNode; // drawn inside an open body node whose "v" children are refused
        std::function<bool()> draw;
        bool result;
    };
    // The lambdas capture by reference, so drawing happens in the loop below, after the refusal is
    // set. The second case expects true although nothing is drawn: refused vertex nodes do not
    // make renderBodyVertices fail.
    const Case cases[] = {
        {"a free point's own node refused", true, [&] { return renderer.renderPoint(point); }, false},
        {"a body's vertex nodes refused: no vertex is drawn", true, [&] { return renderer.renderBodyVertices(block); },
         true},
        {"a vertex drawn with no node open: the scene refuses the item", false,
         [&] { return renderer.renderVertex(vertex, colour); }, false},
    };
    renderer.SetReportMode(true);
    scene.TestKnobs().refuseName = "v";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node has to stay open during the draw, hence the call inside each branch instead of
        // once after them.
        if (c.inNode) {
            TestNode node(scene);
            EXPECT_EQ(c.draw(), c.result);
        } else {
            EXPECT_EQ(c.draw(), c.result);
        }
        EXPECT_EQ(scene.Dump().find("point"), std::string::npos) << scene.Dump();
        // The counter is not reset between cases, so a count from any earlier one would show here
        // too.
        EXPECT_EQ(renderer.GetReport().pointCount, 0u);
    }
    // A refused node is silent, in contrast to a null item, which writes a failure line.
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(VerticesAndPointsTest, AVertexWithoutAPointIsAFailureLine) {
    // Made directly and not through the model builder, so the test has to delete it itself at the
    // end.
    VERTEX* bare = new VERTEX(nullptr);
    {
        TestNode node(scene);
        EXPECT_FALSE(renderer.renderVertex(bare, colour));
        EXPECT_FALSE(renderer.renderVertex(nullptr, colour));
        EXPECT_FALSE(renderer.renderPoint(nullptr));
        EXPECT_TRUE(TopNode().items.empty());
    }
    // Three calls fail but only the vertex without a point writes a line.
    EXPECT_EQ(debug.Text(), "AQuorRenderer::renderVertex failed\n") << "the null entities say nothing";
    api_del_entity(bare);
}

} // namespace
