/*
 * Checks what a history stream records: the bulletins posted on the active delta state when
 * entities are created, changed, deleted or moved between parts, the stamp that counts changes,
 * and how states are noted, named, listed and pruned. The usual path is to build a model, call
 * note() so that its creation stays on a closed state, make one change, and read the new board
 * through bulletins() and count_of(). A state on which nothing was posted has a null board, which
 * is how the tests tell that a call left no trace. The default stream is shared state, so tests
 * that unset it set stream_ again before they end.
 */
#include "ScopedHistory.h"

#include <functional>
#include <utility>

namespace {

using Posted = std::vector<std::pair<BULLETIN_TYPE, ENTITY*>>;

// Flattens a state's board into pairs of kind and entity, in the order they were posted. A state
// without a board gives an empty list, so callers need no null check.
Posted bulletins(const DELTA_STATE* s) {
    Posted out;
    if (s->bb() == nullptr) return out;
    for (BULLETIN* b = s->bb()->start_bulletin(); b != nullptr; b = b->next()) {
        // A delete bulletin has no new entity, so the entity is taken from the old side; reading
        // the new side would give null for each deletion.
        out.emplace_back(b->type(), b->type() == DELETE_BULLETIN ? b->old_entity_ptr() : b->new_entity_ptr());
    }
    return out;
}

// Needs both kind and entity to match. Comparing the result with 1 catches a missing bulletin as
// well as one posted twice.
int count_of(const Posted& posted, BULLETIN_TYPE type, const ENTITY* e) {
    int n = 0;
    for (const auto& [t, entity] : posted)
        n += t == type && entity == e ? 1 : 0;
    return n;
}

class HistoryTest : public ScopedHistoryTest {
protected:
    // Closes the active state so that the next changes land on a fresh board.
    DELTA_STATE* note() {
        DELTA_STATE* closed = nullptr;
        // The null stream stands for the default one, so this works only while a default stream is
        // set. The state handed back is the one just closed, not the new active one.
        EXPECT_TRUE(api_note_state(closed, nullptr).ok());
        return closed;
    }
};

TEST_F(HistoryTest, CreationPostsEachNewEntityOnceAndBumpsTheStamp) {
    EXPECT_EQ(active()->bb(), nullptr);
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_planar_sheet(1, 1, body).ok());
    const Posted posted = bulletins(active());
    // body, lump, shell, face, plane, loop, 4 coedges, 4 edges, 4 lines, 4 vertices, 4 points
    EXPECT_EQ(posted.size(), 26u);
    // Six single entities and five kinds of four make 6 + 20 = 26. Board and stamp agree here
    // because no entity was touched twice; the next test shows where the two part.
    EXPECT_EQ(active()->bb()->bulletin_count(), 26);
    EXPECT_EQ(active()->stamp, 26);
    EXPECT_EQ(count_of(posted, CREATE_BULLETIN, body), 1);
    for (const auto& [type, e] : posted) {
        EXPECT_EQ(type, CREATE_BULLETIN);
        EXPECT_EQ(e->history(), stream_);
    }
}

TEST_F(HistoryTest, ChangesAreListedOncePerKindWhileEveryChangeBumpsTheStamp) {
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, body).ok());
    // Leaves the creation bulletins on the closed state, so the board read below starts empty and
    // the stamp counts from 0.
    note();
    ASSERT_TRUE(api_transform_entity(body, QELtransf::translation(QELvector(1, 0, 0))).ok());
    ASSERT_TRUE(api_transform_entity(body, QELtransf::translation(QELvector(1, 0, 0))).ok());
    // Two transforms give a stamp of 2 but one bulletin, for the body alone: the faces and edges
    // under it are not listed.
    EXPECT_EQ(active()->stamp, 2);
    Posted posted = bulletins(active());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_pair(CHANGE_BULLETIN, static_cast<ENTITY*>(body)));

    ASSERT_TRUE(api_del_entity(body).ok());
    posted = bulletins(active());
    // A deletion is another kind, so it is added beside the earlier change and does not replace
    // it.
    EXPECT_EQ(count_of(posted, CHANGE_BULLETIN, body), 1);
    EXPECT_EQ(count_of(posted, DELETE_BULLETIN, body), 1);
    // The change came first, so the deletion is the second bulletin on the board.
    const BULLETIN* deleted = active()->bb()->start_bulletin()->next();
    EXPECT_EQ(deleted->new_entity_ptr(), nullptr);
    EXPECT_EQ(deleted->old_entity_ptr(), body);
}

