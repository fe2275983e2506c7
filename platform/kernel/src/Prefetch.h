#pragma once
#include <cstddef>
#include <cstdint>

/// Asks for every cache line of the `bytes` at `at` ahead of their use, so that the loads which
/// follow do not wait on one another. Nothing is read: any address will do.
inline void prefetch_bytes(const void* at, std::size_t bytes) {
    constexpr std::uintptr_t kLine = 64;
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    for (std::uintptr_t line = start & ~(kLine - 1); line < start + bytes; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

/// The same for the whole of `*object` (of its static type).
template <class T> void prefetch_object(const T* object) { prefetch_bytes(object, sizeof(T)); }
