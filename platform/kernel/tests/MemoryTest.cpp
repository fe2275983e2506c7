/*
 * Checks the kernel's memory counters by taking a snapshot, allocating and freeing, then comparing
 * a second snapshot with the first. The counters run on from whatever happened earlier in the
 * process, so the tests compare differences, not absolute values. Live counts must return to their
 * starting values once blocks are given back, while total counts keep growing. The same balance is
 * checked for raw blocks, for objects made with new, across threads, and for a whole history
 * stream with its entities.
 */
#include "ScopedHistory.h"
#include "SmallBlocks.h"

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Declares no allocation operators of its own, so both forms of new, and delete, come from its
// base.
struct Counted : QUOR_OBJECT {
    double payload[4] = {};
};

TEST(MemoryTest, BlocksAndBytesAreCountedUntilGivenBack) {
    const quor_memory_stats before = quor_get_memory_stats();
    const quor_file_memory_stats fileBefore = quor_get_file_memory_stats(__FILE__);
    int bookkeeping = 0;
    // The only call here that passes an index, so it alone moves this file's counts; the other
    // five blocks show up only in the overall ones.
    void* a = quor_allocate(100, QUOR_MEM_GENERAL, QUOR_CALL_ARRAY, __FILE__, __LINE__, &bookkeeping);
    void* b = quor_allocate(0, QUOR_MEM_DEFAULT, QUOR_CALL_OBJECT, __FILE__, __LINE__, nullptr);
    void* c = quor_allocate(0, QUOR_MEM_DEFAULT, QUOR_CALL_OBJECT, __FILE__, __LINE__, nullptr);
    // Blocks on both sides of the small-block store's limit.
    const std::size_t sizes[] = {kQuorSmallBlockBytes / 2, kQuorSmallBlockBytes, 4 * kQuorSmallBlockBytes};
    std::vector<void*> sized;
    for (std::size_t bytes : sizes)
        sized.push_back(quor_allocate(bytes, QUOR_MEM_GENERAL, QUOR_CALL_ARRAY, __FILE__, __LINE__, nullptr));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, c); // zero-size blocks are distinct
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t), 0u);
    quor_memory_stats during = quor_get_memory_stats();
    // Six blocks: a, b, c and the three in sized. The two zero-size blocks count as blocks though
    // they add no bytes.
    EXPECT_EQ(during.live_blocks - before.live_blocks, 6);
    // The sized blocks add 0.5 + 1 + 4 = 5.5 times the limit. This is exact only while the limit
    // is even, because the half size comes from an integer division.
    EXPECT_EQ(during.live_bytes - before.live_bytes, static_cast<long long>(100 + 5.5 * kQuorSmallBlockBytes));
    EXPECT_EQ(during.total_blocks - before.total_blocks, 6);
    // Only the block allocated through an index is counted on its file.
    EXPECT_GT(bookkeeping, 0) << "the allocator keeps its slot in the index";
    const quor_file_memory_stats fileDuring = quor_get_file_memory_stats(__FILE__);
    EXPECT_EQ(fileDuring.live_blocks - fileBefore.live_blocks, 1);
    EXPECT_EQ(fileDuring.total_blocks - fileBefore.total_blocks, 1);
    EXPECT_EQ(quor_get_file_memory_stats("Other.cpp").total_blocks, 0);

    // An array block may also go back through the operator; it must lower the same counters that
    // quor_free lowers for the others.
    QUOR_STD_TYPE_OBJECT::operator delete[](a);
    quor_free(b);
    quor_free(c);
    for (void* block : sized)
        quor_free(block);
    // Giving back null must change no count, or the comparisons below would be off by one.
    quor_free(nullptr);
    const quor_memory_stats after = quor_get_memory_stats();
    EXPECT_EQ(after.live_blocks, before.live_blocks);
    EXPECT_EQ(after.live_bytes, before.live_bytes);
    const quor_file_memory_stats fileAfter = quor_get_file_memory_stats(__FILE__);
    EXPECT_EQ(fileAfter.live_blocks, fileBefore.live_blocks);
    // The total does not drop when the block is freed.
    EXPECT_EQ(fileAfter.total_blocks - fileBefore.total_blocks, 1);
}

