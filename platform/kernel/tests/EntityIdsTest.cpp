/*
 * Checks the integer ids that the kernel gives to entities and the lookup from an id back to its
 * entity. The first two tests run on one thread and cover lookup per stream, deletion, and that
 * asking for an id records no change. The other three add threads: each on its own stream, all
 * asking for the same entities, and lookups running while ids are being given. They work with the
 * fixture's `stream_` and put it back as the default after switching away.
 */
#include "ScopedHistory.h"

#include <atomic>
#include <set>
#include <thread>

namespace {

TEST_F(ScopedHistoryTest, KernelIdsAreStableUniqueAndLookedUpInTheirStream) {
    BODY* a = nullptr;
    BODY* b = nullptr;
    ASSERT_TRUE(api_make_sphere(1, a).ok());
    ASSERT_TRUE(api_make_sphere(1, b).ok());
    // Ids are expected to start at 1, so a -1 left in place would show that a call wrote nothing.
    int id_a = -1, id_b = -1, again = -1;
    ASSERT_TRUE(api_get_entity_id(a, id_a).ok());
    ASSERT_TRUE(api_get_entity_id(b, id_b).ok());
    ASSERT_TRUE(api_get_entity_id(a, again).ok());
    EXPECT_GE(id_a, 1);
    EXPECT_NE(id_a, id_b);
    EXPECT_EQ(again, id_a);

    ENTITY* found = nullptr;
    ASSERT_TRUE(api_get_entity_from_id(id_b, found).ok());
    EXPECT_EQ(found, b);
    ASSERT_TRUE(api_get_entity_from_id(id_a, found, stream_).ok());
    EXPECT_EQ(found, a);
    ASSERT_TRUE(api_get_entity_from_id(id_a, found, previous_).ok()); // another stream does not know it
    EXPECT_EQ(found, nullptr);
    // Starting from a non-null pointer proves that the lookup itself resets `found`. An unknown id
    // is a success with a null result, not an error.
    found = a;
    ASSERT_TRUE(api_get_entity_from_id(-5, found).ok());
    EXPECT_EQ(found, nullptr);

    ASSERT_TRUE(api_del_entity(b).ok());
    ASSERT_TRUE(api_get_entity_from_id(id_b, found).ok());
    EXPECT_EQ(found, nullptr); // a deleted entity is not found

    int unused = 0;
    EXPECT_EQ(api_get_entity_id(nullptr, unused).error_number(), QUOR_NULL_ENTITY);
}

TEST_F(ScopedHistoryTest, GivingAnIdIsNotAModelChange) {
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, body).ok());
    PART part;
    part.add(body);
    part.clear_modified();
    DELTA_STATE* closed = nullptr;
    // Building the cuboid is itself a change, so the part's flag is cleared and the state noted
    // first. What the checks below see can then come only from the id requests.
    ASSERT_TRUE(api_note_state(closed).ok());

    ENTITY_LIST faces;
    ASSERT_TRUE(api_get_faces(body, faces).ok());
    for (ENTITY* f : entities_of(faces)) {
        int id = 0;
        ASSERT_TRUE(api_get_entity_id(f, id).ok());
    }
    EXPECT_EQ(active()->stamp, 0);
    EXPECT_EQ(active()->bb(), nullptr);
    EXPECT_FALSE(part.is_modified());
    part.remove(body);
}

