/*
 * Checks the mapping between entity ids, made of entity, type and body, and render ids, which are
 * paths of node ids from a top-level node down. The fixture builds a tree with one face id under
 * two bodies, an entity outside any group, and a second part nested under a host node. Two tests
 * look up tables of ids, and the last one edits the tree between lookups. Outputs are filled with
 * a known value beforehand, because a failed lookup must leave them as they were.
 */
#include <QELVizCore/VizCore.h>

#include <gtest/gtest.h>

using namespace QELVizCore;

namespace {

RenderId Path(std::vector<std::uint64_t> ids) { return RenderId(0, std::move(ids)); }

// ROOT > PART 100 > BODY 7 (faces 11, 12; edges 21; vertices 31), BODY 8 (faces 11),
// NOBODY 9 (FREEVERTICES 41), WCS 10 (axis X 1 directly under the body); and a second renderer
// under a host node: HOST 77 > QUORPart 0 > PART 200 > BODY 50 (faces 51).
class Resolve : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // Contexts nest by scope: each node opens below the current one and closes when its
            // context is destroyed. This block closes ROOT, so that the host scene after it starts
            // at the top level.
            SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
            ContainerContext part(&scene, 100, ToUString("PART"), CT_PART);
            Body(7, {{ET_FACE, {11, 12}}, {ET_EDGE, {21}}, {ET_VERTEX, {31}}});
            Body(8, {{ET_FACE, {11}}});
            Body(9, {{ET_VERTEX, {41}}}, "NOBODY");
            // This body stays open while the axis is made, so entity 1 hangs directly under body
            // 10 with no group between them. Neither lookup direction may find it.
            BodyContext wcs(&scene, 10, ToUString("WCS"));
            EntityContext axis(&scene, 1, ToUString("X"), true, RGBAColor(255, 0, 0));
        }
        SceneContext host(&scene, 77, ToUString("HOST"));
        // A scene node can sit inside another. This one has the root id 0, so paths below it begin
        // {77, 0, 200}.
        SceneContext scenePart(&scene, Node::RootNodeId, ToUString("QUORPart"));
        ContainerContext part(&scene, 200, ToUString("PART"), CT_PART);
        Body(50, {{ET_FACE, {51}}});
    }

    // One group to build: its entity type and the ids of the entity nodes below it.
    struct Group {
        EntityType type;
        std::vector<std::uint64_t> entities;
    };
    // Opens the body under whatever node is current, so the caller's open contexts decide where it
    // goes. Each group closes at the end of its loop pass, which makes the groups siblings instead
    // of nesting them.
    void Body(std::uint64_t id, const std::vector<Group>& groups, const char* name = "BODY") {
        BodyContext body(&scene, id, ToUString(name));
        for (const Group& g : groups) {
            EntityTypeContext group(&scene, g.type, ToUString("group"));
            for (std::uint64_t entity : g.entities)
                EntityContext node(&scene, entity, ToUString("n"), true, RGBAColor());
        }
    }

    // Built anew for each test along with the fixture, so edits made in one test do not reach
    // another.
    SceneBuilder scene;
};

// Put into an output before a lookup. It matches no path in the tree, so finding it afterwards
// shows that the lookup wrote nothing.
const RenderId kUntouched(5, {5, 5});

} // namespace

