#pragma once
#include <cstddef>

/// The store for kernel blocks (entities, geometry, facet nodes, the arrays
/// inside topology that outgrow their room in the entity). Blocks of up to
/// kQuorSmallBlockBytes come from large chunks, one free list per 16-byte size class, so that a
/// model's objects lie next to each other in the order they were made instead of between the
/// heap's other traffic (history records, lists), and a walk over a body touches few pages.
/// Freed blocks are kept for later blocks of their class; the chunks stay with the process;
/// larger blocks come from the heap. Thread-safe. Under the address sanitizer a small block is
/// poisoned while it is free.
constexpr std::size_t kQuorSmallBlockBytes = 512;

/// A block of `bytes` (0 allowed), aligned like malloc's; throws std::bad_alloc.
void* quor_block_take(std::size_t bytes);
/// Gives back a block of `quor_block_take(bytes)`, with the same `bytes`.
void quor_block_give(void* block, std::size_t bytes) noexcept;