TEST_F(ScopedHistoryTest, IdsAreUniqueAcrossThreads) {
    // One model (stream) per thread, built here: each thread then only touches its own.
    constexpr int kThreads = 4, kPerThread = 200;
    std::vector<HISTORY_STREAM*> streams(kThreads);
    std::vector<std::vector<ENTITY*>> models(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_TRUE(api_create_history(streams[t]).ok());
        // Points are made in the default stream, so it is switched for each model before its
        // points are created.
        ASSERT_TRUE(api_set_default_history(streams[t]).ok());
        for (int i = 0; i < kPerThread; ++i) {
            APOINT* p = nullptr;
            ASSERT_TRUE(api_make_point(QELposition(i, 0, 0), p).ok());
            models[t].push_back(p);
        }
    }
    ASSERT_TRUE(api_set_default_history(stream_).ok());

    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it. The outer vectors already
        // have their full size, so each thread grows only its own `ids[t]`.
        threads.emplace_back([&, t] {
            for (ENTITY* e : models[t]) {
                int id = 0;
                if (api_get_entity_id(e, id).ok()) ids[t].push_back(id);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();

    // The set drops duplicates, so a repeated id, or one missing after a failed call, leaves fewer
    // than the 4 * 200 = 800 entries expected below.
    std::set<int> all;
    for (int t = 0; t < kThreads; ++t) {
        all.insert(ids[t].begin(), ids[t].end());
        ENTITY* found = nullptr;
        ASSERT_TRUE(api_get_entity_from_id(ids[t].back(), found, streams[t]).ok());
        EXPECT_EQ(found, models[t].back());
        // The stream is deleted only after its lookup, which still needs the points in it.
        EXPECT_TRUE(api_delete_history(streams[t]).ok());
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST_F(ScopedHistoryTest, ThreadsAskingForTheSameFreshIdsAgreeOnThem) {
    // Ids are read without a lock once given; the first request of several threads at once must
    // still give each entity one id, the one its stream finds it by.
    constexpr int kThreads = 4, kEntities = 500;
    std::vector<ENTITY*> model;
    for (int i = 0; i < kEntities; ++i) {
        APOINT* p = nullptr;
        ASSERT_TRUE(api_make_point(QELposition(i, 0, 0), p).ok());
        model.push_back(p);
    }
    // Every slot exists before the threads start, so they write to separate ints and no vector
    // grows under them.
    std::vector<std::vector<int>> ids(kThreads, std::vector<int>(kEntities, -1));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEntities; ++i)
                api_get_entity_id(model[static_cast<std::size_t>(i)], ids[t][static_cast<std::size_t>(i)]);
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (int i = 0; i < kEntities; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(ids[t][at], ids[0][at]) << "entity " << i;
        // Agreement alone would not be enough: if all calls failed, the slots would all hold -1.
        // The lookup also ties the common id to the right entity.
        ENTITY* found = nullptr;
        ASSERT_TRUE(api_get_entity_from_id(ids[0][at], found, stream_).ok());
        ASSERT_EQ(found, model[at]) << "entity " << i;
    }
}

TEST_F(ScopedHistoryTest, LookupsBesideIdsGivenOnAnotherThreadSeeEachEntityWhole) {
    // A pick looks entities up by id while a pass, on another thread, gives the model's new
    // entities their first ids: every lookup finds nothing or the entity of that id.
    constexpr int kEntities = 2000;
    std::vector<ENTITY*> model;
    for (int i = 0; i < kEntities; ++i) {
        APOINT* p = nullptr;
        ASSERT_TRUE(api_make_point(QELposition(i, 0, 0), p).ok());
        model.push_back(p);
    }
    int first = 0;
    // The first id marks where the scan below begins. The scan expects the others to follow in
    // sequence; an id beyond the range would merely go unscanned.
    ASSERT_TRUE(api_get_entity_id(model.front(), first).ok());

    std::atomic<bool> giving{true};
    std::thread pass([&] {
        for (ENTITY* e : model) {
            int id = 0;
            api_get_entity_id(e, id);
        }
        giving = false;
    });
    int wrong = 0;
    // The body runs before the flag is read, so at least one whole scan happens even if the other
    // thread has already finished.
    do {
        for (int id = first; id < first + kEntities; ++id) {
            ENTITY* found = nullptr;
            api_get_entity_from_id(id, found, stream_);
            // Null is fine, as the id may not be given yet. Mismatches are counted instead of
            // asserted, because a fatal assertion would return while `pass` is still joinable, and
            // destroying it would end the program.
            if (found != nullptr && found->kernel_id() != id) ++wrong;
        }
    } while (giving);
    pass.join();
    EXPECT_EQ(wrong, 0);
    ENTITY* last = nullptr;
    int id = 0;
    // With the other thread joined, the last entity must be found by its id, which shows that the
    // pass left the lookup complete up to its end.
    ASSERT_TRUE(api_get_entity_id(model.back(), id).ok());
    ASSERT_TRUE(api_get_entity_from_id(id, last, stream_).ok());
    EXPECT_EQ(last, model.back());
}

} // namespace