TEST_F(HistoryTest, NotingClosesTheActiveStateAndChainsPartners) {
    DELTA_STATE* first = active();
    EXPECT_EQ(first->partner(), nullptr);
    EXPECT_EQ(first->history(), stream_);
    ASSERT_TRUE(api_name_state("start").ok());
    APOINT* p = nullptr;
    ASSERT_TRUE(api_make_point(QELposition(), p).ok());

    EXPECT_EQ(note(), first);
    DELTA_STATE* second = active();
    EXPECT_NE(second, first);
    // Partners point backwards in time, from a state to the one closed before it; the oldest has
    // none.
    EXPECT_EQ(second->partner(), first);
    EXPECT_EQ(second->get_name(), nullptr);
    EXPECT_EQ(first->stamp, 1); // a closed state keeps its record
    EXPECT_EQ(count_of(bulletins(first), CREATE_BULLETIN, p), 1);

    // A direct setter on the point posts as the api calls do, so the second state has a change of
    // its own when it is closed.
    p->set_coords(QELposition(1, 1, 1));
    EXPECT_EQ(note(), second);
    DELTA_STATE* third = active();
    ASSERT_TRUE(api_name_state("third", stream_).ok());

    DELTA_STATE_LIST states;
    stream_->list_delta_states(states);
    ASSERT_EQ(states.count(), 3);
    // States are listed from the oldest to the active one.
    EXPECT_EQ(states[0], first);
    EXPECT_EQ(states[1], second);
    EXPECT_EQ(states[2], third);
    // Indexing one past the last state gives null, so a caller may walk the list until it meets
    // null.
    EXPECT_EQ(states[3], nullptr);
    EXPECT_STREQ(states[0]->get_name(), "start");
    EXPECT_STREQ(states[2]->get_name(), "third");
    // A null name takes the name away, and get_name() goes back to null.
    ASSERT_TRUE(api_name_state(nullptr).ok());
    EXPECT_EQ(third->get_name(), nullptr);

    // Listing again gives the same states, not twice as many.
    stream_->list_delta_states(states);
    EXPECT_EQ(states.count(), 3);

    DELTA_STATE* active_state = nullptr;
    ASSERT_TRUE(api_get_active_state(active_state).ok());
    EXPECT_EQ(active_state, third);
}

