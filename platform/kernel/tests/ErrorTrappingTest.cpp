/*
 * Checks how the kernel reports trouble: error messages, interrupt requests, sys_error, the
 * per-thread count of open exception_save blocks, the problem list and outcomes marked as ignored.
 * The fixture resets faults and the problem list before and after a test, which lets the tests
 * compare problem counts with absolute numbers.
 */
#include "QuorKernel/QuorKernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

class ErrorTrappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        quor_faults_reset();
        problems_list_prop::clear();
    }
    void TearDown() override {
        quor_faults_reset();
        problems_list_prop::clear();
    }
};

TEST_F(ErrorTrappingTest, MessagesExistForEveryErrorAndUnknownNumbers) {
    EXPECT_STREQ(find_err_mess(QUOR_NULL_ENTITY), "null entity given");
    EXPECT_STREQ(find_err_mess(QUOR_INDEX_RANGE), "index out of range");
    EXPECT_STREQ(find_err_mess(QUOR_LAST_ERROR), "unknown error");
    EXPECT_STREQ(find_err_mess(-3), "unknown error");
    // Runs up to but not including QUOR_LAST_ERROR, so a number added without a message of its own
    // fails here.
    for (int err = QUOR_NO_ERROR; err < QUOR_LAST_ERROR; ++err) {
        EXPECT_STRNE(find_err_mess(err), "unknown error") << err;
        EXPECT_GT(std::strlen(find_err_mess(err)), 0u);
    }
    const quor_exception e(QUOR_FACET_FAILED);
    EXPECT_STREQ(e.what(), "faceting failed");
    EXPECT_EQ(e.error_number(), QUOR_FACET_FAILED);
}

TEST_F(ErrorTrappingTest, AnInterruptRequestIsPendingUntilReadOnce) {
    // Proves nothing is pending beforehand; the two reads after the request show that the first
    // one consumes it.
    EXPECT_FALSE(quor_interrupted());
    quor_request_interrupt();
    EXPECT_TRUE(quor_interrupted());
    EXPECT_FALSE(quor_interrupted());
}

TEST_F(ErrorTrappingTest, SysErrorRaisesTheSavedErrorOrAnInterrupt) {
    try {
        // There is no saved error to raise, so the exception carries QUOR_INTERRUPTED instead.
        sys_error(QUOR_NO_ERROR);
        FAIL() << "sys_error returned";
    } catch (const quor_exception& e) {
        EXPECT_EQ(e.error_number(), QUOR_INTERRUPTED);
    }
    EXPECT_THROW(sys_error(QUOR_WRONG_TYPE), quor_exception);
}

TEST_F(ErrorTrappingTest, ErrorMarkCountsOpenBlocksPerThread) {
    const int outer = get_error_mark();
    {
        const exception_save a;
        EXPECT_EQ(get_error_mark(), outer + 1);
        {
            exception_save b;
            EXPECT_EQ(get_error_mark(), outer + 2);
            // Starting from -1 means the 0 below can only have been written by the thread, which
            // has no open block although two are open here. The join comes before the read.
            int other_thread_mark = -1;
            std::thread([&other_thread_mark] { other_thread_mark = get_error_mark(); }).join();
            EXPECT_EQ(other_thread_mark, 0);
        }
        EXPECT_EQ(get_error_mark(), outer + 1);
    }
    EXPECT_EQ(get_error_mark(), outer);
    try {
        const exception_save unwound;
        throw quor_exception(QUOR_NO_MESH);
    } catch (const quor_exception&) {
    }
    EXPECT_EQ(get_error_mark(), outer); // restored on unwinding
}

TEST_F(ErrorTrappingTest, ProblemListKeepsFailedResultsOfTypeOneFromEveryThread) {
    outcome good;
    outcome bad(QUOR_NO_MESH);
    problems_list_prop::process_result(good);
    EXPECT_EQ(problems_list_prop::problem_count(), 0);
    problems_list_prop::process_result(bad);
    // A result of type 2 is not kept, so the count stays at 1.
    problems_list_prop::process_result(bad, 2);
    EXPECT_EQ(problems_list_prop::problem_count(), 1);
    problems_list_prop::process_result(bad, 1, true); // clears, then records
    EXPECT_EQ(problems_list_prop::problem_count(), 1);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) {
                outcome r(QUOR_FACET_FAILED);
                problems_list_prop::process_result(r);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    // 1 kept from before plus 4 threads times 100 results; a lost update between threads would
    // make it smaller.
    EXPECT_EQ(problems_list_prop::problem_count(), 401);
}

TEST_F(ErrorTrappingTest, OutcomeRemembersBeingIgnored) {
    outcome o(QUOR_NO_SUCH_ENTITY);
    EXPECT_FALSE(o.ok());
    EXPECT_FALSE(o.ignored());
    o.ignore();
    EXPECT_TRUE(o.ignored());
    EXPECT_EQ(o.error_number(), QUOR_NO_SUCH_ENTITY);
    EXPECT_TRUE(outcome().ok());
}

} // namespace
