/*
 * Checks what the construction, transform and deletion calls accept, what they refuse, and what
 * they leave behind. Bad arguments are listed in tables of closures or data, each run under its
 * own trace name, and the checks cover the error code as well as the absence of side effects.
 * DeletionTest adds a fixture in which one body is held by a collection, a group and a part at
 * once, so that a deletion has to be seen by each of them. Its tests rely on the state being
 * closed at the end of SetUp, since they read the open bulletin board and the part's modified
 * flag.
 */
#include "ScopedHistory.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Comparisons such as kNaN <= 0 are false, so a plain range check would let this value through;
// the NaN cases guard against that.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST_F(ScopedHistoryTest, ConstructionRejectsBadArgumentsAndMakesNothing) {
    // The closures capture the output pointers below by reference, and run only when the loop
    // calls make().
    struct Case {
        const char* name;
        std::function<outcome()> make;
    };
    BODY* b = nullptr;
    EDGE* e = nullptr;
    FACE* f = nullptr;
    WCS* w = nullptr;
    APOINT* p = nullptr;
    const QELposition o;
    // Arc limits are in radians: 0 to 7 is more than a turn because 2 pi is about 6.283, and 1 to
    // 0 is a negative sweep. The parallel WCS axes differ only in length, so they span no plane.
    const Case cases[] = {
        {"cuboid of zero side", [&] { return api_make_cuboid(1, 0, 1, b); }},
        {"cuboid of negative side", [&] { return api_make_cuboid(-1, 1, 1, b); }},
        {"cuboid of NaN side", [&] { return api_make_cuboid(1, 1, kNaN, b); }},
        {"cylinder of infinite height", [&] { return api_make_cylinder(1, kInf, b); }},
        {"cone with both radii zero", [&] { return api_make_cone(0, 0, 1, b); }},
        {"cone with a negative radius", [&] { return api_make_cone(1, -1, 1, b); }},
        {"sphere of zero radius", [&] { return api_make_sphere(0, b); }},
        {"torus with minor >= major", [&] { return api_make_torus(1, 1, b); }},
        {"sheet of zero width", [&] { return api_make_planar_sheet(0, 1, b); }},
        {"wire of one point", [&] { return api_make_wire({o}, false, b); }},
        {"wire with repeated point",
         [&] {
             // The first two points coincide and would give an edge of zero length.
             return api_make_wire({o, o, QELposition(1, 0, 0)}, false, b);
         }},
        {"closed wire of two points",
         [&] {
             return api_make_wire({o, QELposition(1, 0, 0)}, true, b);
         }},
        {"closed wire ending on its start",
         [&] {
             // With the closed flag set, the edge back to the start is implied. Repeating the
             // start as the last point would make that edge zero length.
             return api_make_wire({o, QELposition(1, 0, 0), QELposition(0, 1, 0), o}, true, b);
         }},
        {"wire through NaN",
         [&] {
             return api_make_wire({o, QELposition(kNaN, 0, 0)}, false, b);
         }},
        {"circle with zero normal", [&] { return api_make_circular_wire(o, QELvector(), 1, b); }},
        {"point at infinity", [&] { return api_make_point(QELposition(kInf, 0, 0), p); }},
        {"line edge of zero length", [&] { return api_make_free_line_edge(o, o, e); }},
        {"arc of negative sweep", [&] { return api_make_free_arc_edge(o, QELvector(0, 0, 1), 1, 1, 0, e); }},
        {"arc of more than a turn", [&] { return api_make_free_arc_edge(o, QELvector(0, 0, 1), 1, 0, 7, e); }},
        {"face of two corners",
         [&] {
             return api_make_free_planar_face({o, QELposition(1, 0, 0)}, f);
         }},
        {"face of collinear corners",
         [&] {
             // Three corners on the x axis enclose no area and fix no normal.
             return api_make_free_planar_face({o, QELposition(1, 0, 0), QELposition(2, 0, 0)}, f);
         }},
        {"face not planar",
         [&] {
             // Three of the corners lie in z = 0 and the third is 0.5 above it, so no one plane
             // holds the four.
             return api_make_free_planar_face({o, QELposition(1, 0, 0), QELposition(1, 1, 0.5), QELposition(0, 1, 0)},
                                              f);
         }},
        {"wcs with parallel axes", [&] { return api_make_wcs(o, QELvector(1, 0, 0), QELvector(2, 0, 0), w); }},
        {"wcs with zero axis", [&] { return api_make_wcs(o, QELvector(), QELvector(0, 1, 0), w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, so that a changed stamp is reported under the name of the case
        // that caused it.
        const int before = active()->stamp;
        EXPECT_EQ(c.make().error_number(), QUOR_BAD_ARGUMENT);
        EXPECT_EQ(active()->stamp, before); // nothing was made
    }
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(f, nullptr);
}

TEST_F(ScopedHistoryTest, FullTurnArcIsClosedWithOneVertex) {
    EDGE* edge = nullptr;
    // The end is the start plus 2 pi as a double. Adding 1 rounds, so the sweep found by
    // subtraction may differ from a full turn in its last bits and must still count as closed. The
    // normal has length 2 and need not be a unit vector.
    ASSERT_TRUE(api_make_free_arc_edge(QELposition(), QELvector(0, 0, 2), 3, 1, 1 + 6.283185307179586, edge).ok());
    EXPECT_TRUE(edge->closed());
    // The start stays at 1 and is not shifted to 0, although the curve is closed.
    EXPECT_EQ(edge->start_param(), 1);
}

TEST_F(ScopedHistoryTest, FacetBodyKeepsItsMeshesAndRejectsBadIndices) {
    // Four vertices and two triangles that share the diagonal from vertex 0 to vertex 2.
    facet_face_data quad{{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3}};
    facet_face_data empty;
    FACET_BODY* body = nullptr;
    // A face without a mesh is accepted and keeps its place, so face indices match the order of
    // the input.
    ASSERT_TRUE(api_make_facet_body({quad, empty}, body).ok());
    EXPECT_TRUE(is_FACET_BODY(body));
    EXPECT_FALSE(is_BODY(body));
    ASSERT_EQ(body->num_faces(), 2);
    const Qel_raw_mesh& m = body->get_face_mesh(0);
    EXPECT_EQ(m.vertex_count(), 4);
    EXPECT_EQ(m.triangle_count(), 2);
    // Coordinates are stored flat, three to a vertex: entry 6 is the x of vertex 2, which is (1,
    // 1, 0). Entry 5 of the indices is likewise the last corner of the second triangle.
    EXPECT_EQ(m.vertex_coordinates()[6], 1);
    EXPECT_EQ(m.triangle_indices()[5], 3);
    EXPECT_EQ(body->get_face_mesh(1).vertex_count(), 0);
    // Two faces make 0 and 1 the valid indices. Either side of that range throws, where the api_
    // functions return an outcome instead.
    EXPECT_THROW(body->get_face_mesh(2), quor_exception);
    EXPECT_THROW(body->get_face_mesh(-1), quor_exception);

    struct Case {
        const char* name;
        facet_face_data face;
        err_mess_type expected;
    };
    // An index that names no vertex gives QUOR_INDEX_RANGE; arrays of the wrong length or with a
    // NaN give QUOR_BAD_ARGUMENT. In the first case three vertices allow indices 0 to 2, and 3 is
    // one too far.
    const Case cases[] = {
        {"index past the vertices", {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 3}}, QUOR_INDEX_RANGE},
        {"negative index", {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, -1, 2}}, QUOR_INDEX_RANGE},
        {"triangle on an empty mesh", {{}, {0, 0, 0}}, QUOR_INDEX_RANGE},
        {"NaN coordinate", {{0, 0, 0, 1, kNaN, 0, 0, 1, 0}, {0, 1, 2}}, QUOR_BAD_ARGUMENT},
        {"coordinates not in threes", {{0, 0, 0, 1}, {}}, QUOR_BAD_ARGUMENT},
        {"indices not in threes", {{0, 0, 0, 1, 0, 0}, {0, 1}}, QUOR_BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FACET_BODY* rejected = nullptr;
        // The bad face follows a good one, so a single bad face must reject the whole body.
        EXPECT_EQ(api_make_facet_body({quad, c.face}, rejected).error_number(), c.expected);
        EXPECT_EQ(rejected, nullptr);
    }
}

TEST_F(ScopedHistoryTest, TransformsComposeAfterTheCurrentOneAndReachSubEntities) {
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, body).ok());
    // The order shows in the result: the corner at x = 0.5 goes to 1 and then to 11. Composed the
    // other way round it would be (0.5 + 10) * 2 = 21.
    ASSERT_TRUE(api_transform_entity(body, QELtransf::scaling(2)).ok());
    ASSERT_TRUE(api_transform_entity(body, QELtransf::translation(QELvector(10, 0, 0))).ok());
    ENTITY_LIST vertices;
    ASSERT_TRUE(api_get_vertices(body, vertices).ok());
    VERTEX* v = nullptr;
    for (ENTITY* e : entities_of(vertices)) {
        const QELposition& c = static_cast<VERTEX*>(e)->geometry()->coords();
        // The stored coordinates do not include the body's transform, so the signs still pick one
        // corner of the cuboid after the move by 10.
        if (c.x() > 0 && c.y() > 0 && c.z() > 0) v = static_cast<VERTEX*>(e); // corner (+, +, +)
    }
    ASSERT_NE(v, nullptr);
    // The point has no transform of its own; get_owner_transf() finds the one on the body that
    // owns it.
    const QELposition placed = v->geometry()->coords() * get_owner_transf(v->geometry());
    EXPECT_NEAR(placed.x(), 11, 1e-12); // scaled first, then moved
    EXPECT_NEAR(placed.y(), 1, 1e-12);

    FACET_BODY* facets = nullptr;
    // A facet body with no faces at all is valid and can still carry a transform.
    ASSERT_TRUE(api_make_facet_body({}, facets).ok());
    ASSERT_TRUE(api_transform_entity(facets, QELtransf::translation(QELvector(0, 5, 0))).ok());
    EXPECT_EQ(get_owner_transf(facets).translation_part().y(), 5);

    APOINT* point = nullptr;
    ASSERT_TRUE(api_make_point(QELposition(), point).ok());
    // A free point cannot carry a transform, so even the identity is refused, and its owner
    // transform stays the identity.
    EXPECT_EQ(api_transform_entity(point, QELtransf()).error_number(), QUOR_WRONG_TYPE);
    EXPECT_TRUE(get_owner_transf(point).identity());
    // Scaling by zero would flatten the body to a point and could not be undone.
    EXPECT_EQ(api_transform_entity(body, QELtransf::scaling(0)).error_number(), QUOR_BAD_ARGUMENT);
    EXPECT_EQ(api_transform_entity(body, QELtransf::translation(QELvector(kNaN, 0, 0))).error_number(),
              QUOR_BAD_ARGUMENT);
    EXPECT_EQ(api_transform_entity(nullptr, QELtransf()).error_number(), QUOR_NULL_ENTITY);
}