TEST_F(HistoryTest, PruningFreesTheOlderStatesAndLeavesTheNewerAsTheyWere) {
    APOINT* kept = nullptr;
    APOINT* gone = nullptr;
    ASSERT_TRUE(api_make_point(QELposition(), kept).ok());
    ASSERT_TRUE(api_make_point(QELposition(1, 0, 0), gone).ok());
    note();
    // The deletion gets a state of its own, older than the one kept below, so that pruning drops
    // the record of it.
    ASSERT_TRUE(api_del_entity(gone).ok());
    note();
    DELTA_STATE* second = active();
    kept->set_coords(QELposition(2, 2, 2));
    DELTA_STATE* closed = note();
    ASSERT_EQ(closed, second);
    DELTA_STATE* newest = active();
    // The stamp and the bulletins are copied before pruning, to be compared with what the kept
    // state still holds afterwards.
    const int stamp = second->stamp;
    const Posted posted = bulletins(second);

    // Four states exist at this point: the creations, the deletion, second with the change of
    // kept, and the empty newest. Pruning frees those older than second, which itself stays, so 2
    // are left.
    ASSERT_TRUE(api_prune_history(second, stream_).ok());
    DELTA_STATE_LIST states;
    stream_->list_delta_states(states);
    ASSERT_EQ(states.count(), 2);
    EXPECT_EQ(states[0], second);
    EXPECT_EQ(states[1], newest);
    // The kept state becomes the oldest, so its link back must be cut; otherwise it would point at
    // a freed state.
    EXPECT_EQ(second->partner(), nullptr);
    EXPECT_EQ(newest->partner(), second);
    EXPECT_EQ(second->stamp, stamp);
    EXPECT_EQ(bulletins(second), posted);
    EXPECT_TRUE(gone->is_deleted()); // still readable: it lives until the stream goes

    // Pruning up to the oldest state changes nothing; the stream goes on recording.
    ASSERT_TRUE(api_prune_history(second).ok());
    stream_->list_delta_states(states);
    EXPECT_EQ(states.count(), 2);
    kept->set_coords(QELposition(3, 3, 3));
    EXPECT_EQ(count_of(bulletins(newest), CHANGE_BULLETIN, kept), 1);
    EXPECT_EQ(note(), newest);
    EXPECT_EQ(active()->partner(), newest);
}

TEST_F(HistoryTest, PruningRefusesAStateTheStreamDoesNotHold) {
    HISTORY_STREAM* other = nullptr;
    ASSERT_TRUE(api_create_history(other).ok());
    // A valid state, but held by another stream; pruning has to look it up in the stream it was
    // given and not merely check for null.
    DELTA_STATE* foreign = other->active_state();
    struct Case {
        const char* name;
        DELTA_STATE* keep;
        HISTORY_STREAM* stream;
    };
    const Case cases[] = {
        {"no state", nullptr, stream_},
        {"a state of another stream", foreign, stream_},
        {"the default stream, a state of another", foreign, nullptr},
    };
    // With a second state present, pruning would have something to remove, so the unchanged count
    // of 2 and the unchanged first state mean something.
    DELTA_STATE* first = active();
    note();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(api_prune_history(c.keep, c.stream).error_number(), QUOR_BAD_ARGUMENT);
        DELTA_STATE_LIST states;
        stream_->list_delta_states(states);
        EXPECT_EQ(states.count(), 2);
        EXPECT_EQ(states[0], first);
    }
    // Deleted only after the loop, because the cases still use the foreign state.
    EXPECT_TRUE(api_delete_history(other).ok());
    ASSERT_TRUE(api_set_default_history(nullptr).ok());
    // The state is a real one of stream_, yet with no default stream there is nothing to look it
    // up in, so the error is QUOR_NO_HISTORY and not QUOR_BAD_ARGUMENT.
    EXPECT_EQ(api_prune_history(first).error_number(), QUOR_NO_HISTORY);
    ASSERT_TRUE(api_set_default_history(stream_).ok());
}

TEST_F(HistoryTest, NotingAnEmptyStateCanBeSkipped) {
    DELTA_STATE* s = active();
    // Starts out non-null, so the null found after the skipped call must have been written by that
    // call.
    DELTA_STATE* closed = s;
    // With 1 as the last argument an empty state stays active and nothing is closed; with 0, as
    // below, it is closed all the same.
    ASSERT_TRUE(api_note_state(closed, stream_, 1).ok());
    EXPECT_EQ(closed, nullptr);
    EXPECT_EQ(active(), s);
    ASSERT_TRUE(api_note_state(closed, stream_, 0).ok());
    EXPECT_EQ(closed, s);
    EXPECT_NE(active(), s);
}

