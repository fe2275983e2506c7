/*
 * Exercises the fault injection built into the kernel's api calls: a fault armed for a function's
 * nth call makes that call return an error or throw. Arming comes before the calls it is to hit,
 * and the fault is used up once it fires. The armed faults, call counts and interrupt request are
 * state shared between calls and threads, and quor_faults_reset clears them together.
 */
#include "ScopedHistory.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST_F(ScopedHistoryTest, ArmedCallFailsOnItsNthCallOnceAndDoesNothing) {
    BODY* body = nullptr;
    ASSERT_TRUE(api_make_cuboid(1, 1, 1, body).ok());
    quor_fault_arm("api_get_faces", 2, QUOR_INJECTED_FAULT);
    ENTITY_LIST first, second, third;
    EXPECT_TRUE(api_get_faces(body, first).ok());
    const outcome failed = api_get_faces(body, second);
    EXPECT_EQ(failed.error_number(), QUOR_INJECTED_FAULT);
    // The fault strikes before the call does its work, so the list stays empty although the body
    // has 6 faces.
    EXPECT_EQ(second.count(), 0);
    EXPECT_TRUE(api_get_faces(body, third).ok()); // fires once
    EXPECT_EQ(third.count(), 6);

    // A failed construction makes nothing.
    quor_fault_arm("api_make_sphere", 1, QUOR_NO_SUCH_ENTITY);
    // Read before the failing call, so that a change to the active state's stamp would show
    // afterwards.
    const int stamp = active()->stamp;
    BODY* sphere = nullptr;
    EXPECT_EQ(api_make_sphere(1, sphere).error_number(), QUOR_NO_SUCH_ENTITY);
    EXPECT_EQ(sphere, nullptr);
    EXPECT_EQ(active()->stamp, stamp);
}

TEST_F(ScopedHistoryTest, ArmedThrowRaisesAKernelException) {
    quor_fault_arm_throw("api_get_entity_id", 1, QUOR_NO_MESH);
    APOINT* p = nullptr;
    ASSERT_TRUE(api_make_point(QELposition(), p).ok());
    // An arbitrary marker: finding it unchanged after the throw shows that the output was not
    // written.
    int id = -7;
    try {
        api_get_entity_id(p, id);
        FAIL() << "no exception";
    } catch (const quor_exception& e) {
        EXPECT_EQ(e.error_number(), QUOR_NO_MESH);
    }
    EXPECT_EQ(id, -7);
    EXPECT_EQ(p->kernel_id(), -1);
    EXPECT_TRUE(api_get_entity_id(p, id).ok());
}

TEST_F(ScopedHistoryTest, FaultsOfOneCallDoNotTouchOthersAndSeveralCanWait) {
    quor_fault_arm("api_get_edges", 1, QUOR_BAD_ARGUMENT);
    quor_fault_arm("api_get_edges", 3, QUOR_NO_MESH);
    quor_fault_arm("api_get_edges", 3, QUOR_WRONG_TYPE); // the same call again: replaces
    APOINT* p = nullptr;
    ASSERT_TRUE(api_make_point(QELposition(), p).ok());
    ENTITY_LIST out;
    EXPECT_TRUE(api_get_vertices(p, out).ok());
    EXPECT_EQ(api_get_edges(p, out).error_number(), QUOR_BAD_ARGUMENT);
    EXPECT_TRUE(api_get_edges(p, out).ok());
    // Failed calls count too: call 1 fails, call 2 passes, call 3 meets the replacement fault, and
    // call 4 passes again.
    EXPECT_EQ(api_get_edges(p, out).error_number(), QUOR_WRONG_TYPE);
    EXPECT_TRUE(api_get_edges(p, out).ok());
}

TEST_F(ScopedHistoryTest, PointsReachedAndTheirCallsAreKeptUntilReset) {
    // Starts from nothing, so that the exact list compared below holds this test's calls only.
    quor_faults_reset();
    EXPECT_TRUE(quor_fault_points_reached().empty());
    APOINT* p = nullptr;
    ASSERT_TRUE(api_make_point(QELposition(), p).ok());
    ENTITY_LIST out;
    api_get_faces(p, out);
    api_get_faces(p, out);
    DELTA_STATE* s = nullptr;
    api_get_active_state(s);
    // The names come back sorted, not in call order, and api_get_faces appears once despite its
    // two calls.
    EXPECT_EQ(quor_fault_points_reached(),
              (std::vector<std::string>{"api_get_active_state", "api_get_faces", "api_make_point"}));
    EXPECT_EQ(quor_fault_calls("api_get_faces"), 2);
    EXPECT_EQ(quor_fault_calls("api_make_point"), 1);
    EXPECT_EQ(quor_fault_calls("api_get_edges"), 0);
    EXPECT_EQ(quor_fault_calls(nullptr), 0);

    quor_fault_arm("api_get_faces", 1, QUOR_NO_MESH);
    quor_request_interrupt();
    quor_faults_reset();
    EXPECT_TRUE(quor_fault_points_reached().empty());
    EXPECT_EQ(quor_fault_calls("api_get_faces"), 0);
    EXPECT_FALSE(quor_interrupted());
    // The fault armed for this function's first call was dropped by the reset, so the call
    // succeeds.
    EXPECT_TRUE(api_get_faces(p, out).ok());
}

TEST_F(ScopedHistoryTest, ArmingIgnoresNonsense) {
    quor_fault_arm(nullptr, 1, QUOR_NO_MESH);
    // Calls are counted from 1, so a fault for call 0 is not kept.
    quor_fault_arm("api_get_faces", 0, QUOR_NO_MESH);
    APOINT* p = nullptr;
    ASSERT_TRUE(api_make_point(QELposition(), p).ok());
    ENTITY_LIST out;
    EXPECT_TRUE(api_get_faces(p, out).ok());
}

TEST_F(ScopedHistoryTest, CallsFromManyThreadsAreCountedExactlyAndAFaultFiresOnce) {
    APOINT* p = nullptr;
    ASSERT_TRUE(api_make_point(QELposition(), p).ok());
    constexpr int kThreads = 8, kCalls = 2000;
    // Call 8000 of 16000, which falls while the threads are running.
    quor_fault_arm("api_get_faces", kThreads * kCalls / 2, QUOR_NO_MESH);
    // Atomic because the threads increment it together; the checks wait until all have been
    // joined.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kCalls; ++i) {
                ENTITY_LIST out;
                if (!api_get_faces(p, out).ok()) ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 1);
    EXPECT_EQ(quor_fault_calls("api_get_faces"), kThreads * kCalls);
    // Builds the name at run time, at another address than the literal, to show that lookup goes
    // by the text and not by the pointer.
    EXPECT_EQ(quor_fault_calls(std::string("api_get_").append("faces").c_str()), kThreads * kCalls);
}

} // namespace
