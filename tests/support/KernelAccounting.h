#pragma once
#include <QuorKernel/Accounting.h>
#include <gtest/gtest.h>

/// The kernel's live allocation blocks relative to a starting point.
class KernelAccounting {
public:
    KernelAccounting() : start_(quor_get_memory_stats().live_blocks) {}
    /// Blocks allocated since construction and not given back (negative: more given back).
    long long LiveBlocksSinceStart() const { return quor_get_memory_stats().live_blocks - start_; }

private:
    long long start_;
};

/// Fixture base that fails the test when the kernel holds a different number of live blocks
/// at its end than at its start. The check runs in the base destructor, after the members of
/// the derived fixture (model builders, renderers, scenes) have been destroyed, so a fixture
/// that owns its model proves by construction that the test gave everything back.
class KernelAccountedTest : public ::testing::Test {
protected:
    ~KernelAccountedTest() override {
        EXPECT_EQ(accounting_.LiveBlocksSinceStart(), 0) << "kernel blocks left live by the test";
    }

private:
    KernelAccounting accounting_;
};
