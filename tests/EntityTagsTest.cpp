/*
 * Checks the tags that identify entities in the scene and the way back from a tag to an entity.
 * tagEntity yields the number, and getEntityById takes an EntityId of tag, kind and body tag and
 * returns the owning body and the face, edge or vertex in it. Lookups are tried on a model that
 * has not been drawn, and again after Render(), when the bodies drawn are recorded. Both have to
 * give the same answers for bodies in the model.
 */
#include "support/SceneFixture.h"

namespace {

using QELVizCore::EntityId;

class EntityTagsTest : public SceneFixture {};

TEST_F(EntityTagsTest, TagIsTheIdAttributeOrTheKernelIdPlusOne) {
    APOINT* withAttribute = model.Point(QELposition(0, 0, 0));
    SetId(withAttribute, 42);
    EXPECT_EQ(renderer.tagEntity(withAttribute), 42u);

    APOINT* plain = model.Point(QELposition(1, 0, 0));
    int kernelId = -1;
    ASSERT_TRUE(api_get_entity_id(plain, kernelId).ok());
    // The added one keeps kernel id 0 from becoming tag 0.
    EXPECT_EQ(renderer.tagEntity(plain), static_cast<std::uint64_t>(kernelId) + 1);
    EXPECT_EQ(renderer.tagEntity(plain), renderer.tagEntity(plain)) << "the kernel id is stable";

    quor_fault_arm("api_get_entity_id", 1, QUOR_INJECTED_FAULT);
    EXPECT_EQ(renderer.tagEntity(model.Point(QELposition(2, 0, 0))), 1u) << "a failed id query gives 0 + 1";
}

class EntityLookupTest : public EntityTagsTest {
protected:
    // NumberTopology gives the body its base number, faces base + 10 onwards, edges base + 30 and
    // vertices base + 60. In the second block, 212 is therefore the face at index 2 and 267 the
    // vertex at index 7. A block's 6 faces, 12 edges and 8 vertices keep these ranges apart.
    void SetUp() override {
        first = model.Block(1, 1, 1);
        second = model.Block(2, 2, 2);
        freeFace = model.FreeFace({QELposition(0, 0, 5), QELposition(1, 0, 5), QELposition(1, 1, 5)});
        NumberTopology(first, 100);
        NumberTopology(second, 200);
        SetId(freeFace, 300);
    }
    // Takes the kernel's own listing function, so the index n counts in the order that the
    // numbering follows. The caller must keep n within the number of members.
    static ENTITY* Nth(outcome (*listing)(ENTITY*, ENTITY_LIST&, int, QUOR_OPTIONS*), ENTITY* body, int n) {
        ENTITY_LIST members;
        listing(body, members, 0, nullptr);
        return members[n];
    }

