/*
 * Builds small scene trees and checks that SceneBuilder can clear, remove and reopen nodes by path
 * while refusing edits that would destroy an open node. Context objects open a node when
 * constructed and close it when their C++ scope ends, so the nesting of blocks shapes the tree,
 * and items go to whichever node is current. Outcomes are read back from Dump(), the returned
 * flags and the path of the current node.
 */
#include <QELVizCore/VizCore.h>

#include <gtest/gtest.h>

using namespace QELVizCore;

namespace {

// Lists node ids from the top-level scene down, with 0 as the leading value: Path({0, 50, 1})
// names body 1 in container 50 of scene 0.
RenderId Path(std::vector<std::uint64_t> ids) { return RenderId(0, std::move(ids)); }

void AddPoint(SceneBuilder& scene, std::uint64_t id) {
    const float xyz[3] = {1, 2, 3};
    // The point goes into the node open at the time of the call. A failed assertion returns from
    // this helper only, and the calling test goes on.
    ASSERT_TRUE(scene.AddGeometryItem(scene.GetGeometryItemFactory()->CreatePoint(id, xyz)));
}

// ROOT > PART > two bodies with a group each, and a second top-level scene.
void BuildScene(SceneBuilder& scene) {
    {
        // These contexts close in reverse order at the end of the block, so ROOT is no longer open
        // when OTHER is made, and OTHER becomes a second top-level scene.
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        ContainerContext part(&scene, 50, ToUString("PART"), CT_PART);
        AddPoint(scene, 50);
        for (std::uint64_t body : {1, 2}) {
            BodyContext node(&scene, body, ToUString("BODY"));
            // A group's id in a path is its type number: ET_VERTEX prints as 10000, so the entity
            // made for body 2 has the path {0, 50, 2, 10000, 12}.
            EntityTypeContext group(&scene, ET_VERTEX, ToUString("vertices"));
            EntityContext vertex(&scene, 10 + body, ToUString("v"), true, RGBAColor());
            AddPoint(scene, 10 + body);
        }
    }
    SceneContext other(&scene, 7, ToUString("OTHER"));
}

const char* const kFullScene = "ROOT [scene id=0]\n"
                               "  PART [container id=50 type=0]\n"
                               "    - point id=50 at=(1,2,3) color=0,0,0,255\n"
                               "    BODY [body id=1]\n"
                               "      vertices [group type=10000]\n"
                               "        v [entity id=11 color=0,0,0,255]\n"
                               "          - point id=11 at=(1,2,3) color=0,0,0,255\n"
                               "    BODY [body id=2]\n"
                               "      vertices [group type=10000]\n"
                               "        v [entity id=12 color=0,0,0,255]\n"
                               "          - point id=12 at=(1,2,3) color=0,0,0,255\n"
                               "OTHER [scene id=7]\n";

} // namespace

TEST(SceneEdit, ClearAndRemoveNodes) {
    enum class Op { Clear, Remove };
    struct Case {
        const char* label;
        Op op;
        RenderId node;
        bool result;
        std::string dump;
    };
    // Clearing empties a node but keeps its own line in the dump, while removing takes the node
    // along with its contents. An empty or unknown path gives false and must leave the whole dump
    // as it was.
    const Case cases[] = {
        {"clear empty id", Op::Clear, RenderId(), false, kFullScene},
        {"remove empty id", Op::Remove, RenderId(), false, kFullScene},
        {"clear unknown path", Op::Clear, Path({0, 50, 3}), false, kFullScene},
        {"remove unknown path", Op::Remove, Path({9}), false, kFullScene},
        {"clear part", Op::Clear, Path({0, 50}), true,
         "ROOT [scene id=0]\n"
         "  PART [container id=50 type=0]\n"
         "OTHER [scene id=7]\n"},
        {"remove first body", Op::Remove, Path({0, 50, 1}), true,
         "ROOT [scene id=0]\n"
         "  PART [container id=50 type=0]\n"
         "    - point id=50 at=(1,2,3) color=0,0,0,255\n"
         "    BODY [body id=2]\n"
         "      vertices [group type=10000]\n"
         "        v [entity id=12 color=0,0,0,255]\n"
         "          - point id=12 at=(1,2,3) color=0,0,0,255\n"
         "OTHER [scene id=7]\n"},
        {"clear entity", Op::Clear, Path({0, 50, 2, 10000, 12}), true,
         "ROOT [scene id=0]\n"
         "  PART [container id=50 type=0]\n"
         "    - point id=50 at=(1,2,3) color=0,0,0,255\n"
         "    BODY [body id=1]\n"
         "      vertices [group type=10000]\n"
         "        v [entity id=11 color=0,0,0,255]\n"
         "          - point id=11 at=(1,2,3) color=0,0,0,255\n"
         "    BODY [body id=2]\n"
         "      vertices [group type=10000]\n"
         "        v [entity id=12 color=0,0,0,255]\n"
         "OTHER [scene id=7]\n"},
        {"remove top level", Op::Remove, Path({0}), true, "OTHER [scene id=7]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new builder for each case keeps one edit from showing in the next. BuildScene closes
        // its contexts before it returns, so no open node stands in the way of the edit.
        SceneBuilder scene;
        BuildScene(scene);
        ASSERT_EQ(scene.Dump(), kFullScene);
        const bool result = c.op == Op::Clear ? scene.ClearNode(c.node) : scene.RemoveNode(c.node);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(scene.Dump(), c.dump);
    }
}

TEST(SceneEdit, OpenNodesAreNeverDestroyed) {
    SceneBuilder scene;
    SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
    {
        BodyContext body(&scene, 1, ToUString("BODY"));
        EntityTypeContext group(&scene, ET_FACE, ToUString("faces"));
        AddPoint(scene, 5);
        // The faces group is current here, and 10002 is its type number. Removal is refused for it
        // and for each node above it; clearing the body is refused too, as that would destroy the
        // open group inside it.
        EXPECT_FALSE(scene.RemoveNode(Path({0, 1, 10002})));
        EXPECT_FALSE(scene.RemoveNode(Path({0, 1})));
        EXPECT_FALSE(scene.RemoveNode(Path({0})));
        EXPECT_FALSE(scene.ClearNode(Path({0, 1})));
        // The current node itself may be emptied; it stays open and takes new items.
        EXPECT_TRUE(scene.ClearNode(Path({0, 1, 10002})));
        AddPoint(scene, 6);
    }
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n"
                            "  BODY [body id=1]\n"
                            "    faces [group type=10002]\n"
                            "      - point id=6 at=(1,2,3) color=0,0,0,255\n");
    // Once closed, the body can go; the scene node above stays current.
    EXPECT_TRUE(scene.RemoveNode(Path({0, 1})));
    RenderId current;
    ASSERT_TRUE(scene.GetCurrentRenderId(current));
    EXPECT_EQ(current, Path({0}));
}