TEST_F(HistoryTest, AttributesPostOnTheOwnerWhenAttachedAndOnThemselvesWhenChanged) {
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_sphere(1, body).ok());
    ENTITY_LIST faces;
    ASSERT_TRUE(api_get_faces(body, faces).ok());
    ENTITY* face = faces[0];
    note();

    ASSERT_TRUE(api_add_generic_named_attribute(face, "count", 1).ok());
    ATTRIB_GEN_NAME* attrib = nullptr;
    ASSERT_TRUE(api_find_named_attribute(face, "count", attrib).ok());
    Posted posted = bulletins(active());
    // Attaching changes the owner and creates the attribute: two bulletins and no more.
    EXPECT_EQ(count_of(posted, CHANGE_BULLETIN, face), 1);
    EXPECT_EQ(count_of(posted, CREATE_BULLETIN, attrib), 1);
    EXPECT_EQ(posted.size(), 2u);

    note();
    // Setting a value touches the attribute alone, so its owner must not appear on the board.
    static_cast<ATTRIB_GEN_INTEGER*>(attrib)->set_value(2);
    posted = bulletins(active());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_pair(CHANGE_BULLETIN, static_cast<ENTITY*>(attrib)));

    note();
    // The first colour creates the colour attribute and so posts on the face too. It is closed off
    // by the next note(), leaving the second colour as a pure change of value.
    ASSERT_TRUE(api_rh_set_entity_rgb(face, rgb_color(1, 0, 0)).ok());
    note();
    ASSERT_TRUE(api_rh_set_entity_rgb(face, rgb_color(0, 1, 0)).ok()); // a change of the colour attribute only
    posted = bulletins(active());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(is_ATTRIB(posted[0].second));

    note();
    ASSERT_TRUE(api_remove_generic_named_attribute(face, "count").ok());
    posted = bulletins(active());
    // Removal mirrors attaching: the owner is listed as changed and the attribute as deleted.
    EXPECT_EQ(count_of(posted, CHANGE_BULLETIN, face), 1);
    EXPECT_EQ(count_of(posted, DELETE_BULLETIN, attrib), 1);
    EXPECT_TRUE(attrib->is_deleted());
    EXPECT_STREQ(attrib->name(), "count"); // still readable
}