TEST_F(ScopedHistoryTest, WcsKeepsItsAxesAndGivesUnitDirections) {
    WCS* wcs = nullptr;
    // The axes come in with lengths 2 and 3 and must be read back with length 1. The z axis is not
    // given; it follows from x and y as (0, 0, 1).
    ASSERT_TRUE(api_make_wcs(QELposition(1, 2, 3), QELvector(2, 0, 0), QELvector(0, 3, 0), wcs).ok());
    EXPECT_TRUE(is_WCS(wcs));
    EXPECT_EQ(wcs->origin().z(), 3);
    EXPECT_NEAR(wcs->x_axis().x(), 1, 1e-15);
    EXPECT_NEAR(wcs->y_axis().y(), 1, 1e-15);
    EXPECT_NEAR(wcs->z_axis().z(), 1, 1e-15);
}

// Sets up one cuboid with an attribute, held by a collection, a group and a part. The part also
// holds the collection, and the collection also holds one face of the cuboid.
class DeletionTest : public ScopedHistoryTest {
protected:
    void SetUp() override {
        ScopedHistoryTest::SetUp();
        ASSERT_TRUE(api_make_cuboid(1, 1, 1, body_).ok());
        ASSERT_TRUE(api_add_generic_named_attribute(body_, "tag", 1).ok());
        ASSERT_TRUE(api_make_collection(collection_).ok());
        ASSERT_TRUE(api_make_group(group_).ok());
        collection_->add(body_);
        group_->add(body_);
        part_.add(body_);
        part_.add(collection_);
        ENTITY_LIST faces;
        ASSERT_TRUE(api_get_faces(body_, faces).ok());
        face_ = static_cast<FACE*>(faces[0]);
        collection_->add(face_); // a sub-entity held by a collection goes when its body goes
        DELTA_STATE* closed = nullptr;
        // From here the open board shows only what the test itself posts. The modified flag is
        // cleared for the same reason, as the additions above would have set it.
        ASSERT_TRUE(api_note_state(closed, nullptr).ok());
        part_.clear_modified();
    }