TEST(SceneEdit, ReopenedNodeTakesItemsInPlaceAndClosesBackToTheNodeBefore) {
    SceneBuilder scene;
    BuildScene(scene);
    ASSERT_TRUE(scene.ClearNode(Path({0, 50, 1})));
    {
        SceneContext other(&scene, 7, ToUString("OTHER"));
        {
            // The current node jumps from {7} to a body in another scene, and {7} is current again
            // when this context ends. Point 21 therefore lands in body 1, ahead of body 2, not at
            // the end of the tree.
            ReopenContext body(&scene, Path({0, 50, 1}));
            ASSERT_TRUE(body.IsOK());
            RenderId current;
            ASSERT_TRUE(scene.GetCurrentRenderId(current));
            EXPECT_EQ(current, Path({0, 50, 1}));
            AddPoint(scene, 21);
            // The node the context goes back to, and what holds it, cannot go meanwhile.
            EXPECT_FALSE(scene.RemoveNode(Path({7})));
            EXPECT_FALSE(scene.ClearNode(Path({0})));
            EXPECT_FALSE(ReopenContext(&scene, Path({0, 50, 9})).IsOK());
            EXPECT_FALSE(ReopenContext(&scene, RenderId()).IsOK());
        }
        RenderId current;
        ASSERT_TRUE(scene.GetCurrentRenderId(current));
        EXPECT_EQ(current, Path({7}));
    }
    EXPECT_EQ(scene.Dump(), "ROOT [scene id=0]\n"
                            "  PART [container id=50 type=0]\n"
                            "    - point id=50 at=(1,2,3) color=0,0,0,255\n"
                            "    BODY [body id=1]\n"
                            "      - point id=21 at=(1,2,3) color=0,0,0,255\n"
                            "    BODY [body id=2]\n"
                            "      vertices [group type=10000]\n"
                            "        v [entity id=12 color=0,0,0,255]\n"
                            "          - point id=12 at=(1,2,3) color=0,0,0,255\n"
                            "OTHER [scene id=7]\n");
    RenderId none;
    EXPECT_FALSE(scene.GetCurrentRenderId(none));
}

// A part of many bodies is looked up through an index of its children, which must follow
// every node made, removed or cleared (freed nodes are reused for new ones).
TEST(SceneEdit, ManyChildrenAreFoundThroughEveryEdit) {
    SceneBuilder scene;
    const RenderId part = Path({0, 50});
    const auto addBodies = [&](std::vector<std::uint64_t> ids) {
        const ReopenContext reopened(&scene, part);
        ASSERT_TRUE(reopened.IsOK());
        for (std::uint64_t id : ids) {
            BodyContext body(&scene, id, ToUString("BODY"));
            AddPoint(scene, id);
        }
    };
    {
        SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
        ContainerContext container(&scene, 50, ToUString("PART"), CT_PART);
    }
    std::vector<std::uint64_t> ids;
    for (std::uint64_t id = 1; id <= 40; ++id)
        ids.push_back(id);
    addBodies(ids);
    // A lookup counts as a hit when the path can be reopened. The temporary context closes within
    // the call, so a probe leaves no node open to block a later edit.
    const auto found = [&](std::uint64_t id) { return ReopenContext(&scene, Path({0, 50, id})).IsOK(); };
    EXPECT_TRUE(found(40));
    EXPECT_FALSE(found(41));
    addBodies({41, 5}); // a second body of id 5 after the others
    EXPECT_TRUE(found(41));
    ASSERT_TRUE(scene.RemoveNode(Path({0, 50, 5}))); // the first of id 5
    EXPECT_TRUE(found(5)) << "the second body of id 5 is found once the first is gone";
    ASSERT_TRUE(scene.RemoveNode(Path({0, 50, 5})));
    EXPECT_FALSE(found(5));
    ASSERT_TRUE(scene.ClearNode(Path({0, 50, 7})));
    EXPECT_TRUE(found(7));
    // The part itself survives the clearing, so addBodies can reopen it below, but its former
    // bodies must no longer be found.
    ASSERT_TRUE(scene.ClearNode(part));
    EXPECT_FALSE(found(1));
    ids.clear();
    // Ids 101 to 140 share none with the earlier 1 to 41, so a stale index entry would show up as
    // body 40 still being found.
    for (std::uint64_t id = 101; id <= 140; ++id)
        ids.push_back(id);
    addBodies(ids);
    EXPECT_FALSE(found(40));
    EXPECT_TRUE(found(140));
    EXPECT_TRUE(found(101));
}
