/*
 * Builds scene trees through the scoped contexts and reads them back. A context opens its node
 * when constructed and closes it when its scope ends, so the braces and the order of declarations
 * in a test decide the tree's shape. Closed nodes stay in the tree; only the current path shrinks.
 * The tests check that path while contexts are open, then compare the whole tree as dumped text or
 * look up single nodes with Find.
 */
#include <QELVizCore/VizCore.h>

#include <gtest/gtest.h>

using namespace QELVizCore;

namespace {

// Takes ids from the root downwards: {0, 94012, 1} names node 1 below node 94012 below root 0.
RenderId Path(std::vector<std::uint64_t> ids) { return RenderId(0, std::move(ids)); }

// Starts from an id that no test expects, so a call that reports success without writing its
// result shows up as a mismatch.
RenderId Current(SceneBuilder& scene) {
    RenderId id(99, {99});
    EXPECT_TRUE(scene.GetCurrentRenderId(id));
    return id;
}

} // namespace

TEST(SceneTree, NestedContextsOpenAndCloseNodesAlongTheirPath) {
    SceneBuilder scene;
    // With no node open the call must fail and also leave its argument alone; the value 7 would
    // reveal a write.
    RenderId untouched(7, {7});
    EXPECT_FALSE(scene.GetCurrentRenderId(untouched));
    EXPECT_EQ(untouched, RenderId(7, {7}));
    {
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        ASSERT_TRUE(root.IsOK());
        EXPECT_EQ(Current(scene), Path({0}));
        {
            ContainerContext part(&scene, 94012, ToUString("PART"), CT_PART);
            ASSERT_TRUE(part.IsOK());
            EXPECT_EQ(Current(scene), Path({0, 94012}));
            {
                BodyContext body(&scene, 1, ToUString("BODY"));
                EntityTypeContext faces(&scene, ET_FACE, ToUString("faces"));
                EntityContext face(&scene, 2, ToUString("f"), true, RGBAColor(255, 0, 0));
                ASSERT_TRUE(body.IsOK() && faces.IsOK() && face.IsOK());
                // A group adds a step to the path like the other nodes do. Its id is the entity
                // type's number, here 10002 for ET_FACE, so face 2 sits five ids deep.
                EXPECT_EQ(Current(scene), Path({0, 94012, 1, 10002, 2}));
            }
            // The inner scope closed face, group and body, so PART is current again and the next
            // body becomes a sibling of BODY, not a child.
            EXPECT_EQ(Current(scene), Path({0, 94012}));
            BodyContext second(&scene, 3, ToUString("WCS"));
            EXPECT_EQ(Current(scene), Path({0, 94012, 3}));
        }
        EXPECT_EQ(Current(scene), Path({0}));
    }
    EXPECT_FALSE(scene.GetCurrentRenderId(untouched));
    // The dump indents by two spaces per level and lists children in the order they were added.
    // The face colour was given without an alpha and shows 255 for it.
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n"
                            "  PART [container id=94012 type=0]\n"
                            "    BODY [body id=1]\n"
                            "      faces [group type=10002]\n"
                            "        f [entity id=2 color=255,0,0,255]\n"
                            "    WCS [body id=3]\n");
    const SceneNode* face = scene.Find(Path({0, 94012, 1, 10002, 2}));
    // Stops the test here on a null result, because the next lines dereference it.
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->flag);
    EXPECT_EQ(face->kind, NodeKind::Entity);
}

// Both passes run the same three contexts. The scenes ROOT and HOST are found again on the second
// pass, while the body is added anew, hence two BODY lines. Id and name must both match: id 0
// under another name and the name ROOT under id 1 each make a new top node.
TEST(SceneTree, SceneContextReusesAChildOfTheSameIdAndNameOnly) {
    SceneBuilder scene;
    for (int pass = 0; pass < 2; ++pass) {
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        SceneContext inner(&scene, 5, ToUString("HOST"));
        BodyContext body(&scene, 1, ToUString("BODY"));
    }
    { SceneContext otherName(&scene, Node::RootNodeId, ToUString("QUORPart")); }
    { SceneContext otherId(&scene, 1, ToUString("ROOT")); }
    // A body of the same id and name is not a scene: it is never reused.
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n"
                            "  HOST [scene id=5]\n"
                            "    BODY [body id=1]\n"
                            "    BODY [body id=1]\n"
                            "QUORPart [scene id=0]\n"
                            "ROOT [scene id=1]\n");
}

// Each temporary is also destroyed within its statement, so closing a context that never opened
// must work without a builder too.
TEST(SceneTree, ContextsOfANullBuilderAreNotOk) {
    EXPECT_FALSE(ConstructionContext(nullptr).IsOK());
    EXPECT_FALSE(SceneContext(nullptr, 0, ToUString("ROOT")).IsOK());
    EXPECT_FALSE(ContainerContext(nullptr, 1, ToUString("PART"), CT_PART).IsOK());
    EXPECT_FALSE(BodyContext(nullptr, 1, ToUString("BODY")).IsOK());
    EXPECT_FALSE(EntityTypeContext(nullptr, ET_EDGE, ToUString("edges")).IsOK());
    EXPECT_FALSE(EntityContext(nullptr, 1, ToUString("e"), true, RGBAColor()).IsOK());
}