    BODY* body_ = nullptr;
    FACE* face_ = nullptr;
    QELCOLLECTION* collection_ = nullptr;
    QELGROUP* group_ = nullptr;
    // Held by value, so it is destroyed with the fixture object, after TearDown() has run.
    PART part_;
};

TEST_F(DeletionTest, DeletingABodyPostsEveryOwnedEntityAndDetachesIt) {
    ASSERT_TRUE(api_del_entity(body_).ok());
    EXPECT_TRUE(body_->is_deleted());
    EXPECT_TRUE(face_->is_deleted());
    EXPECT_TRUE(is_FACE(face_)); // still readable

    int deletes = 0;
    bool body_named = false;
    for (BULLETIN* b = active()->bb()->start_bulletin(); b != nullptr; b = b->next()) {
        // Taking the body out of its holders may post other kinds of bulletin to the same board,
        // so these are passed over.
        if (b->type() != DELETE_BULLETIN) continue;
        ++deletes;
        // A deletion has only an old side, so the entity is reached through old_entity_ptr().
        EXPECT_EQ(b->new_entity_ptr(), nullptr);
        EXPECT_TRUE(b->old_entity_ptr()->is_deleted());
        body_named |= b->old_entity_ptr() == body_;
    }
    // body, lump, shell, 6 faces + surfaces + loops, 24 coedges, 12 edges + curves, 8 vertices + points, attribute
    EXPECT_EQ(deletes, 1 + 1 + 1 + 6 * 3 + 24 + 12 * 2 + 8 * 2 + 1);
    EXPECT_TRUE(body_named);

    EXPECT_EQ(body_->part(), nullptr);
    // The part held the body and the collection, and only the collection is left. The collection
    // loses both the body and the face.
    EXPECT_EQ(part_.entity_count(), 1);
    EXPECT_TRUE(part_.is_modified());
    EXPECT_EQ(collection_->member_count(), 0);
    EXPECT_TRUE(group_->members().empty());

    // Later calls on the deleted body are refused with an error of their own, distinct from that
    // for a null entity.
    EXPECT_EQ(api_del_entity(body_).error_number(), QUOR_DELETED_ENTITY);
    int id = 0;
    EXPECT_EQ(api_get_entity_id(body_, id).error_number(), QUOR_DELETED_ENTITY);
}

