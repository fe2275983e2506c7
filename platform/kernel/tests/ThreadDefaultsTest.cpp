#include "QuorKernel/QuorKernel.h"
#include "ScopedHistory.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

HISTORY_STREAM* default_stream() {
    HISTORY_STREAM* stream = nullptr;
    EXPECT_TRUE(api_get_default_history(stream).ok());
    return stream;
}

MESH_MANAGER* installed_manager() {
    MESH_MANAGER* manager = nullptr;
    EXPECT_TRUE(api_get_mesh_manager(manager).ok());
    return manager;
}

/// Runs `work` on a new thread and waits for it.
template <class Work> void on_another_thread(Work&& work) { std::thread(std::forward<Work>(work)).join(); }

// Each thread has its own default stream and mesh manager: what one sets, another never sees.
TEST_F(ScopedHistoryTest, DefaultsBelongToTheThreadThatSetsThem) {
    INDEXED_MESH_MANAGER manager;
    ASSERT_TRUE(api_set_mesh_manager(&manager).ok());
    HISTORY_STREAM* started_with = nullptr;
    on_another_thread([&] {
        started_with = default_stream();
        EXPECT_EQ(installed_manager(), nullptr) << "a thread starts without a manager";
        // Entities made here go to this thread's default, not to the test thread's.
        HISTORY_STREAM* own = nullptr;
        ASSERT_TRUE(api_create_history(own).ok());
        ASSERT_TRUE(api_set_default_history(own).ok());
        APOINT* point = nullptr;
        ASSERT_TRUE(api_make_point(QELposition(1, 2, 3), point).ok());
        EXPECT_EQ(point->history(), own);
        ASSERT_TRUE(api_set_default_history(started_with).ok());
        EXPECT_TRUE(api_delete_history(own).ok());
    });
    EXPECT_NE(started_with, nullptr);
    EXPECT_NE(started_with, stream_);
    EXPECT_EQ(default_stream(), stream_);
    EXPECT_EQ(installed_manager(), &manager);
    on_another_thread([&] { EXPECT_EQ(default_stream(), started_with) << "every thread starts on one stream"; });
    ASSERT_TRUE(api_set_mesh_manager(nullptr).ok());
}

// The kernel refuses to delete a stream that some thread still makes entities in, or that new
// threads start with, and takes a manager that is destroyed out of every thread holding it.
TEST_F(ScopedHistoryTest, DeletionsReachEveryThread) {
    HISTORY_STREAM* initial = nullptr;
    on_another_thread([&] { initial = default_stream(); });
    EXPECT_EQ(api_delete_history(initial).error_number(), QUOR_BAD_ARGUMENT);
    EXPECT_EQ(api_delete_history(stream_).error_number(), QUOR_BAD_ARGUMENT) << "this thread's default";

    HISTORY_STREAM* theirs = nullptr;
    ASSERT_TRUE(api_create_history(theirs).ok());
    auto* manager = new INDEXED_MESH_MANAGER;
    const int live = INDEXED_MESH_MANAGER::live_count();
    on_another_thread([&] {
        ASSERT_TRUE(api_set_default_history(theirs).ok());
        ASSERT_TRUE(api_set_mesh_manager(manager).ok());
        on_another_thread([&] {
            EXPECT_EQ(api_delete_history(theirs).error_number(), QUOR_BAD_ARGUMENT) << "another thread's default";
            delete manager;
        });
        EXPECT_EQ(installed_manager(), nullptr) << "the destroyed manager left this thread too";
        EXPECT_EQ(INDEXED_MESH_MANAGER::live_count(), live - 1);
        ASSERT_TRUE(api_set_default_history(initial).ok());
    });
    EXPECT_TRUE(api_delete_history(theirs).ok()) << "no thread has it any more";
}

} // namespace
