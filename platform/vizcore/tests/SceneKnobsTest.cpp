/*
 * Checks the knobs by which a test makes a scene fail on demand: refusing nodes by kind, by name
 * or after a number of opens, refusing a construction batch, and failing the query for the current
 * id. The knobs belong to one scene and are set before the call they are meant to affect. A
 * refused context reports it through IsOK and must leave the tree and the current node alone, both
 * when it is made and when it is destroyed. The last test withdraws the view and the adapter.
 */
#include <QELVizCore/TestKnobs.h>
#include <QELVizCore/VizCore.h>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace QELVizCore;

namespace {

// A context of each node kind, with fixed arguments.
std::unique_ptr<ASceneBuilderContext> OpenContext(SceneBuilder* scene, NodeKind kind, const char* name) {
    // There is no default label, so compilers that check enum switches can report a kind without a
    // case.
    switch (kind) {
    case NodeKind::Scene:
        return std::make_unique<SceneContext>(scene, 9, ToUString(name));
    case NodeKind::Container:
        return std::make_unique<ContainerContext>(scene, 9, ToUString(name), CT_ASSEMBLY);
    case NodeKind::Body:
        return std::make_unique<BodyContext>(scene, 9, ToUString(name));
    case NodeKind::Group:
        return std::make_unique<EntityTypeContext>(scene, ET_EDGE, ToUString(name));
    case NodeKind::Entity:
        return std::make_unique<EntityContext>(scene, 9, ToUString(name), false, RGBAColor(1, 2, 3));
    }
    // Reached only for a value outside the cases above. The caller uses the result without a null
    // check, so a new kind needs a case here before it goes into the table.
    return nullptr;
}

} // namespace

TEST(SceneKnobs, RefusedContextsAreNotOkAndChangeNothing) {
    struct Case {
        const char* label;
        std::function<void(SceneBuilder::Knobs&)> arm;
        NodeKind kind;
        const char* name;
        bool opens;
    };
    const Case cases[] = {
        {"scene kind", [](SceneBuilder::Knobs& k) { k.refuseKind = int(NodeKind::Scene); }, NodeKind::Scene, "S",
         false},
        {"container kind", [](SceneBuilder::Knobs& k) { k.refuseKind = int(NodeKind::Container); }, NodeKind::Container,
         "PART", false},
        {"body kind", [](SceneBuilder::Knobs& k) { k.refuseKind = int(NodeKind::Body); }, NodeKind::Body, "BODY",
         false},
        {"group kind", [](SceneBuilder::Knobs& k) { k.refuseKind = int(NodeKind::Group); }, NodeKind::Group, "edges",
         false},
        {"entity kind", [](SceneBuilder::Knobs& k) { k.refuseKind = int(NodeKind::Entity); }, NodeKind::Entity, "e",
         false},
        {"other kind opens", [](SceneBuilder::Knobs& k) { k.refuseKind = int(NodeKind::Entity); }, NodeKind::Body,
         "BODY", true},
        {"name", [](SceneBuilder::Knobs& k) { k.refuseName = "FACET_BODY"; }, NodeKind::Body, "FACET_BODY", false},
        {"other name opens", [](SceneBuilder::Knobs& k) { k.refuseName = "FACET_BODY"; }, NodeKind::Body, "BODY", true},
        {"after the ROOT open", [](SceneBuilder::Knobs& k) { k.refuseAfter = 1; }, NodeKind::Container, "PART", false},
        {"count not yet reached", [](SceneBuilder::Knobs& k) { k.refuseAfter = 2; }, NodeKind::Container, "PART", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneBuilder scene;
        // Set before ROOT opens, so ROOT is subject to the knobs too. With refuseAfter = 1 ROOT
        // uses up the count and PART is refused; with 2 both open.
        c.arm(scene.TestKnobs());
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        // When scenes are refused, ROOT fails as well and the case runs with no current node,
        // which hadCurrent records. In the other cases ROOT must be open.
        ASSERT_TRUE(root.IsOK() || c.kind == NodeKind::Scene);
        RenderId before;
        const bool hadCurrent = scene.GetCurrentRenderId(before);
        const std::string dumpBefore = scene.Dump();
        {
            auto context = OpenContext(&scene, c.kind, c.name);
            EXPECT_EQ(context->IsOK(), c.opens);
            if (!c.opens) {
                EXPECT_EQ(scene.Dump(), dumpBefore);
                RenderId now;
                EXPECT_EQ(scene.GetCurrentRenderId(now), hadCurrent);
                // Holds with nothing open too: a failed query leaves its output alone, so both ids
                // keep their default value.
                EXPECT_EQ(now, before);
            }
        }
        // Destroying a refused context closes nothing that was open.
        RenderId after;
        // For a context that did open, this shows that closing it made ROOT current again.
        EXPECT_EQ(scene.GetCurrentRenderId(after), hadCurrent);
        EXPECT_EQ(after, before);
    }
}

TEST(SceneKnobs, RefuseAfterCountsEveryOpenedNodeButNoConstructionBatch) {
    SceneBuilder scene;
    scene.TestKnobs().refuseAfter = 3;
    ConstructionContext batch(&scene);
    EXPECT_TRUE(batch.IsOK());
    // The same ROOT is opened three times, so the knob counts opens and not distinct nodes. If the
    // batch counted as well, the third pass would already fail.
    for (int pass = 0; pass < 3; ++pass) {
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        EXPECT_TRUE(root.IsOK());
    }
    // The fourth open goes past the limit of 3, although the node already exists.
    SceneContext refused(&scene, Node::RootNodeId, ToUString("ROOT"));
    EXPECT_FALSE(refused.IsOK());
}

TEST(SceneKnobs, RefusedConstructionLeavesNodeContextsAlone) {
    SceneBuilder scene;
    scene.TestKnobs().refuseConstruction = true;
    ConstructionContext batch(&scene);
    EXPECT_FALSE(batch.IsOK());
    // Opened while the refused batch object is still alive, to show that nodes do not depend on
    // it.
    SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
    EXPECT_TRUE(root.IsOK());
}

TEST(SceneKnobs, FailingCurrentRenderIdLeavesTheOutputAlone) {
    SceneBuilder scene;
    SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
    // Set after ROOT has opened, so there is a current node and the failure comes from the knob
    // alone.
    scene.TestKnobs().failCurrentRenderId = true;
    RenderId id(3, {3});
    EXPECT_FALSE(scene.GetCurrentRenderId(id));
    EXPECT_EQ(id, RenderId(3, {3}));
}

TEST(SceneKnobs, ViewAndAdapterCanBeWithdrawn) {
    SceneBuilder scene;
    // A new scene starts out connected to its own adapter and view, with the view ready.
    ASSERT_EQ(scene.GetView3DAdapter(), &scene.OwnAdapter());
    ASSERT_EQ(scene.GetView3DAdapter()->GetView(), &scene.OwnView());
    EXPECT_TRUE(scene.OwnView().IsReady());
    // The adapter hands out the same view object, so the change is visible through it at once.
    scene.OwnView().SetReady(false);
    EXPECT_FALSE(scene.GetView3DAdapter()->GetView()->IsReady());
    scene.SetView3DAdapter(nullptr);
    EXPECT_EQ(scene.GetView3DAdapter(), nullptr);
}
