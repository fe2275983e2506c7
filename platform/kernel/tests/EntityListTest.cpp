#include "ScopedHistory.h"

namespace {

class EntityListTest : public ScopedHistoryTest {
protected:
    void SetUp() override {
        ScopedHistoryTest::SetUp();
        for (APOINT*& p : points_)
            ASSERT_TRUE(api_make_point(QELposition(), p).ok());
    }
    APOINT* points_[4] = {};
};

TEST_F(EntityListTest, AddChecksForDuplicatesAndIgnoresNull) {
    ENTITY_LIST list;
    EXPECT_EQ(list.add(points_[0]), 0);
    EXPECT_EQ(list.add(points_[1], 1), 1);
    EXPECT_EQ(list.add(points_[0], 1), 0); // already held: its index
    EXPECT_EQ(list.add(nullptr), -1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.lookup(points_[1]), 1);
    EXPECT_EQ(list.lookup(points_[2]), -1);
    EXPECT_EQ(list.lookup(nullptr), -1);
}

TEST_F(EntityListTest, RemovingLeavesAHoleThatIterationSkips) {
    ENTITY_LIST list;
    for (APOINT* p : points_)
        list.add(p);
    EXPECT_EQ(list.remove(points_[0]), 0);
    EXPECT_EQ(list.remove(points_[2]), 2);
    EXPECT_EQ(list.remove(points_[2]), -1);
    EXPECT_EQ(list.count(), 4); // holes stay counted
    EXPECT_EQ(list.iteration_count(), 2);
    EXPECT_EQ(list[0], nullptr);
    EXPECT_EQ(list[3], points_[3]);
    EXPECT_EQ(list[4], nullptr);
    EXPECT_EQ(list[-1], nullptr);
    EXPECT_EQ(list.lookup(points_[3]), 3); // indices are stable
    EXPECT_EQ(list.first(), points_[1]);
    EXPECT_EQ(entities_of(list), (std::vector<ENTITY*>{points_[1], points_[3]}));
    EXPECT_EQ(list.next(), nullptr);    // stays at the end until init
    EXPECT_EQ(list.add(points_[0]), 4); // re-added at the end
}

TEST_F(EntityListTest, UncheckedAddKeepsDuplicatesFindable) {
    ENTITY_LIST list;
    list.add(points_[0]);
    list.add(points_[1]);
    EXPECT_EQ(list.add(points_[0], 0), 2);
    EXPECT_EQ(list.iteration_count(), 3);
    EXPECT_EQ(list.lookup(points_[0]), 0);
    list.remove(points_[0]);
    EXPECT_EQ(list.lookup(points_[0]), 2); // the remaining copy
    list.remove(points_[0]);
    EXPECT_EQ(list.lookup(points_[0]), -1);
    EXPECT_EQ(list.iteration_count(), 1);
}

TEST_F(EntityListTest, CopiesHandTheIndexOnInTheirOrder) {
    ENTITY_LIST list;
    list.add(points_[0]);
    list.add(points_[1]);
    list.add(points_[0], 0);
    list.add(points_[1], 0);
    list.add(points_[0], 0);
    struct Step {
        APOINT* removed;
        int removed_at, next_lookup;
    };
    const Step steps[] = {{points_[0], 0, 2}, {points_[0], 2, 4}, {points_[1], 1, 3}, {points_[0], 4, -1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.removed_at);
        EXPECT_EQ(list.remove(s.removed), s.removed_at);
        EXPECT_EQ(list.lookup(s.removed), s.next_lookup);
    }
    // Copies of a copy that is left chain on after it.
    EXPECT_EQ(list.add(points_[1], 0), 5);
    EXPECT_EQ(list.remove(points_[1]), 3);
    EXPECT_EQ(list.lookup(points_[1]), 5);
    EXPECT_EQ(list.remove(points_[1]), 5);
    EXPECT_EQ(list.remove(points_[1]), -1);
    EXPECT_EQ(list.iteration_count(), 0);
    EXPECT_EQ(list.first(), nullptr);
}

TEST_F(EntityListTest, DrainingFromTheFrontGivesEveryEntityInOrder) {
    ENTITY_LIST list;
    std::vector<ENTITY*> added;
    for (int round = 0; round < 50; ++round) {
        for (APOINT* p : points_) {
            list.add(p, 0);
            added.push_back(p);
        }
    }
    std::vector<ENTITY*> drained;
    while (ENTITY* e = list.first()) {
        drained.push_back(e);
        list.remove(e);
    }
    EXPECT_EQ(drained, added);
    list.add(points_[2]);
    EXPECT_EQ(list.first(), points_[2]);
    list.clear();
    list.add(points_[3]);
    EXPECT_EQ(list.first(), points_[3]);
}

TEST_F(EntityListTest, CopiesAreIndependentAndListsMerge) {
    ENTITY_LIST a;
    a.add(points_[0]);
    a.add(points_[1]);
    ENTITY_LIST b = a;
    b.remove(points_[0]);
    b.add(points_[2]);
    EXPECT_EQ(a.iteration_count(), 2);
    EXPECT_EQ(a.lookup(points_[2]), -1);
    EXPECT_EQ(b.lookup(points_[0]), -1);

    a.add(b); // holes are not copied, held entities not repeated
    EXPECT_EQ(entities_of(a), (std::vector<ENTITY*>{points_[0], points_[1], points_[2]}));
    a.add(a);
    EXPECT_EQ(a.count(), 3);

    a.clear();
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.first(), nullptr);
    a.init();
    EXPECT_EQ(a.next(), nullptr);
    EXPECT_EQ(a.lookup(points_[0]), -1);
}

} // namespace
