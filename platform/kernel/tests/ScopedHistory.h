#pragma once
#include "QuorKernel/QuorKernel.h"

#include <gtest/gtest.h>

/// Gives a test a fresh default history stream of its own and faults disarmed; at the end
/// the previous default is put back and the stream, with every entity made in it, is deleted.
class ScopedHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        quor_faults_reset();
        ASSERT_TRUE(api_get_default_history(previous_).ok());
        ASSERT_TRUE(api_create_history(stream_).ok());
        ASSERT_TRUE(api_set_default_history(stream_).ok());
    }
    void TearDown() override {
        quor_faults_reset();
        EXPECT_TRUE(api_set_default_history(previous_).ok());
        EXPECT_TRUE(api_delete_history(stream_).ok());
    }

    /// The active state of the test's stream.
    DELTA_STATE* active() const { return stream_->active_state(); }

    HISTORY_STREAM* stream_ = nullptr;
    HISTORY_STREAM* previous_ = nullptr;
};

/// The entities of a list in order, holes skipped.
inline std::vector<ENTITY*> entities_of(const ENTITY_LIST& list) {
    std::vector<ENTITY*> out;
    list.init();
    while (ENTITY* e = list.next())
        out.push_back(e);
    return out;
}