TEST_F(HistoryTest, PartIsMarkedModifiedByChangesToItsEntitiesOnly) {
    BODY* inside = nullptr;
    BODY* outside = nullptr;
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, inside).ok());
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, outside).ok());
    // Made without an argument, the part takes the default stream.
    PART part;
    EXPECT_EQ(part.history_stream(), stream_);
    EXPECT_FALSE(part.is_modified());
    part.add(inside);
    EXPECT_TRUE(part.is_modified());
    // Adding an entity marks the part as well, so the flag is cleared before the cases begin.
    part.clear_modified();

    ENTITY_LIST vertices;
    ASSERT_TRUE(api_get_vertices(inside, vertices).ok());
    ENTITY_LIST outside_faces;
    ASSERT_TRUE(api_get_faces(outside, outside_faces).ok());
    struct Case {
        const char* name;
        // An ASSERT inside one of these lambdas leaves only the lambda; the loop still goes on to
        // its checks.
        std::function<void()> change;
        bool marks; // sets the part's modified flag
        bool posts; // bumps the stream's stamp
    };
    // The order matters, for the cases build on each other: the value is set on the attribute
    // added just before, facets are deleted after they were made, and the body is changed outside
    // the part only once it was removed. A new case must not break these chains.
    const Case cases[] = {
        {"other body transformed", [&] { ASSERT_TRUE(api_transform_entity(outside, QELtransf::scaling(2)).ok()); },
         false, true},
        {"other body's face coloured",
         [&] { ASSERT_TRUE(api_rh_set_entity_rgb(outside_faces[0], rgb_color(1, 0, 0)).ok()); }, false, true},
        {"point of a vertex moved",
         [&] { static_cast<VERTEX*>(vertices[0])->geometry()->set_coords(QELposition(9, 9, 9)); }, true, true},
        {"attribute added", [&] { ASSERT_TRUE(api_add_generic_named_attribute(inside, "n", 1).ok()); }, true, true},
        {"attribute value set",
         [&] {
             ATTRIB_GEN_NAME* a = nullptr;
             ASSERT_TRUE(api_find_named_attribute(inside, "n", a).ok());
             static_cast<ATTRIB_GEN_INTEGER*>(a)->set_value(5);
         },
         true, true},
        {"kernel id given",
         [&] {
             // An id, like the facets in the two cases that follow, is not recorded as a change of
             // the model: neither the part's flag nor the stamp moves.
             int id = 0;
             ASSERT_TRUE(api_get_entity_id(vertices[1], id).ok());
         },
         false, false},
        {"body faceted", [&] { ASSERT_TRUE(api_facet_entity(inside).ok()); }, false, false},
        {"facets deleted", [&] { ASSERT_TRUE(api_delete_entity_facets(inside).ok()); }, false, false},
        {"body removed from the part", [&] { part.remove(inside); }, true, true},
        {"removed body changed", [&] { ASSERT_TRUE(api_transform_entity(inside, QELtransf::scaling(2)).ok()); }, false,
         true},
        {"body put back in the part", [&] { part.add(inside); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each turn, or the mark left by one case would pass for the effect of the
        // next.
        part.clear_modified();
        // The state is not closed between cases, so its stamp keeps growing; only a comparison
        // with the value just before the change tells whether this one posted.
        const int stamp = active()->stamp;
        c.change();
        EXPECT_EQ(part.is_modified() != 0, c.marks);
        EXPECT_EQ(active()->stamp != stamp, c.posts);
    }
}

TEST_F(HistoryTest, PartPostsTheEntitiesItTakesInAndLetsGoAsCreatedAndDeleted) {
    BODY* body = nullptr;
    BODY* other = nullptr;
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, body).ok());
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, other).ok());
    PART part;
    PART second;
    note();
    part.add(body);
    // The body itself was created on the closed state. This create bulletin stands for its joining
    // the part.
    EXPECT_EQ(bulletins(active()), (Posted{{CREATE_BULLETIN, body}}));
    note();
    part.add(body); // already held: nothing
    // The null board also shows that the two bulletins checked next come from the move alone.
    EXPECT_EQ(active()->bb(), nullptr);
    second.add(body); // moves: leaves one part, joins the other
    EXPECT_EQ(bulletins(active()), (Posted{{DELETE_BULLETIN, body}, {CREATE_BULLETIN, body}}));
    note();
    second.remove(body);
    second.remove(other); // not held: nothing
    EXPECT_EQ(bulletins(active()), (Posted{{DELETE_BULLETIN, body}}));
    // A delete bulletin therefore does not prove that the entity is gone: here it only left its
    // part and is still alive.
    EXPECT_FALSE(body->is_deleted());
    // A deletion of a held entity is posted once, for the deletion and the leaving both.
    part.add(other);
    note();
    ASSERT_TRUE(api_del_entity(other).ok());
    EXPECT_EQ(count_of(bulletins(active()), DELETE_BULLETIN, other), 1);
    // Deleting the entity also takes it out of its part, with no call to remove().
    EXPECT_EQ(part.entity_count(), 0);
}

