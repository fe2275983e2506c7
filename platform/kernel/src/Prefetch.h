#pragma once
#include <cstddef>
#include <cstdint>

/// Prefetches every cache line of the `bytes` at `at`, so that the loads which follow do not
/// wait on one another. Nothing is read: any address will do.
inline void prefetch_bytes(const void* at, std::size_t bytes) {
    constexpr std::uintptr_t kLine = 64;
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    for (std::uintptr_t line = start & ~(kLine - 1); line < start + bytes; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

/// The same for the whole of `*object` (of its static type).
template <class T> void prefetch_object(const T* object) { prefetch_bytes(object, sizeof(T)); }

/// Prefetches a stretch of memory in even pieces, one piece per step of other work, so that the
/// prefetches overlap that work instead of stalling it on a full queue of outstanding misses.
class prefetch_stream {
public:
    /// A stream that prefetches nothing.
    prefetch_stream() = default;
    /// The `bytes` from `start`, spread over `steps` steps.
    prefetch_stream(std::uintptr_t start, std::size_t bytes, std::size_t steps)
        : at_(start), end_(start + bytes), piece_(steps > 0 ? (bytes + steps - 1) / steps : bytes) {}

    /// Prefetches the next piece.
    void step() {
        if (at_ >= end_) return;
        const std::size_t bytes = end_ - at_ < piece_ ? end_ - at_ : piece_;
        prefetch_bytes(reinterpret_cast<const void*>(at_), bytes);
        at_ += bytes;
    }

private:
    std::uintptr_t at_ = 0;
    std::uintptr_t end_ = 0;
    std::size_t piece_ = 0;
};
