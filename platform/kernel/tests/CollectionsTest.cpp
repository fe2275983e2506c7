/*
 * Checks how collections and groups hold entities: the order of members, additions that must be
 * refused, and what happens when a member or the holder itself is deleted. The fixture makes one
 * holder of each kind and wraps both in closures of the same shape, so one test body can run over
 * the two. Tests that need the collection's own walk, or many collections at once, work on
 * QELCOLLECTION directly.
 */
#include "ScopedHistory.h"

#include <functional>

namespace {

/// A collection or a group, seen through what both offer.
struct Holder {
    const char* name;
    // The same object the closures work on, kept so that a test can delete the holder or try to
    // add it to itself.
    ENTITY* entity;
    std::function<void(ENTITY*)> add, remove;
    std::function<std::vector<ENTITY*>()> members;
};

class CollectionsTest : public ScopedHistoryTest {
protected:
    void SetUp() override {
        ScopedHistoryTest::SetUp();
        QELCOLLECTION* collection = nullptr;
        QELGROUP* group = nullptr;
        ASSERT_TRUE(api_make_collection(collection).ok());
        ASSERT_TRUE(api_make_group(group).ok());
        // The closures copy the pointers, so they outlive these locals. The collection must stay
        // first: a later test casts holders_[0] to QELCOLLECTION.
        holders_ = {
            {"collection", collection, [collection](ENTITY* e) { collection->add(e); },
             [collection](ENTITY* e) { collection->remove(e); },
             [collection] {
                 std::vector<ENTITY*> out;
                 // The walk's position is kept in the collection, so each reading has to start it
                 // afresh.
                 collection->init();
                 while (ENTITY* e = collection->next())
                     out.push_back(e);
                 EXPECT_EQ(collection->member_count(), static_cast<int>(out.size()));
                 return out;
             }},
            {"group", group, [group](ENTITY* e) { group->add(e); }, [group](ENTITY* e) { group->remove(e); },
             [group] { return group->members(); }},
        };
    }

    // Makes n points at x = 0 to n - 1. Failures are recorded with EXPECT because ASSERT only
    // works in functions returning void.
    std::vector<ENTITY*> points(int n) {
        std::vector<ENTITY*> out;
        for (int i = 0; i < n; ++i) {
            APOINT* p = nullptr;
            EXPECT_TRUE(api_make_point(QELposition(i, 0, 0), p).ok());
            out.push_back(p);
        }
        return out;
    }

    std::vector<Holder> holders_;
};

TEST_F(CollectionsTest, MembersKeepTheirOrderThroughManyRemovals) {
    for (const Holder& h : holders_) {
        SCOPED_TRACE(h.name);
        const std::vector<ENTITY*> all = points(300);
        for (ENTITY* e : all)
            h.add(e);
        h.add(all[5]); // held already
        std::vector<ENTITY*> kept;
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Keeps indices 3, 10, ... 297, which is 43 of the 300. Index 5 is among those removed
            // once, so a second entry left by the repeated add would show up in the comparison.
            if (i % 7 == 3) {
                kept.push_back(all[i]);
            } else {
                h.remove(all[i]);
            }
        }
        h.remove(all[0]); // no longer held
        EXPECT_EQ(h.members(), kept);
        // Deleting the rest one by one empties the holder; a re-added member comes last.
        h.add(all[0]);
        // Stops one short of the end, so point 297 survives and stands before the re-added point
        // 0.
        for (std::size_t i = 0; i + 1 < kept.size(); ++i)
            ASSERT_TRUE(api_del_entity(kept[i]).ok());
        EXPECT_EQ(h.members(), (std::vector<ENTITY*>{kept.back(), all[0]}));
    }
}

TEST_F(CollectionsTest, RefusedAdditionsPostNothing) {
    for (const Holder& h : holders_) {
        SCOPED_TRACE(h.name);
        const std::vector<ENTITY*> live = points(2);
        const std::vector<ENTITY*> deleted = points(1);
        ASSERT_TRUE(api_del_entity(deleted[0]).ok());
        h.add(live[0]);
        DELTA_STATE* closed = nullptr;
        // Closing the state leaves no open bulletin board, so a board found below can only come
        // from the calls that follow.
        ASSERT_TRUE(api_note_state(closed).ok());

        // A deleted member would be freed with its stream while still listed.
        for (ENTITY* refused : {static_cast<ENTITY*>(nullptr), h.entity, live[0], deleted[0]})
            h.add(refused);
        // Removing an entity that was not held must be as silent as a refused addition.
        h.remove(live[1]);
        EXPECT_EQ(active()->bb(), nullptr);
        EXPECT_EQ(h.members(), (std::vector<ENTITY*>{live[0]}));

        // A real removal does open a board, which shows that the null check above can fail.
        h.remove(live[0]);
        EXPECT_NE(active()->bb(), nullptr);
        EXPECT_TRUE(h.members().empty());
    }
}

TEST_F(CollectionsTest, ADeletedHolderTakesNoMembers) {
    for (const Holder& h : holders_) {
        SCOPED_TRACE(h.name);
        const std::vector<ENTITY*> member = points(1);
        ASSERT_TRUE(api_del_entity(h.entity).ok());
        // The holder is still readable after its deletion, so it can be asked to add and to list.
        h.add(member[0]);
        EXPECT_TRUE(h.members().empty());
        ASSERT_TRUE(api_del_entity(member[0]).ok());
    }
}

TEST_F(CollectionsTest, WalkingWhileRemovingVisitsEveryMember) {
    auto* collection = static_cast<QELCOLLECTION*>(holders_[0].entity);
    const std::vector<ENTITY*> all = points(40);
    for (ENTITY* e : all)
        collection->add(e);
    std::vector<ENTITY*> walked;
    collection->init();
    while (ENTITY* e = collection->next()) {
        walked.push_back(e);
        collection->remove(e);
        // Points 0 to 9 are gone by now and point 30 is still ahead, so the walk must pass over it
        // and return 39 points.
        if (walked.size() == 10) collection->remove(all[30]); // one not walked yet
    }
    std::vector<ENTITY*> expected = all;
    expected.erase(expected.begin() + 30);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(collection->member_count(), 0);
}

TEST_F(CollectionsTest, AnEntityLeavesEveryHolderWhenDeleted) {
    const std::vector<ENTITY*> member = points(1);
    std::vector<QELCOLLECTION*> collections(30);
    for (QELCOLLECTION*& c : collections) {
        ASSERT_TRUE(api_make_collection(c).ok());
        c->add(member[0]);
    }
    // Half the holders go first; the rest must still learn of the deletion.
    for (std::size_t i = 0; i < collections.size(); i += 2)
        ASSERT_TRUE(api_del_entity(collections[i]).ok());
    ASSERT_TRUE(api_del_entity(member[0]).ok());
    // The odd indices are the 15 collections that were not deleted.
    for (std::size_t i = 1; i < collections.size(); i += 2)
        EXPECT_EQ(collections[i]->member_count(), 0) << i;
}

} // namespace