TEST_F(HistoryTest, PartListsItsEntitiesInOrderAndHoldsEachOnce) {
    BODY* a = nullptr;
    BODY* b = nullptr;
    ASSERT_TRUE(api_make_sphere(1, a).ok());
    ASSERT_TRUE(api_make_sphere(2, b).ok());
    PART part;
    PART other;
    part.add(b);
    part.add(a);
    part.add(a);
    part.add(a->lumps()[0]); // not top-level: refused
    // Four adds leave two entries: b and a are taken in, the second a is already held, and the
    // lump is refused.
    EXPECT_EQ(part.entity_count(), 2);
    other.add(b); // moves it
    // An entity belongs to one part at a time, so joining other takes b out of part.
    EXPECT_EQ(b->part(), &other);
    ENTITY_LIST out;
    part.collect_entities(out);
    ASSERT_EQ(out.iteration_count(), 1);
    EXPECT_EQ(out.first(), a);
    // Coming back puts b at the end, so the order is now a, b and not the b, a of the first adds.
    part.add(b);
    out.clear();
    part.collect_entities(out);
    EXPECT_EQ(entities_of(out), (std::vector<ENTITY*>{a, b}));

    // Many removals keep the order and the count of what is left.
    std::vector<APOINT*> points(100);
    for (APOINT*& p : points) {
        ASSERT_TRUE(api_make_point(QELposition(), p).ok());
        part.add(p);
    }
    // Keeps the points 0, 10, up to 90, ten in all. Once a is removed too, b and these ten make
    // 11, with b at index 0 and points[90] at index 10.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i % 10 != 0) part.remove(points[i]);
    }
    part.remove(a);
    out.clear();
    part.collect_entities(out);
    ASSERT_EQ(out.iteration_count(), 11);
    EXPECT_EQ(out[0], b);
    EXPECT_EQ(out[10], points[90]);
    EXPECT_EQ(part.entity_count(), 11);
}

TEST_F(HistoryTest, DeletingHistoryRefusesTheDefaultAndNull) {
    // Null and the default stream are refused with different codes: null counts as no history, the
    // default stream as a bad argument.
    EXPECT_EQ(api_delete_history(nullptr).error_number(), QUOR_NO_HISTORY);
    EXPECT_EQ(api_delete_history(stream_).error_number(), QUOR_BAD_ARGUMENT);
    HISTORY_STREAM* other = nullptr;
    ASSERT_TRUE(api_create_history(other).ok());
    EXPECT_NE(other, stream_);
    // A new stream comes with an active state already, the first of its chain.
    EXPECT_EQ(other->active_state()->partner(), nullptr);
    EXPECT_EQ(other->get_distribute_flag(), 0);
    other->set_distribute_flag(2);
    EXPECT_EQ(other->get_distribute_flag(), 2) << "the flag is kept as given";
    EXPECT_TRUE(api_delete_history(other).ok());
}

TEST_F(HistoryTest, WithoutADefaultStreamEntitiesPostNothing) {
    ASSERT_TRUE(api_set_default_history(nullptr).ok());
    // Starts as a real stream, so the null checked below must have come from the call.
    HISTORY_STREAM* none = stream_;
    ASSERT_TRUE(api_get_default_history(none).ok());
    EXPECT_EQ(none, nullptr);
    DELTA_STATE* state = nullptr;
    EXPECT_EQ(api_get_active_state(state).error_number(), QUOR_NO_HISTORY);
    DELTA_STATE* closed = nullptr;
    EXPECT_EQ(api_note_state(closed).error_number(), QUOR_NO_HISTORY);

    // Taken before the body is built, so that its whole life, from creation to deletion, has to
    // balance out to zero.
    const long long before = quor_get_memory_stats().live_blocks;
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, body).ok());
    EXPECT_EQ(body->history(), nullptr);
    // The stream is named because there is no default to fall back on. The part then has a stream
    // while the body has none, which sets apart the two ways a change is reported.
    PART part(stream_);
    part.add(body);
    part.clear_modified();
    ASSERT_TRUE(api_transform_entity(body, QELtransf::scaling(2)).ok());
    EXPECT_TRUE(part.is_modified()); // the part still learns of it
    ASSERT_TRUE(api_del_entity(body).ok());
    EXPECT_EQ(quor_get_memory_stats().live_blocks, before); // freed at once: no stream keeps it
    // Nothing reached the fixture's stream either, although the part holding the body was made
    // with it.
    EXPECT_EQ(active()->bb(), nullptr);
    ASSERT_TRUE(api_set_default_history(stream_).ok());
}

} // namespace
