/*
 * Checks how renderEdge turns an edge into one polyline item, and what it does when that cannot be
 * done. An edge with a stored point chain is drawn from that chain; one without is faceted for the
 * call, and the temporary points are gone afterwards. The tests open a TestNode, render into it,
 * then read the item back from the scene tree. Faults are armed both in the kernel and in the
 * scene's item factory, and kernel block counts show whether the drawing gave its memory back.
 */
#include "support/SceneFixture.h"
#include <cmath>
#include <functional>
#include <string>

namespace {

using Fault = QELVizCore::AGeometryItemFactory::Fault;
using QELVizCore::PolylineItem;
using QELVizCore::RGBAColor;

class EdgePolylinesTest : public SceneFixture {
protected:
    // Meant for tests that open a single node; where a second node is opened, the root's last
    // child is read instead.
    const PolylineItem& Drawn() const { return ItemOf<PolylineItem>(TopNode()); }

    // Points() is flat, x, y, z per point, so point 2 sits at indices 6, 7 and 8. The index is not
    // checked here: assert PointCount() first.
    static void ExpectPoint(const PolylineItem& line, std::size_t i, const QELposition& p) {
        EXPECT_NEAR(line.Points()[3 * i], p.x(), 1e-5) << "point " << i;
        EXPECT_NEAR(line.Points()[3 * i + 1], p.y(), 1e-5) << "point " << i;
        EXPECT_NEAR(line.Points()[3 * i + 2], p.z(), 1e-5) << "point " << i;
    }

