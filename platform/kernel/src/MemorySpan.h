#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

/// The stretch of memory a body's objects took up when it was last faceted,
/// kept as a hint. The block store makes a body's objects next to each other, so the next
/// faceting can ask for all of them at once, before it walks the body level by level; on a
/// model larger than the cache that walk would otherwise wait on memory at every level. A
/// stale hint (the body changed since) only costs the wasted requests: nothing is read
/// through it. Relaxed atomics, so concurrent faceting of different bodies stays race-free.
class quor_memory_span {
public:
    quor_memory_span() = default;
    quor_memory_span(const quor_memory_span&) = delete;
    quor_memory_span& operator=(const quor_memory_span&) = delete;

    /// Widens [low, high) by the object at `object` of `bytes`.
    static void widen(std::uintptr_t& low, std::uintptr_t& high, const void* object, std::size_t bytes) {
        const auto at = reinterpret_cast<std::uintptr_t>(object);
        if (at < low) low = at;
        if (at + bytes > high) high = at + bytes;
    }
    void keep(std::uintptr_t low, std::uintptr_t high) noexcept {
        low_.store(low, std::memory_order_relaxed);
        high_.store(high, std::memory_order_relaxed);
    }
    /// The kept span's start and length in bytes (0 when none was kept).
    std::uintptr_t low() const noexcept { return low_.load(std::memory_order_relaxed); }
    std::size_t bytes() const noexcept {
        const std::uintptr_t low = low_.load(std::memory_order_relaxed);
        const std::uintptr_t high = high_.load(std::memory_order_relaxed);
        return high > low ? high - low : 0;
    }

private:
    std::atomic<std::uintptr_t> low_{0};
    std::atomic<std::uintptr_t> high_{0};
};
