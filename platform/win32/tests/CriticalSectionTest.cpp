/*
 * Checks the two promises callers rely on, re-entry by the owning thread and exclusion of other
 * threads, against whichever implementation the platform supplies.
 */
#include <QuorWin32/CriticalSection.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A critical section that lives for one test.
class Section {
public:
    Section() { EXPECT_NE(InitializeCriticalSectionAndSpinCount(&cs_, 4000), 0); }
    ~Section() { DeleteCriticalSection(&cs_); }
    LPCRITICAL_SECTION get() { return &cs_; }

private:
    CRITICAL_SECTION cs_;
};

} // namespace

TEST(CriticalSection, OwnerMayEnterAgainAndHoldsItUntilTheLastLeave) {
    Section section;
    EnterCriticalSection(section.get());
    EnterCriticalSection(section.get());
    // Entered twice and left once, so this thread still owns the section.
    LeaveCriticalSection(section.get());

    std::atomic<bool> released{false}, trying{false}, sawRelease{false};
    std::thread other([&] {
        trying = true;
        EnterCriticalSection(section.get());
        // Read while owning the section, so it is true only if the main thread set the flag before
        // its last leave.
        sawRelease = released.load();
        LeaveCriticalSection(section.get());
    });
    while (!trying)
        std::this_thread::yield();
    // Give the other thread time to block on the section it must not get yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Must come before the leave: the other way round, the waiting thread could enter and still
    // read false.
    released = true;
    LeaveCriticalSection(section.get());
    other.join();
    EXPECT_TRUE(sawRelease);
}

TEST(CriticalSection, ExcludesOtherThreads) {
    Section section;
    const int threads = 8, rounds = 20000;
    long counter = 0; // deliberately plain: only the section protects it
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) {
                EnterCriticalSection(section.get());
                ++counter;
                LeaveCriticalSection(section.get());
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    // 8 threads times 20000 rounds make 160000; an increment lost to a race would leave the
    // counter short. The cast makes the multiplication run in long.
    EXPECT_EQ(counter, static_cast<long>(threads) * rounds);
}

#ifndef _WIN32
TEST(CriticalSection, InitializingNothingFails) { EXPECT_EQ(InitializeCriticalSectionAndSpinCount(nullptr, 0), 0); }
#endif
