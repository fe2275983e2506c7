/*
 * Checks which faces, edges and vertices the three topology queries list for each kind of entity,
 * from whole bodies down to single points and curves. The fixture makes a unit cuboid in the
 * test's own history stream and keeps one face, coedge, edge and vertex of it that hang together.
 * Most expectations are tables of counts that run through expect_answers and ask. The later tests
 * look at the order of results, appending to a filled list, refused arguments and entities without
 * an owner.
 */
#include "ScopedHistory.h"

#include <functional>
#include <unordered_set>

namespace {

class TopologyQueriesTest : public ScopedHistoryTest {
protected:
    void SetUp() override {
        // Has to come first: it makes the test's stream the default, so the cuboid is made there
        // and is deleted with the stream.
        ScopedHistoryTest::SetUp();
        ASSERT_TRUE(api_make_cuboid(1, 1, 1, block_).ok());
        ENTITY_LIST faces;
        ASSERT_TRUE(api_get_faces(block_, faces).ok());
        face_ = static_cast<FACE*>(faces[0]);
        // Walks down from the face, so coedge, edge and vertex are known to bound face_; the order
        // test relies on this loop.
        coedge_ = face_->loops()[0]->coedges()[0];
        edge_ = coedge_->edge();
        vertex_ = edge_->start();
    }

    // Counts in the order the tables write them: {6, 12, 8} is a cuboid's 6 faces, 12 edges and 8
    // vertices.
    struct Answer {
        int faces, edges, vertices;
    };

    // Uses a new list for each query, since the queries append to what a list already holds.
    static Answer ask(ENTITY* e) {
        ENTITY_LIST f, ed, v;
        EXPECT_TRUE(api_get_faces(e, f).ok());
        EXPECT_TRUE(api_get_edges(e, ed).ok());
        EXPECT_TRUE(api_get_vertices(e, v).ok());
        for (ENTITY_LIST* list : {&f, &ed, &v})
            EXPECT_EQ(list->count(), list->iteration_count());
        return Answer{f.count(), ed.count(), v.count()};
    }

    struct Case {
        const char* name;
        ENTITY* entity;
        Answer expected;
    };

    static void expect_answers(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            // Puts the row's name into failure messages; without it a failed count would not tell
            // which entity gave it.
            SCOPED_TRACE(c.name);
            const Answer a = ask(c.entity);
            EXPECT_EQ(a.faces, c.expected.faces);
            EXPECT_EQ(a.edges, c.expected.edges);
            EXPECT_EQ(a.vertices, c.expected.vertices);
        }
    }

    BODY* block_ = nullptr;
    FACE* face_ = nullptr;
    COEDGE* coedge_ = nullptr;
    EDGE* edge_ = nullptr;
    VERTEX* vertex_ = nullptr;
};

// Going down, an entity lists what bounds it; going up, what uses it. A cuboid corner has 3 faces
// and 3 edges, and an edge has 2 faces, but a coedge counts only the one face whose loop it is in.
// Geometry answers like the topology it belongs to.
TEST_F(TopologyQueriesTest, EveryKindAnswersWithTheTopologyItBoundsOrUses) {
    LUMP* lump = block_->lumps()[0];
    expect_answers({
        {"body", block_, {6, 12, 8}},
        {"lump", lump, {6, 12, 8}},
        {"shell", lump->shells()[0], {6, 12, 8}},
        {"face", face_, {1, 4, 4}},
        {"loop", face_->loops()[0], {1, 4, 4}},
        {"coedge", coedge_, {1, 1, 2}},
        {"edge", edge_, {2, 1, 2}},
        {"vertex", vertex_, {3, 3, 1}},
        {"point of a vertex", vertex_->geometry(), {3, 3, 1}},
        {"surface", face_->geometry(), {1, 4, 4}},
        {"curve", edge_->geometry(), {2, 1, 2}},
    });
}

TEST_F(TopologyQueriesTest, GeometryOfCurvedFacesAndWiresAnswersToo) {
    BODY* cylinder = nullptr;
    BODY* wire = nullptr;
    ASSERT_TRUE(api_make_cylinder(1, 1, cylinder).ok());
    ASSERT_TRUE(api_make_wire({QELposition(0, 0, 0), QELposition(1, 0, 0), QELposition(2, 1, 0)}, false, wire).ok());
    ENTITY_LIST faces;
    ASSERT_TRUE(api_get_faces(cylinder, faces).ok());
    // The first face listed is the lateral one. Its first coedge lies on a closed circle that
    // starts and ends at the same vertex, hence 1 vertex where a cuboid edge has 2.
    const COEDGE* lateral_base = static_cast<FACE*>(faces[0])->loops()[0]->coedges()[0];
    expect_answers({
        {"pcurve: its coedge's face, edge and vertex", lateral_base->geometry(), {1, 1, 1}},
        {"closed circle edge: both faces, one vertex", lateral_base->edge(), {2, 1, 1}},
        {"wire body", wire, {0, 2, 3}},
        {"wire", wire->wires()[0], {0, 2, 3}},
        {"middle vertex of a wire", wire->wires()[0]->coedges()[0]->edge()->end(), {0, 2, 1}},
    });
}