    BODY* first = nullptr;
    BODY* second = nullptr;
    FACE* freeFace = nullptr;
};

TEST_F(EntityLookupTest, TagsLeadBackToTheBodyAndItsFaceEdgeOrVertex) {
    struct Case {
        const char* name;
        EntityId id;
        ENTITY* owner;
        ENTITY* target;
    };
    // The third part of an id is the tag of the body to search. A body is found by the first part
    // instead, which is why its third part can be 0, and it has no target.
    const Case cases[] = {
        {"body", EntityId(200, QELVizCore::ET_BODY, 0), second, nullptr},
        {"face", EntityId(212, QELVizCore::ET_FACE, 200), second, Nth(&api_get_faces, second, 2)},
        {"edge", EntityId(131, QELVizCore::ET_EDGE, 100), first, Nth(&api_get_edges, first, 1)},
        {"vertex", EntityId(267, QELVizCore::ET_VERTEX, 200), second, Nth(&api_get_vertices, second, 7)},
        {"other types search vertices", EntityId(160, QELVizCore::ET_PMI, 100), first,
         Nth(&api_get_vertices, first, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ENTITY* owner = nullptr;
        // Preset to an unrelated entity, so that the body case proves the target is set to null
        // and not merely left alone.
        ENTITY* target = freeFace;
        ASSERT_TRUE(renderer.getEntityById(c.id, owner, target));
        EXPECT_EQ(owner, c.owner);
        EXPECT_EQ(target, c.target);
    }
}

TEST_F(EntityLookupTest, WhatNoBodyHoldsIsNotFound) {
    struct Case {
        const char* name;
        EntityId id;
    };
    // The last two ids name things that do exist: 210 is a face, but of the second block, and 130
    // is in the first block, but an edge.
    const Case cases[] = {
        {"a free face is not searched", EntityId(300, QELVizCore::ET_FACE, 300)},
        {"a free face as a body", EntityId(300, QELVizCore::ET_BODY, 300)},
        {"no body carries the key", EntityId(110, QELVizCore::ET_FACE, 999)},
        {"no face of the body carries the tag", EntityId(210, QELVizCore::ET_FACE, 100)},
        {"only the kind asked for is searched", EntityId(130, QELVizCore::ET_FACE, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start as the free face to show that a failed lookup leaves the caller's
        // variables as they were.
        ENTITY* owner = freeFace;
        ENTITY* target = freeFace;
        EXPECT_FALSE(renderer.getEntityById(c.id, owner, target));
        EXPECT_EQ(owner, freeFace);
        EXPECT_EQ(target, freeFace);
    }
}

TEST_F(EntityLookupTest, ALaterBodySharingTheTagIsSearchedWhenTheFirstHoldsNoMatch) {
    // Changes the body's tag alone; its faces keep 210 to 215. Two bodies now answer to 100, the
    // first has no face 213, and the search has to go on to the second.
    SetId(second, 100);
    ENTITY* owner = nullptr;
    ENTITY* target = nullptr;
    ASSERT_TRUE(renderer.getEntityById(EntityId(213, QELVizCore::ET_FACE, 100), owner, target));
    EXPECT_EQ(owner, second);
    EXPECT_EQ(target, Nth(&api_get_faces, second, 3));
}

// After a pass, a body it drew is found by its kernel id instead of a walk: until the next pass
// its record answers for it (also when it has left the model since), unless it was deleted or
// its tag changed; everything else is found as the walk finds it.
TEST_F(EntityLookupTest, DrawnBodiesAreFoundWithoutAWalkUntilTheyChange) {
    ASSERT_TRUE(renderer.Render());
    // ASSERT_TRUE inside a lambda leaves only the lambda, so after a failed lookup the remaining
    // blocks still run.
    const auto expectFound = [&](const EntityId& id, ENTITY* owner, ENTITY* target) {
        ENTITY* gotOwner = nullptr;
        ENTITY* gotTarget = freeFace;
        ASSERT_TRUE(renderer.getEntityById(id, gotOwner, gotTarget));
        EXPECT_EQ(gotOwner, owner);
        EXPECT_EQ(gotTarget, target);
    };
    const auto expectNotFound = [&](const EntityId& id) {
        ENTITY* owner = freeFace;
        ENTITY* target = freeFace;
        EXPECT_FALSE(renderer.getEntityById(id, owner, target));
        EXPECT_EQ(owner, freeFace);
        EXPECT_EQ(target, freeFace);
    };
    const EntityId secondFace(212, QELVizCore::ET_FACE, 200);
    {
        SCOPED_TRACE("a drawn body's face");
        expectFound(secondFace, second, Nth(&api_get_faces, second, 2));
        expectNotFound(EntityId(210, QELVizCore::ET_FACE, 100));
    }
    {
        SCOPED_TRACE("a drawn body that left the model answers until the next pass");
        // Only taken off the model's list; the entity itself is still alive, so comparing with its
        // faces is valid. It is put back afterwards because the next block works on the same body.
        model.List().remove(second);
        expectFound(secondFace, second, Nth(&api_get_faces, second, 2));
        model.List().add(second);
    }
    {
        SCOPED_TRACE("a drawn body whose tag changed is found by its new tag only");
        // The faces keep their numbers, so 212 must now be asked for with body tag 250. No pass
        // runs in between: the recorded tag has to be compared with the present one.
        SetId(second, 250);
        expectNotFound(secondFace);
        expectFound(EntityId(212, QELVizCore::ET_FACE, 250), second, Nth(&api_get_faces, second, 2));
    }
    {
        SCOPED_TRACE("a deleted drawn body is found as the walk finds it");
        // Removed from the list before the deletion, so that the model does not keep a pointer to
        // a deleted body.
        model.List().remove(first);
        ASSERT_TRUE(api_del_entity(first).ok());
        expectNotFound(EntityId(131, QELVizCore::ET_EDGE, 100));
    }
}

TEST_F(EntityLookupTest, DrawnBodiesSharingATagAreSearchedInListOrder) {
    // Tag 111 now fits a face in either body, so the order of the search decides, and the body
    // listed first must win.
    NumberTopology(second, 100); // both bodies and their faces carry the same tags
    ASSERT_TRUE(renderer.Render());
    ENTITY* owner = nullptr;
    ENTITY* target = nullptr;
    ASSERT_TRUE(renderer.getEntityById(EntityId(111, QELVizCore::ET_FACE, 100), owner, target));
    EXPECT_EQ(owner, first);
    EXPECT_EQ(target, Nth(&api_get_faces, first, 1));
}

} // namespace
