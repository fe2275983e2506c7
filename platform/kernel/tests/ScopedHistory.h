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

/// What the topology query `query` (api_get_faces, api_get_edges, ...) gives for `e`, in order.
template <typename T> std::vector<T*> queried(outcome (*query)(ENTITY*, ENTITY_LIST&, int, QUOR_OPTIONS*), ENTITY* e) {
    ENTITY_LIST list;
    EXPECT_TRUE(query(e, list, 0, nullptr).ok());
    std::vector<T*> out;
    for (ENTITY* found : entities_of(list))
        out.push_back(static_cast<T*>(found));
    return out;
}

inline std::vector<FACE*> faces_of(ENTITY* e) { return queried<FACE>(&api_get_faces, e); }
inline std::vector<EDGE*> edges_of(ENTITY* e) { return queried<EDGE>(&api_get_edges, e); }