// Having no topology is a success with empty lists; only a null entity is an error.
TEST_F(TopologyQueriesTest, EntitiesWithoutTopologyGiveEmptyListsAndNullFails) {
    APOINT* point = nullptr;
    WCS* wcs = nullptr;
    QELCOLLECTION* collection = nullptr;
    ASSERT_TRUE(api_make_point(QELposition(1, 2, 3), point).ok());
    ASSERT_TRUE(api_make_wcs(QELposition(), QELvector(1, 0, 0), QELvector(0, 1, 0), wcs).ok());
    ASSERT_TRUE(api_make_collection(collection).ok());
    for (ENTITY* e : std::initializer_list<ENTITY*>{point, wcs, collection}) {
        SCOPED_TRACE(e->type_name());
        const Answer a = ask(e);
        // Counts cannot be negative, so a sum of 0 means that all three are 0.
        EXPECT_EQ(a.faces + a.edges + a.vertices, 0);
    }
    ENTITY_LIST out;
    EXPECT_EQ(api_get_faces(nullptr, out).error_number(), QUOR_NULL_ENTITY);
    EXPECT_EQ(api_get_edges(nullptr, out).error_number(), QUOR_NULL_ENTITY);
    EXPECT_EQ(api_get_vertices(nullptr, out).error_number(), QUOR_NULL_ENTITY);
}

TEST_F(TopologyQueriesTest, OnlyPatternZeroIsKnown) {
    using Listing = outcome (*)(ENTITY*, ENTITY_LIST&, int, QUOR_OPTIONS*);
    // A function pointer type carries no default arguments, so the calls below must pass the
    // pattern and the options themselves.
    const struct {
        const char* name;
        Listing listing;
    } listings[] = {{"faces", &api_get_faces}, {"edges", &api_get_edges}, {"vertices", &api_get_vertices}};
    for (const auto& l : listings) {
        SCOPED_TRACE(l.name);
        ENTITY_LIST out;
        EXPECT_TRUE(l.listing(block_, out, 0, nullptr).ok());
        EXPECT_GT(out.count(), 0);
        for (int pattern : {1, -1}) {
            // Declared inside the loop so that a count of 0 shows that the refused call added
            // nothing.
            ENTITY_LIST refused;
            EXPECT_EQ(l.listing(block_, refused, pattern, nullptr).error_number(), QUOR_BAD_ARGUMENT);
            EXPECT_EQ(refused.count(), 0);
        }
    }
}

TEST_F(TopologyQueriesTest, ResultsFollowTheStructureAndAppendToTheList) {
    ENTITY_LIST faces;
    ASSERT_TRUE(api_get_faces(block_, faces).ok());
    const auto& shell_faces = block_->lumps()[0]->shells()[0]->faces();
    // Must stop the test on a mismatch, because the loop below indexes faces by the shell's size.
    ASSERT_EQ(faces.count(), static_cast<int>(shell_faces.size()));
    for (std::size_t i = 0; i < shell_faces.size(); ++i)
        EXPECT_EQ(faces[static_cast<int>(i)], shell_faces[i]);

    // Edges of the block come face by face, loop order, each at its first use.
    ENTITY_LIST edges;
    ASSERT_TRUE(api_get_edges(block_, edges).ok());
    for (std::size_t i = 0; i < face_->loops()[0]->coedges().size(); ++i) {
        EXPECT_EQ(edges[static_cast<int>(i)], face_->loops()[0]->coedges()[i]->edge());
    }

    // A second query appends only what the list does not hold yet.
    ENTITY_LIST list;
    list.add(block_);
    ASSERT_TRUE(api_get_edges(face_, list).ok());
    ASSERT_TRUE(api_get_edges(block_, list).ok());
    // 1 for the block itself, 4 edges from the face, then the 8 of the block's 12 edges that are
    // not in the list yet: 13.
    EXPECT_EQ(list.count(), 13);
    EXPECT_EQ(list[0], block_);
}

TEST_F(TopologyQueriesTest, FreeEntitiesAnswerForTheirOwnTopology) {
    FACE* face = nullptr;
    EDGE* arc = nullptr;
    VERTEX* vertex = nullptr;
    ASSERT_TRUE(
        api_make_free_planar_face({QELposition(0, 0, 0), QELposition(2, 0, 0), QELposition(1, 2, 0)}, face).ok());
    // The arc is open, so it has 2 vertices, unlike the closed circle of the cylinder.
    ASSERT_TRUE(api_make_free_arc_edge(QELposition(), QELvector(0, 0, 1), 1, 0, 1, arc).ok());
    ASSERT_TRUE(api_make_free_vertex(QELposition(5, 5, 5), vertex).ok());
    expect_answers({{"free face", face, {1, 3, 3}}, {"free arc", arc, {0, 1, 2}}, {"free vertex", vertex, {0, 0, 1}}});
    for (ENTITY* e : std::initializer_list<ENTITY*>{face, arc, vertex})
        EXPECT_EQ(e->owner(), nullptr) << e->type_name();
    ENTITY_LIST edges;
    ASSERT_TRUE(api_get_edges(face, edges).ok());
    for (ENTITY* e : entities_of(edges)) {
        // owner() is null for the free face, while get_owner climbs to the topmost entity, which
        // is that face for its edges and their vertices.
        EXPECT_EQ(get_owner(e), face);
        EXPECT_EQ(get_owner(static_cast<EDGE*>(e)->start()), face);
    }
}

} // namespace
