/*
 * Checks how ENTITY_LIST answers adds, removals, lookups, counts and walks. Short tests over four
 * points spell out the rules: an entry keeps its index, a removal leaves a null hole, and lookup
 * and remove take the lowest index that still holds the entity. The last test then runs the same
 * pseudo-random operations on an ENTITY_LIST and on PlainList, a vector searched from the front,
 * and compares their answers step by step.
 */
#include "ScopedHistory.h"

#include <utility>
#include <vector>

namespace {

class EntityListTest : public ScopedHistoryTest {
protected:
    void SetUp() override {
        ScopedHistoryTest::SetUp();
        for (APOINT*& p : points_)
            ASSERT_TRUE(api_make_point(QELposition(), p).ok());
    }
    // Four separate entities at one and the same position, so a list that compared geometry
    // instead of pointers would take them for duplicates.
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
    // The check after this one needs this walk to have run the list's own cursor to the end:
    // straight after first(), next() would give points_[3].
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
    // Takes only the copy at index 0; the one at 2 is then the lowest.
    list.remove(points_[0]);
    EXPECT_EQ(list.lookup(points_[0]), 2); // the remaining copy
    list.remove(points_[0]);
    EXPECT_EQ(list.lookup(points_[0]), -1);
    EXPECT_EQ(list.iteration_count(), 1);
}

TEST_F(EntityListTest, CopiesHandTheIndexOnInTheirOrder) {
    // The five adds below fill slots 0 to 4 with points 0, 1, 0, 1, 0.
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
    // Point 0 goes from slot 0, then 2, then 4; the removal of point 1 in between takes slot 1 and
    // must leave the order of the others alone, with only slot 3 held at the end.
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
    // first() starts over from the front on each pass, where the holes pile up. The order only
    // comes out right if remove(e) clears the very slot first() found, the lowest of up to 50
    // copies.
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
    // Adding a list to itself must end, and changes nothing because its entities are already held.
    a.add(a);
    EXPECT_EQ(a.count(), 3);

    a.clear();
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.first(), nullptr);
    a.init();
    EXPECT_EQ(a.next(), nullptr);
    EXPECT_EQ(a.lookup(points_[0]), -1);
}

// A plain list with linear searches: what a list must answer, short or long.
struct PlainList {
    std::vector<ENTITY*> items;
    // A null argument would match a hole, so callers pass real entities only.
    int lookup(const ENTITY* e) const {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == e) return static_cast<int>(i);
        return -1;
    }
    int add(ENTITY* e, int check) {
        const int held = lookup(e);
        if (held >= 0 && check != 0) return held;
        items.push_back(e);
        return static_cast<int>(items.size()) - 1;
    }
    int remove(const ENTITY* e) {
        const int at = lookup(e);
        // Blanking the slot rather than erasing it keeps the later indices valid.
        if (at >= 0) items[static_cast<std::size_t>(at)] = nullptr;
        return at;
    }
    std::vector<ENTITY*> held() const {
        std::vector<ENTITY*> out;
        for (ENTITY* e : items)
            if (e != nullptr) out.push_back(e);
        return out;
    }
};

// Mixed adds (checked and not), removes and merges on lists from a few entries to well past
// the size at which a list starts indexing, against the plain list.
TEST_F(EntityListTest, ShortAndLongListsAnswerAsAPlainList) {
    std::vector<ENTITY*> pool;
    for (int i = 0; i < 40; ++i) {
        APOINT* p = nullptr;
        ASSERT_TRUE(api_make_point(QELposition(i, 0, 0), p).ok());
        pool.push_back(p);
    }
    struct Case {
        int steps, entities;
    };
    // A step adds at most one entry, so the step count caps the length: 6 in the first case, 300
    // in the last. With 40 steps over 12 entities, repeats are certain.
    const Case cases[] = {{6, 4}, {16, 20}, {17, 20}, {40, 12}, {300, 40}};
    // A fixed seed gives the same operations on each run. It carries on from case to case, so
    // changing one case alters the draws of those after it.
    unsigned seed = 12345;
    const auto draw = [&seed](unsigned n) {
        // Unsigned overflow wraps by definition. The low bits of such a generator repeat quickly,
        // so the draw uses the bits from 16 up.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        ENTITY_LIST list;
        PlainList plain;
        for (int step = 0; step < c.steps; ++step) {
            ENTITY* e = pool[draw(static_cast<unsigned>(c.entities))];
            // On average one draw in five removes, one adds unchecked and three add checked.
            // ASSERT stops at the first difference, as later answers would only follow from it.
            switch (draw(5)) {
            case 0:
                ASSERT_EQ(list.remove(e), plain.remove(e));
                break;
            case 1:
                ASSERT_EQ(list.add(e, 0), plain.add(e, 0));
                break;
            default:
                ASSERT_EQ(list.add(e, 1), plain.add(e, 1));
                break;
            }
            ASSERT_EQ(list.count(), static_cast<int>(plain.items.size()));
            ASSERT_EQ(list.iteration_count(), static_cast<int>(plain.held().size()));
        }
        for (ENTITY* e : pool)
            EXPECT_EQ(list.lookup(e), plain.lookup(e));
        EXPECT_EQ(entities_of(list), plain.held());
        EXPECT_EQ(list.first(), plain.held().empty() ? nullptr : plain.held().front());
        // Merging into an empty list, from lists with holes, without holes, and without copies.
        ENTITY_LIST compact, unique;
        PlainList plainUnique;
        for (ENTITY* e : plain.held()) {
            compact.add(e, 0);
            unique.add(e, 1);
            plainUnique.add(e, 1);
        }
        const std::pair<const ENTITY_LIST*, std::vector<ENTITY*>> sources[] = {
            {&list, plain.held()}, {&compact, plain.held()}, {&unique, plainUnique.held()}};
        for (const auto& source : sources) {
            for (int check : {0, 1}) {
                SCOPED_TRACE(check);
                ENTITY_LIST merged;
                PlainList expected;
                merged.add(*source.first, check);
                for (ENTITY* e : source.second)
                    expected.add(e, check);
                EXPECT_EQ(entities_of(merged), expected.held());
                for (ENTITY* e : pool)
                    EXPECT_EQ(merged.lookup(e), expected.lookup(e));
                // The merged list goes on as one built by adds.
                EXPECT_EQ(merged.add(pool[0], 0), expected.add(pool[0], 0));
                // If the merge brought in pool[0], this takes a merged copy and the lookup must
                // then find a later one; otherwise both end at -1.
                EXPECT_EQ(merged.remove(pool[0]), expected.remove(pool[0]));
                EXPECT_EQ(merged.lookup(pool[0]), expected.lookup(pool[0]));
            }
        }
    }
}

} // namespace
