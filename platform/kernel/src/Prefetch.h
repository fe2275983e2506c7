#pragma once
#include <cstddef>

/// Asks for every cache line of `*object` (of its static type) ahead of its use, so that the
/// loads which follow do not wait on one another. Objects need not start on a line.
template <class T> void prefetch_object(const T* object) {
    constexpr std::size_t kLine = 64;
    const char* at = reinterpret_cast<const char*>(object);
    for (std::size_t offset = 0; offset < sizeof(T); offset += kLine)
        __builtin_prefetch(at + offset);
    __builtin_prefetch(at + sizeof(T) - 1);
}
