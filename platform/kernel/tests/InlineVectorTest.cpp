#include "InlineVector.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

// The arrays inside topology keep their first elements in the entity and move to the block
// store as they grow; either way they must behave as a plain vector does.

namespace {

using Small = quor_inline_vector<std::uint64_t, 3>;

Small filled(std::uint64_t count) {
    Small values;
    for (std::uint64_t i = 0; i < count; ++i)
        values.push_back(i * 3);
    return values;
}

std::vector<std::uint64_t> contents(const Small& values) { return {values.begin(), values.end()}; }

std::vector<std::uint64_t> expected(std::uint64_t count) {
    std::vector<std::uint64_t> values;
    for (std::uint64_t i = 0; i < count; ++i)
        values.push_back(i * 3);
    return values;
}

// Sizes inside the entity, at its room, just past it and far past it.
class InlineVectorSizes : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(InlineVectorSizes, KeepsItsElementsAndCopiesIndependently) {
    const std::uint64_t count = GetParam();
    Small values = filled(count);
    EXPECT_EQ(contents(values), expected(count));
    EXPECT_GE(values.capacity(), values.size());

    Small copy(values);
    Small assigned = filled(7);
    assigned = values;
    values.push_back(99);
    values[0] = 42;
    EXPECT_EQ(contents(copy), expected(count));
    EXPECT_EQ(contents(assigned), expected(count));

    assigned = assigned; // self-assignment keeps the elements
    EXPECT_EQ(contents(assigned), expected(count));
}

INSTANTIATE_TEST_SUITE_P(Counts, InlineVectorSizes, ::testing::Values(0u, 1u, 3u, 4u, 1000u));

TEST(InlineVectorTest, EditsAsAVectorDoes) {
    Small values = filled(6);
    values.erase(values.begin() + 2);
    EXPECT_EQ(contents(values), (std::vector<std::uint64_t>{0, 3, 9, 12, 15}));
    values.erase(values.end() - 1);
    values.pop_back();
    EXPECT_EQ(contents(values), (std::vector<std::uint64_t>{0, 3, 9}));
    EXPECT_EQ(values.front(), 0u);
    EXPECT_EQ(values.back(), 9u);
    EXPECT_EQ(values.at(2), 9u);
    EXPECT_THROW(values.at(3), std::out_of_range);
    values.clear();
    EXPECT_TRUE(values.empty());
    EXPECT_THROW(values.at(0), std::out_of_range);
}

TEST(InlineVectorTest, AppendsItsOwnElementWhileItMoves) {
    Small values = filled(3); // full: the next element moves the array
    values.push_back(values[1]);
    EXPECT_EQ(contents(values), (std::vector<std::uint64_t>{0, 3, 6, 3}));
}

TEST(InlineVectorTest, ReservedRoomTakesLaterElementsWithoutMoving) {
    Small values;
    values.reserve(50);
    const std::uint64_t* at = values.data();
    for (std::uint64_t i = 0; i < 50; ++i)
        values.push_back(i);
    EXPECT_EQ(values.data(), at);
    EXPECT_EQ(values.size(), 50u);
}

} // namespace