TEST_F(Resolve, EntityIdToRenderIdAndBack) {
    struct Case {
        const char* label;
        EntityId entity;
        bool found;
        RenderId path;
    };
    // Groups add a step of their own to the path: 10002 for faces, 10001 for edges, 10000 for
    // vertices. Face 12 of body 7 is thus {0, 100, 7, 10002, 12}, while a body's path ends at the
    // body id.
    const Case cases[] = {
        {"body", EntityId(7, ET_BODY, 7), true, Path({0, 100, 7})},
        {"face", EntityId(12, ET_FACE, 7), true, Path({0, 100, 7, 10002, 12})},
        {"edge", EntityId(21, ET_EDGE, 7), true, Path({0, 100, 7, 10001, 21})},
        {"vertex", EntityId(31, ET_VERTEX, 7), true, Path({0, 100, 7, 10000, 31})},
        {"same face id in another body", EntityId(11, ET_FACE, 8), true, Path({0, 100, 8, 10002, 11})},
        {"free vertex", EntityId(41, ET_VERTEX, 9), true, Path({0, 100, 9, 10000, 41})},
        {"under a host node", EntityId(51, ET_FACE, 50), true, Path({77, 0, 200, 50, 10002, 51})},
        {"host body", EntityId(50, ET_BODY, 50), true, Path({77, 0, 200, 50})},
        {"wrong type", EntityId(21, ET_FACE, 7), false, kUntouched},
        {"wrong body", EntityId(12, ET_FACE, 8), false, kUntouched},
        {"unknown body", EntityId(99, ET_BODY, 99), false, kUntouched},
        {"node outside any group", EntityId(1, ET_EDGE, 10), false, kUntouched},
        {"default id", EntityId(), false, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RenderId node = kUntouched;
        const RGBAColor owner(1, 2, 3, 4), own(5, 6, 7, 8);
        EXPECT_EQ(scene.ResolveRenderId(node, c.entity, owner, own), c.found);
        EXPECT_EQ(node, c.path);
        // Both colours are recorded even when the entity is not found, so these checks come before
        // the skip. Two different values would reveal swapped arguments.
        EXPECT_EQ(scene.LastOwnerColor(), owner);
        EXPECT_EQ(scene.LastEntityColor(), own);
        if (!c.found) continue;
        EntityId back;
        ASSERT_TRUE(scene.ResolveEntityId(node, back));
        EXPECT_EQ(back, c.entity);
    }
}

TEST_F(Resolve, RenderIdsOfOtherNodesGiveNoEntity) {
    struct Case {
        const char* label;
        RenderId node;
    };
    const Case cases[] = {
        {"empty", RenderId()},
        {"unknown", Path({0, 100, 3})},
        {"scene", Path({0})},
        {"container", Path({0, 100})},
        {"group", Path({0, 100, 7, 10002})},
        {"entity outside any group", Path({0, 100, 10, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts from a value other than the default, so a lookup that reset its output on failure
        // would be noticed.
        EntityId entity(1, ET_CLOUD, 2);
        EXPECT_FALSE(scene.ResolveEntityId(c.node, entity));
        EXPECT_EQ(entity, EntityId(1, ET_CLOUD, 2));
    }
}

// The group sits directly below the scene, so the path exists but there is no body to complete the
// entity id.
TEST(ResolveNoBody, EntityNodeWithoutABodyAboveGivesNoEntity) {
    SceneBuilder scene;
    SceneContext root(&scene, Node::RootNodeId, ToUString("ROOT"));
    EntityTypeContext group(&scene, ET_FACE, ToUString("faces"));
    EntityContext face(&scene, 3, ToUString("f"), true, RGBAColor());
    EntityId entity;
    EXPECT_FALSE(scene.ResolveEntityId(RenderId(0, {0, 10002, 3}), entity));
    EXPECT_EQ(entity, EntityId());
}

// Each step changes the tree after a lookup, then looks up again: what is found is always the
// tree as it is now. Of several body nodes of one id, the first (depth first) that has the
// entity is found.
TEST_F(Resolve, LookupsFollowTheTreeAsItChanges) {
    // Drops the returned flag; a miss shows up as kUntouched.
    const auto resolve = [this](const EntityId& entity) {
        RenderId node = kUntouched;
        scene.ResolveRenderId(node, entity, RGBAColor(), RGBAColor());
        return node;
    };
    // Opening a node with an id already present goes back into that node, so the new body joins
    // the existing part 200. Levels that have been cleared away are made again.
    const auto addToHostPart = [this](std::uint64_t body, std::uint64_t face) {
        SceneContext host(&scene, 77, ToUString("HOST"));
        SceneContext scenePart(&scene, Node::RootNodeId, ToUString("QUORPart"));
        ContainerContext part(&scene, 200, ToUString("PART"), CT_PART);
        Body(body, {{ET_FACE, {face}}});
    };
    EXPECT_EQ(resolve(EntityId(11, ET_FACE, 8)), Path({0, 100, 8, 10002, 11}));

    addToHostPart(8, 13); // a second body node 8, with another face
    EXPECT_EQ(resolve(EntityId(13, ET_FACE, 8)), Path({77, 0, 200, 8, 10002, 13}));
    EXPECT_EQ(resolve(EntityId(11, ET_FACE, 8)), Path({0, 100, 8, 10002, 11}));
    EXPECT_EQ(resolve(EntityId(8, ET_BODY, 8)), Path({0, 100, 8}));

    // Face 11 existed only in the first body 8, so it is gone, while the body id now leads to the
    // second one under the host.
    ASSERT_TRUE(scene.RemoveNode(Path({0, 100, 8})));
    EXPECT_EQ(resolve(EntityId(11, ET_FACE, 8)), kUntouched);
    EXPECT_EQ(resolve(EntityId(8, ET_BODY, 8)), Path({77, 0, 200, 8}));

    // Clearing keeps node 77 but drops everything below it, including the second body 8 and body
    // 50. Body 7 lies in the other tree and is still found.
    ASSERT_TRUE(scene.ClearNode(Path({77})));
    EXPECT_EQ(resolve(EntityId(8, ET_BODY, 8)), kUntouched);
    EXPECT_EQ(resolve(EntityId(51, ET_FACE, 50)), kUntouched);
    EXPECT_EQ(resolve(EntityId(12, ET_FACE, 7)), Path({0, 100, 7, 10002, 12}));

    // Body 50 returns with face 52 in place of 51, and nodes 0 and 200 are rebuilt on the way
    // down.
    addToHostPart(50, 52);
    EXPECT_EQ(resolve(EntityId(52, ET_FACE, 50)), Path({77, 0, 200, 50, 10002, 52}));
}