    const RGBAColor colour{1, 2, 3, 255};
};

TEST_F(EdgePolylinesTest, StoredChainIsDrawnInOrderAndMovedByTheOwnerTransform) {
    BODY* body = model.Wire({QELposition(0, 0, 0), QELposition(4, 0, 0)});
    ASSERT_TRUE(api_facet_entity(body).ok());
    ModelBuilder::Translate(body, QELvector(0, 0, 7));
    EDGE* edge = ModelBuilder::Edges(body)[0];
    // A chain of three points, so its order shows.
    auto* first = new AF_POINT(QELposition(0, 0, 0));
    auto* middle = new AF_POINT(QELposition(1, 2, 0));
    auto* last = new AF_POINT(QELposition(4, 0, 0));
    middle->link_after(first);
    last->link_after(middle);
    edge->set_af_points(first, last);
    // Taken after the chain is built, so the difference covers the drawing alone. The total must
    // rise by one while the live count returns to its old value: one array allocated, one freed.
    const quor_file_memory_stats edgeFile = quor_get_file_memory_stats("EdgePolylines.cpp");
    {
        TestNode node(scene);
        ASSERT_TRUE(renderer.renderEdge(edge, colour));
    }
    const quor_file_memory_stats edgeFileAfter = quor_get_file_memory_stats("EdgePolylines.cpp");
    EXPECT_EQ(edgeFileAfter.total_blocks - edgeFile.total_blocks, 1)
        << "the polyline's array is counted on the edge file's index";
    EXPECT_EQ(edgeFileAfter.live_blocks, edgeFile.live_blocks) << "and given back";
    const PolylineItem& line = ItemOf<PolylineItem>(*scene.Root().children.back());
    EXPECT_EQ(line.Id(), renderer.tagEntity(edge));
    EXPECT_EQ(line.GetColor(), colour);
    ASSERT_EQ(line.PointCount(), 3u);
    // The stored points are in the body's own frame; the translation by 7 in z has to be added
    // while drawing, so (1, 2, 0) comes out as (1, 2, 7).
    ExpectPoint(line, 0, QELposition(0, 0, 7));
    ExpectPoint(line, 1, QELposition(1, 2, 7));
    ExpectPoint(line, 2, QELposition(4, 0, 7));

    // The third point is still linked behind the middle one, so a count of 2 shows that the walk
    // stops at the edge's stored last point and not where the links end.
    edge->set_af_points(first, middle); // the stored last point ends the polyline
    {
        TestNode node(scene);
        ASSERT_TRUE(renderer.renderEdge(edge, colour));
    }
    EXPECT_EQ(ItemOf<PolylineItem>(*scene.Root().children.back()).PointCount(), 2u);
    api_delete_entity_facets(body);
}

TEST_F(EdgePolylinesTest, AChainWhoseFirstPointIsItsLastIsOnePoint) {
    EDGE* edge = model.FreeEdge(QELposition(0, 0, 0), QELposition(1, 0, 0));
    // With y = 0.25 the point lies off the line between the edge's ends, so finding it in the item
    // proves that the stored chain was used and the edge was not faceted anew.
    auto* only = new AF_POINT(QELposition(0.5, 0.25, 0));
    edge->set_af_points(only, only);
    {
        TestNode node(scene);
        ASSERT_TRUE(renderer.renderEdge(edge, colour));
    }
    ASSERT_EQ(Drawn().PointCount(), 1u);
    ExpectPoint(Drawn(), 0, QELposition(0.5, 0.25, 0));
    edge->set_af_points(nullptr, nullptr);
}

TEST_F(EdgePolylinesTest, AnEdgeWithoutPointsIsFacetedForTheCallInTheModelFrame) {
    BODY* block = model.Block(2, 2, 2);
    ModelBuilder::Translate(block, QELvector(10, 0, 0));
    EDGE* edge = ModelBuilder::Edges(block)[0];
    // Vertex coordinates are in the body's frame, so the owner transform brings them to the model
    // frame. A vertex at x = 1 is expected at 11; moving the temporary points twice would give 21.
    const QELposition from = edge->start()->geometry()->coords() * get_owner_transf(edge);
    const QELposition to = edge->end()->geometry()->coords() * get_owner_transf(edge);
    AF_POINT* first = nullptr;
    AF_POINT* last = nullptr;
    // Precondition: were points already stored, the drawing would use them and the fallback would
    // go untested.
    ASSERT_EQ(AF_POINT::find(edge, 0, first, last), 0);

    const KernelAccounting accounting;
    {
        TestNode node(scene);
        ASSERT_TRUE(renderer.renderEdge(edge, colour));
    }
    EXPECT_EQ(accounting.LiveBlocksSinceStart(), 0) << "the temporary points were deleted";
    EXPECT_EQ(AF_POINT::find(edge, 0, first, last), 0) << "nothing was stored on the edge";
    const PolylineItem& line = Drawn();
    ASSERT_GE(line.PointCount(), 2u);
    ExpectPoint(line, 0, from);
    ExpectPoint(line, line.PointCount() - 1, to);
}

// Three silent ways to get false: faceting fails, the edge is null, or the factory returns null.
// None of them counts as an exception, so nothing is written, unlike in the next test.
TEST_F(EdgePolylinesTest, FailingFallbackDrawsNothingAndSaysNothing) {
    EDGE* edge = model.FreeEdge(QELposition(0, 0, 0), QELposition(1, 0, 0));
    quor_fault_arm("api_facet_edge", 1, QUOR_FACET_FAILED);
    TestNode node(scene);
    EXPECT_FALSE(renderer.renderEdge(edge, colour));
    EXPECT_FALSE(renderer.renderEdge(nullptr, colour));
    // Points to draw, but the factory makes no item.
    scene.GetGeometryItemFactory()->SetFault(QELVizCore::GeometryKind::Polyline,
                                             QELVizCore::AGeometryItemFactory::Fault::ReturnNull);
    EXPECT_FALSE(renderer.renderEdge(edge, colour));
    EXPECT_TRUE(TopNode().items.empty());
    EXPECT_EQ(debug.Text(), "");
}

TEST_F(EdgePolylinesTest, AnExceptionWhileDrawingIsOneLineAndTheTemporaryPointsGo) {
    struct Case {
        const char* name;
        std::function<void(QELVizCore::SceneBuilder&)> arm;
        std::string line;
    };
    // The fault is captured by value because the returned function is called after this lambda's
    // own call has ended.
    const auto polylineFault = [](Fault fault) {
        return [fault](QELVizCore::SceneBuilder& s) {
            s.GetGeometryItemFactory()->SetFault(QELVizCore::GeometryKind::Polyline, fault);
        };
    };
    const Case cases[] = {
        {"the item raises", polylineFault(Fault::ThrowStd),
         "AQuorRenderer::renderEdge failed : CreatePolyline failed\n"},
        {"the item raises a non-standard exception", polylineFault(Fault::ThrowOther),
         "AQuorRenderer::renderEdge failed : Unhandled exception on renderEdge\n"},
        {"the temporary chain's release raises",
         [](QELVizCore::SceneBuilder&) { quor_fault_arm_throw("api_delete_all_AF_POINTs", 1, QUOR_INJECTED_FAULT); },
         std::string("AQuorRenderer::renderEdge failed : ") + find_err_mess(QUOR_INJECTED_FAULT) + "\n"},
    };
    EDGE* edge = model.FreeEdge(QELposition(0, 0, 0), QELposition(1, 0, 0)); // no stored points
    TestNode node(scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        debug.Reset();
        // Factory faults outlast a case. Without this, the non-standard exception of the second
        // case would still be armed in the third, which arms a kernel fault only.
        scene.GetGeometryItemFactory()->ClearFaults();
        c.arm(scene);
        // Restarted for each case, after arming. The count must be zero even in the case where the
        // release of the temporary points is itself what raises.
        const KernelAccounting accounting;
        EXPECT_FALSE(renderer.renderEdge(edge, colour));
        EXPECT_EQ(debug.Text(), c.line);
        EXPECT_EQ(accounting.LiveBlocksSinceStart(), 0) << "the temporary points were deleted";
        quor_faults_reset();
    }
}

} // namespace
