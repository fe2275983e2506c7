#include "SmallBlocks.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUOR_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_TEST_LSAN 1
#endif
#endif
#ifdef QUOR_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

// Blocks are handed out again after they come back; what a live block holds must never be
// touched by another block of any class or by a heap block past the store's limit.

namespace {

struct Held {
    unsigned char* at;
    std::size_t bytes;
    unsigned char fill;
};

void expect_intact(const Held& held) {
    for (std::size_t i = 0; i < held.bytes; ++i)
        ASSERT_EQ(held.at[i], held.fill) << "block of " << held.bytes << " bytes changed at " << i;
}

/// Takes blocks of every size, gives back every other one, takes again, and checks that no
/// live block was overwritten and that all are aligned like malloc's.
void churn(unsigned char seed) {
    std::vector<Held> live;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t bytes = 0; bytes <= 2 * kQuorSmallBlockBytes; bytes += 7) {
            auto* at = static_cast<unsigned char*>(quor_block_take(bytes));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignof(std::max_align_t), 0u);
            const auto fill = static_cast<unsigned char>(seed + bytes + round);
            std::memset(at, fill, bytes);
            live.push_back({at, bytes, fill});
        }
        std::vector<Held> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (i % 2 == 0) {
                quor_block_give(live[i].at, live[i].bytes);
            } else {
                kept.push_back(live[i]);
            }
        }
        live = kept;
        for (const Held& held : live)
            expect_intact(held);
    }
    for (const Held& held : live)
        quor_block_give(held.at, held.bytes);
}

TEST(SmallBlocksTest, LiveBlocksKeepTheirBytesWhileOthersComeAndGo) { churn(1); }

TEST(SmallBlocksTest, ThreadsTakeAndGiveAtOnce) {
    std::vector<std::thread> threads;
    for (unsigned char t = 0; t < 4; ++t)
        threads.emplace_back([t] { churn(static_cast<unsigned char>(40 * t)); });
    for (std::thread& thread : threads)
        thread.join();
}

#ifdef QUOR_TEST_LSAN
// The store keeps its chunks for the process; the leak checker must still see every one of them
// as held, also once all their blocks are free (a free block's link lies in poisoned memory,
// where the checker does not look for pointers).
TEST(SmallBlocksTest, ChunksOfFreedBlocksAreStillHeld) {
    std::vector<void*> blocks(3 * 1024 * 1024 / 64);
    for (void*& block : blocks)
        block = quor_block_take(64);
    for (void*& block : blocks) {
        quor_block_give(block, 64);
        block = nullptr;
    }
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
#endif

} // namespace
