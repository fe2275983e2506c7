#pragma once
#include <cstddef>
#include <new>
#include <vector>

/// Kernel-internal: the store for kernel blocks (entities, geometry, facet nodes, the arrays
/// inside topology). Blocks of up to kQuorSmallBlockBytes come from large chunks, one free list
/// per 16-byte size class, so that a model's objects lie next to each other in the order they
/// were made instead of between the heap's other traffic (history records, lists), and a walk
/// over a body touches few pages. Freed blocks are kept for later blocks of their class; the
/// chunks stay with the process; larger blocks come from the heap. Thread-safe. Under the
/// address sanitizer a small block is poisoned while it is free.
constexpr std::size_t kQuorSmallBlockBytes = 512;

/// A block of `bytes` (0 allowed), aligned like malloc's; throws std::bad_alloc.
void* quor_block_take(std::size_t bytes);
/// Gives back a block of `quor_block_take(bytes)`, with the same `bytes`.
void quor_block_give(void* block, std::size_t bytes) noexcept;

/// An allocator that takes small arrays from the small-block store and larger ones from the
/// heap. Not counted kernel memory: the arrays belong to the entities that hold them.
template <class T> class quor_small_allocator {
public:
    using value_type = T;
    quor_small_allocator() noexcept = default;
    template <class U> quor_small_allocator(const quor_small_allocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(quor_block_take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { quor_block_give(p, n * sizeof(T)); }

    friend bool operator==(const quor_small_allocator&, const quor_small_allocator&) noexcept { return true; }
    friend bool operator!=(const quor_small_allocator&, const quor_small_allocator&) noexcept { return false; }
};

/// The arrays entities hold (a loop's coedges, a face's loops, ...).
template <class T> using quor_vector = std::vector<T, quor_small_allocator<T>>;
