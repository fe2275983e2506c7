// The body records' reverse index against a walk over the records in key order, on enough
// records and shared paths that its probes collide, are taken out in the middle of runs and
// grow the table, and across clear() (which keeps the records' memory) and copies.
#include <QuorViz/BodyRenderIds.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using QELVizCore::EntityId;
using QELVizCore::RenderId;
using QuorViz::BodyRenderIds;

/// The first key in key order whose record holds `path`, or the default id.
EntityId walk(const BodyRenderIds& records, const RenderId& path) {
    for (const auto& record : records)
        if (record.second == path) return record.first;
    return EntityId();
}

::testing::AssertionResult answersLikeTheWalk(const BodyRenderIds& records, const std::vector<RenderId>& paths) {
    for (std::size_t p = 0; p < paths.size(); ++p) {
        EntityId key;
        const bool found = records.KeyOf(paths[p], key);
        const EntityId expected = walk(records, paths[p]);
        if (found != (expected.GetType() != QELVizCore::ET_UNKNOWN) || !(key == expected))
            return ::testing::AssertionFailure()
                   << "path " << p << " answers key " << key.GetFirstId() << ", the walk " << expected.GetFirstId();
    }
    return ::testing::AssertionSuccess();
}

TEST(BodyRenderIdsTest, ManyRecordsAnswerLikeAWalkInKeyOrder) {
    std::vector<RenderId> paths;
    for (std::uint64_t p = 0; p < 120; ++p)
        paths.push_back(RenderId(p % 3 == 0 ? 1 : 0, {0, 77, 1000 + p % 60, 10002, p}));
    std::mt19937 random(29);
    BodyRenderIds records;
    for (int round = 0; round < 3; ++round) {
        for (int step = 0; step < 1500; ++step) {
            const std::uint64_t tag = 1 + random() % 400;
            const EntityId key(tag, QELVizCore::ET_BODY, tag);
            const RenderId& path = paths[random() % paths.size()];
            if (random() % 4 == 0)
                records.erase(key);
            else
                records.insert_or_assign(key, path);
            if (step % 50 == 0) {
                SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
                ASSERT_TRUE(answersLikeTheWalk(records, paths));
            }
        }
        ASSERT_TRUE(answersLikeTheWalk(records, paths));
        const BodyRenderIds copy(records);
        EXPECT_TRUE(copy == records);
        EXPECT_TRUE(answersLikeTheWalk(copy, paths));
        records.clear();
        EXPECT_TRUE(records.empty());
        EXPECT_TRUE(answersLikeTheWalk(records, paths));
    }
}

} // namespace