TEST(SceneTree, ConstructionContextOpensNoNode) {
    SceneBuilder scene;
    {
        // Declared before the scene, so it is destroyed after it; the second block below nests the
        // two the other way round.
        ConstructionContext batch(&scene);
        ASSERT_TRUE(batch.IsOK());
        RenderId id;
        EXPECT_FALSE(scene.GetCurrentRenderId(id));
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        EXPECT_EQ(Current(scene), Path({0}));
    }
    // Closing the batch after the scene leaves nothing open and the scene in place.
    RenderId id;
    EXPECT_FALSE(scene.GetCurrentRenderId(id));
    {
        // ROOT is found again here, which is why the dump at the end holds a single line.
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        ConstructionContext batch(&scene);
        EXPECT_EQ(Current(scene), Path({0}));
    }
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n");
}

TEST(SceneTree, HasContentIgnoresSceneNodesAlone) {
    SceneBuilder scene;
    EXPECT_FALSE(scene.HasContent());
    // These two contexts stay open until the test ends, so HOST is the current node again once the
    // body's scope has closed.
    SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
    SceneContext host(&scene, 5, ToUString("HOST"));
    EXPECT_FALSE(scene.HasContent());
    {
        BodyContext body(&scene, 1, ToUString("BODY"));
        // The body node counts as content although nothing has been drawn into it.
        EXPECT_TRUE(scene.HasContent());
    }
    // Takes the body out from under HOST, leaving scene nodes alone in the tree once more.
    ASSERT_TRUE(scene.ClearNode(Path({0, 5})));
    EXPECT_FALSE(scene.HasContent());
    const float xyz[3] = {0, 0, 0};
    // The point goes into the current node, a scene node, so geometry counts as content even with
    // no body around it.
    ASSERT_TRUE(scene.AddGeometryItem(scene.GetGeometryItemFactory()->CreatePoint(1, xyz)));
    EXPECT_TRUE(scene.HasContent());
}

TEST(SceneTree, FindFollowsThePathAndRejectsUnknownOrEmptyPaths) {
    SceneBuilder scene;
    {
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        BodyContext body(&scene, 4, ToUString("BODY"));
    }
    ASSERT_NE(scene.Find(Path({0, 4})), nullptr);
    EXPECT_EQ(scene.Find(Path({0, 4}))->name, ToUString("BODY"));
    EXPECT_EQ(scene.Find(Path({})), nullptr);
    // A path has to start at a top node: body 4 exists, but only below 0. The next check goes one
    // step past the last node and must not settle for the body.
    EXPECT_EQ(scene.Find(Path({4})), nullptr);
    EXPECT_EQ(scene.Find(Path({0, 4, 1})), nullptr);
}

// A part with many bodies, and a second body node of one id after them: paths name the first
// child of each id, also as bodies go and come between lookups.
TEST(SceneTree, FindInANodeWithManyChildrenFollowsTheTreeAsItChanges) {
    SceneBuilder scene;
    // Opens the chain from the root and closes it again on return, so each call adds one body
    // below the same PART. The face id is derived from the body's: body 70 gets face 1070.
    const auto addBody = [&scene](std::uint64_t id, const char* name) {
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        SceneContext part(&scene, 100, ToUString("PART")); // found again, unlike a container
        BodyContext body(&scene, id, ToUString(name));
        EntityTypeContext faces(&scene, ET_FACE, ToUString("faces"));
        EntityContext face(&scene, 1000 + id, ToUString("f"), true, RGBAColor());
    };
    const auto nameAt = [&scene](std::vector<std::uint64_t> path) {
        const SceneNode* node = scene.Find(Path(std::move(path)));
        return node != nullptr ? ToUtf8(node->name) : std::string("none");
    };
    for (std::uint64_t id = 0; id < 100; ++id)
        addBody(id, "BODY");
    // Id 50 now occurs twice below PART, first as BODY and then as SECOND.
    addBody(50, "SECOND");
    EXPECT_EQ(nameAt({0, 100, 70}), "BODY");
    EXPECT_EQ(nameAt({0, 100, 70, 10002, 1070}), "f");
    EXPECT_EQ(nameAt({0, 100, 50}), "BODY");
    // Bodies 0 to 99 exist so far; 100 is the id of PART itself, not of a child.
    EXPECT_EQ(nameAt({0, 100, 100}), "none");
    EntityId entity;
    ASSERT_TRUE(scene.ResolveEntityId(Path({0, 100, 70, 10002, 1070}), entity));
    // The three parts come from the end of the path: the face 1070, its group's type and the body
    // 70 above the group.
    EXPECT_EQ(entity, EntityId(1070, ET_FACE, 70));

    // Removes the first of the two nodes with id 50, so the same path must now lead to the second.
    ASSERT_TRUE(scene.RemoveNode(Path({0, 100, 50})));
    EXPECT_EQ(nameAt({0, 100, 50}), "SECOND");
    addBody(100, "BODY");
    EXPECT_EQ(nameAt({0, 100, 100, 10002, 1100}), "f");
    ASSERT_TRUE(scene.ClearNode(Path({0, 100})));
    EXPECT_EQ(nameAt({0, 100, 70}), "none");
    // Id 70 was found earlier and then cleared; the lookup must give the new node, not the one
    // that is gone.
    addBody(70, "AGAIN");
    EXPECT_EQ(nameAt({0, 100, 70}), "AGAIN");
}