TEST(MemoryTest, KernelObjectsAreCountedWithEitherAllocationForm) {
    const quor_memory_stats before = quor_get_memory_stats();
    const quor_file_memory_stats fileBefore = quor_get_file_memory_stats("Counted.cpp");
    // Static, so a repeated run in the same process goes on using the index it already holds.
    static int bookkeeping = 0;
    auto* plain = new Counted;
    auto* placed = new (QUOR_MEM_GENERAL, "Counted.cpp", __LINE__, &bookkeeping) Counted;
    EXPECT_EQ(quor_get_memory_stats().live_blocks - before.live_blocks, 2);
    EXPECT_EQ(quor_get_file_memory_stats("Counted.cpp").live_blocks - fileBefore.live_blocks, 1)
        << "only the placed object is counted on its file";
    // A lower bound only: the test does not require the counted size to equal sizeof exactly.
    EXPECT_GE(quor_get_memory_stats().live_bytes - before.live_bytes, static_cast<long long>(2 * sizeof(Counted)));
    delete plain;
    // Plain delete names no file, yet the count of Counted.cpp must still go down.
    delete placed;
    EXPECT_EQ(quor_get_memory_stats().live_blocks, before.live_blocks);
    EXPECT_EQ(quor_get_memory_stats().live_bytes, before.live_bytes);
    EXPECT_EQ(quor_get_file_memory_stats("Counted.cpp").live_blocks, fileBefore.live_blocks);
}

TEST(MemoryTest, ConcurrentAllocationsBalance) {
    const quor_memory_stats before = quor_get_memory_stats();
    const quor_file_memory_stats fileBefore = quor_get_file_memory_stats("Threads.cpp");
    static int shared = 0; // one index that every thread allocates through
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 1000; ++i) {
                // Sizes run from 0 (i = 0, t = 0) to 1002 (i = 999, t = 3), so the threads ask for
                // overlapping sizes at the same time.
                void* p = quor_allocate(static_cast<std::size_t>(i + t), QUOR_MEM_GENERAL, QUOR_CALL_ARRAY,
                                        "Threads.cpp", __LINE__, &shared);
                quor_free(p);
            }
        });
    }
    // The counters are read only after every thread has finished; 4 threads times 1000 rounds give
    // the 4000 expected below, and a lost increment would leave fewer.
    for (std::thread& th : threads)
        th.join();
    const quor_memory_stats after = quor_get_memory_stats();
    EXPECT_EQ(after.live_blocks, before.live_blocks);
    EXPECT_EQ(after.live_bytes, before.live_bytes);
    EXPECT_EQ(after.total_blocks - before.total_blocks, 4000);
    const quor_file_memory_stats fileAfter = quor_get_file_memory_stats("Threads.cpp");
    EXPECT_EQ(fileAfter.live_blocks, fileBefore.live_blocks);
    EXPECT_EQ(fileAfter.total_blocks - fileBefore.total_blocks, 4000) << "one slot for the shared index";
}

TEST(MemoryTest, MemorySystemStartsAndEndsAreCounted) {
    const quor_memory_stats before = quor_get_memory_stats();
    initialize_mmgr_system();
    terminate_mmgr_system();
    // The second end has no matching start and is still counted, hence one start and two ends.
    terminate_mmgr_system();
    const quor_memory_stats after = quor_get_memory_stats();
    EXPECT_EQ(after.mmgr_initialized - before.mmgr_initialized, 1);
    EXPECT_EQ(after.mmgr_terminated - before.mmgr_terminated, 2);
}

TEST(MemoryTest, DeletingAStreamGivesBackItsEntities) {
    // Taken before the stream exists, so the stream's own blocks must be given back too.
    const quor_memory_stats before = quor_get_memory_stats();
    HISTORY_STREAM* previous = nullptr;
    HISTORY_STREAM* stream = nullptr;
    ASSERT_TRUE(api_get_default_history(previous).ok());
    ASSERT_TRUE(api_create_history(stream).ok());
    ASSERT_TRUE(api_set_default_history(stream).ok());
    BODY* deleted = nullptr;
    BODY* kept = nullptr;
    FACET_BODY* facets = nullptr;
    ASSERT_TRUE(api_make_cylinder(1, 1, deleted).ok());
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, kept).ok());
    ASSERT_TRUE(api_make_facet_body({facet_face_data{{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}}}, facets).ok());
    ASSERT_TRUE(api_rh_set_entity_rgb(kept, rgb_color(1, 1, 1)).ok());
    // The deleted body is left to the stream, whose deletion must release it along with the bodies
    // still alive.
    ASSERT_TRUE(api_del_entity(deleted).ok());
    // Shows that the work above was counted at all; otherwise the final equalities could hold
    // trivially.
    EXPECT_GT(quor_get_memory_stats().live_blocks, before.live_blocks);
    // Must come before the deletion, since the kernel refuses to delete a stream that is still a
    // thread's default.
    ASSERT_TRUE(api_set_default_history(previous).ok());
    ASSERT_TRUE(api_delete_history(stream).ok());
    EXPECT_EQ(quor_get_memory_stats().live_blocks, before.live_blocks);
    EXPECT_EQ(quor_get_memory_stats().live_bytes, before.live_bytes);
}

} // namespace
