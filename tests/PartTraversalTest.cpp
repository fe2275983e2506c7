/*
 * Checks the scene tree and the id tables that a renderer produces when it walks a part. Tests
 * give entities fixed tags with SetId, render, and compare the dumped tree, or its nodes, with
 * what is expected: ROOT, then PART, then one body-level node for each entity. The tables
 * bodyRenderIds and partRenderId must agree with the nodes that were opened. Scene knobs make
 * chosen nodes refuse to open, to show how far a refusal reaches.
 */
#include "support/HidingCases.h"
#include "support/SceneFixture.h"
#include <vector>

namespace {

using QELVizCore::EntityId;
using QELVizCore::RenderId;

class PartTraversalTest : public SceneFixture {
protected:
    // A body-level entity is its own owner, so the tag fills both id fields. The type is ET_BODY
    // even for a collection or a lone face.
    static EntityId BodyKey(std::uint64_t tag) { return EntityId(tag, QELVizCore::ET_BODY, tag); }
    /// The path of a body-level node under "ROOT" / "PART".
    RenderId BodyPath(std::uint64_t tag) const { return RenderId(0, {0, renderer.partId, tag}); }
    // Reads the id at the moment of the call, so the expected text must be put together after the
    // render that sets it.
    std::string Part() const { return std::to_string(renderer.partId); }
};

TEST_F(PartTraversalTest, EveryEntityGetsABodyLevelNodeOfItsKind) {
    FACET_BODY* facets = model.FacetBody({ModelBuilder::UnitSquareMesh()});
    SetId(facets, 1);
    BODY* block = model.Block(1, 1, 1);
    SetId(block, 2);
    QELCOLLECTION* collection = model.Collection({block});
    SetId(collection, 3);
    // The face still belongs to the block but is also added to the model as an entity, so it gets
    // a NOBODY node of its own beside the block's.
    FACE* ownedFace = ModelBuilder::Faces(block)[0];
    model.AddToModel(ownedFace);
    SetId(ownedFace, 4);
    // Only the body-level nodes matter here: no group opens.
    scene.TestKnobs().refuseKind = static_cast<int>(QELVizCore::NodeKind::Group);

    ASSERT_TRUE(renderer.Render());
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n"
                            "  PART [container id=" +
                                Part() +
                                " type=0]\n"
                                "    FACET_BODY [body id=1]\n"
                                "    BODY [body id=2]\n"
                                "    NOBODY [body id=3]\n"
                                "    NOBODY [body id=4]\n");
    for (std::uint64_t tag : {1, 2, 3, 4}) {
        SCOPED_TRACE(tag);
        ASSERT_EQ(renderer.bodyRenderIds.count(BodyKey(tag)), 1u);
        EXPECT_EQ(renderer.bodyRenderIds.at(BodyKey(tag)), BodyPath(tag));
    }
    // Paths start with the root's id, 0, so the part's path has two ids and a body's path has
    // three.
    EXPECT_EQ(renderer.partRenderId, RenderId(0, {0, renderer.partId}));
    EXPECT_TRUE(scene.OwnView().GetViewFlag());
}

TEST_F(PartTraversalTest, AttributesHideAnEntityButKeepItsEmptyNode) {
    const std::vector<HidingCase>& cases = HidingCases();
    unsigned tag = 10;
    // Tags run from 10 in the order of the cases, so case i must appear as child i with id 10 + i.
    for (const HidingCase& c : cases)
        SetId(c.Make(model), tag++);
    ASSERT_TRUE(renderer.Render());

    const QELVizCore::SceneNode& part = *TopNode().children.at(0);
    // The count includes hidden entities: hiding empties a node but does not remove it.
    ASSERT_EQ(part.children.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QELVizCore::SceneNode& body = *part.children[i];
        EXPECT_EQ(QELVizCore::ToUtf8(body.name), "BODY");
        EXPECT_EQ(body.id, 10 + i);
        EXPECT_EQ(!body.children.empty(), cases[i].shown);
        // A hidden entity has a node in the scene but no path in the table.
        EXPECT_EQ(renderer.bodyRenderIds.count(BodyKey(10 + i)), cases[i].shown ? 1u : 0u);
    }
}

TEST_F(PartTraversalTest, ABodyNodeThatDoesNotOpenSkipsOnlyThatEntity) {
    SetId(model.FacetBody({ModelBuilder::UnitSquareMesh()}), 1);
    SetId(model.Point(QELposition(1, 2, 3)), 2);
    scene.TestKnobs().refuseName = "FACET_BODY";
    ASSERT_TRUE(renderer.Render());
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n"
                            "  PART [container id=" +
                                Part() +
                                " type=0]\n"
                                "    NOBODY [body id=2]\n"
                                "      FREEVERTICES [group type=10000]\n"
                                "        v [entity id=2 color=0,0,255,255]\n"
                                "          - point id=2 at=(1,2,3) color=0,0,255,255\n");
    // The one entry is the point's. The refused facet body leaves no path behind, and Render still
    // reports success.
    EXPECT_EQ(renderer.bodyRenderIds.size(), 1u);
}

TEST_F(PartTraversalTest, APartThatDoesNotOpenIsNotWalked) {
    SetId(model.Point(QELposition(1, 2, 3)), 2);
    scene.TestKnobs().refuseName = "PART";
    {
        // renderQUORPart is called directly, so the test opens the root that Render would provide.
        // The inner scope closes it before the scene is dumped.
        const QELVizCore::SceneContext root(&scene, 0, QELVizCore::ToUString("ROOT"));
        EXPECT_FALSE(renderer.renderQUORPart());
    }
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n");
    EXPECT_TRUE(renderer.bodyRenderIds.empty());
    EXPECT_EQ(renderer.partRenderId, RenderId());
}

// The first pass, over an empty model, settles the part id. The second pass adds a point with tag
// 5 and must build its paths from that same id.
TEST_F(PartTraversalTest, LaterPassesKeepThePartIdAndRewriteThePaths) {
    ASSERT_TRUE(renderer.Render()) << "an empty model still gets its part";
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n  PART [container id=" + Part() + " type=0]\n");
    const std::uint64_t partId = renderer.partId;
    EXPECT_EQ(partId, renderer.getPartIDImpl());

    SetId(model.Point(QELposition(0, 0, 0)), 5);
    ASSERT_TRUE(renderer.Render());
    EXPECT_EQ(renderer.partId, partId);
    EXPECT_EQ(renderer.partRenderId, RenderId(0, {0, partId}));
    EXPECT_EQ(renderer.bodyRenderIds.at(BodyKey(5)), BodyPath(5));
    EXPECT_TRUE(renderer.renderPMI()) << "no second renderer";
}

TEST_F(PartTraversalTest, APartIdIsOnlyTakenOnAnEmptyScene) {
    // This node stays open until the test ends, so Render starts on a scene that already has
    // content. The part id then keeps the value 0.
    const QELVizCore::BodyContext host(&scene, 77, QELVizCore::ToUString("HOST"));
    ASSERT_TRUE(renderer.Render());
    EXPECT_EQ(renderer.partId, 0u);
}

} // namespace