TEST_F(DeletionTest, OnlyTopLevelEntitiesCanBeDeleted) {
    // Faces and attributes belong to a body and go only with it. The refusals must leave the board
    // unopened.
    EXPECT_EQ(api_del_entity(face_).error_number(), QUOR_BAD_ARGUMENT);
    EXPECT_EQ(api_del_entity(body_->attributes()[0]).error_number(), QUOR_BAD_ARGUMENT);
    EXPECT_EQ(api_del_entity(nullptr).error_number(), QUOR_NULL_ENTITY);
    EXPECT_FALSE(face_->is_deleted());
    EXPECT_EQ(active()->bb(), nullptr);
}

TEST_F(DeletionTest, DeletingACollectionKeepsItsMembers) {
    ASSERT_TRUE(api_del_entity(collection_).ok());
    EXPECT_FALSE(body_->is_deleted());
    EXPECT_EQ(part_.entity_count(), 1);
    // The body can join a new collection; the deleted one no longer counts as holding it.
    QELCOLLECTION* other = nullptr;
    ASSERT_TRUE(api_make_collection(other).ok());
    other->add(body_);
    // The deletion must still reach the new collection although an earlier holder of the body is
    // itself deleted.
    ASSERT_TRUE(api_del_entity(body_).ok());
    EXPECT_EQ(other->member_count(), 0);
}

TEST_F(DeletionTest, DeletingTheStreamDeletesWhatIsStillAlive) {
    HISTORY_STREAM* own = nullptr;
    ASSERT_TRUE(api_create_history(own).ok());
    // New entities go to the default stream, so the sphere and the attribute below land in this
    // one, though the attribute hangs on a body of stream_.
    ASSERT_TRUE(api_set_default_history(own).ok());
    BODY* doomed = nullptr;
    ASSERT_TRUE(api_make_sphere(1, doomed).ok());
    ASSERT_TRUE(api_add_generic_named_attribute(body_, "from another stream").ok()); // lives in `own`
    // The default is put back before its stream is deleted, and the holders that take the sphere
    // belong to the test's own setup.
    ASSERT_TRUE(api_set_default_history(stream_).ok());
    part_.add(doomed);
    collection_->add(doomed);
    part_.clear_modified();

    ASSERT_TRUE(api_delete_history(own).ok());
    // The count was 3 with the sphere and falls back to the body and the collection.
    EXPECT_EQ(part_.entity_count(), 2);
    EXPECT_TRUE(part_.is_modified());
    EXPECT_EQ(collection_->member_count(), 2); // body and face remain
    ATTRIB_GEN_NAME* found = nullptr;
    EXPECT_FALSE(api_find_named_attribute(body_, "from another stream", found).ok());
    // Only the "tag" attribute from SetUp is left; the one from the deleted stream must be
    // detached from the living body.
    EXPECT_EQ(body_->attributes().size(), 1u);
}

} // namespace
