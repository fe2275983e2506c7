/*
 * Puts a header in front of each block, so that a free needs just the pointer to find the size and
 * index slot. The allocating function and both operators new end in counted_allocate, the deletes
 * in quor_free, and these two move the live counts in opposite directions. The total block count
 * only grows.
 */
#include "QuorKernel/Memory.h"
#include "QuorKernel/Accounting.h"

#include "AllocationIndexes.h"
#include "SmallBlocks.h"

#include <atomic>
#include <new>

namespace {

// Every block starts with a header that records its size and the allocation index slot it was
// counted on (0: none), padded so that the caller's part keeps the strictest fundamental
// alignment.
struct BlockRecord {
    std::size_t bytes;
    int slot;
};
union BlockHeader {
    BlockRecord record;
    std::max_align_t align;
};

std::atomic<long long> g_live_blocks{0};
std::atomic<long long> g_live_bytes{0};
std::atomic<long long> g_total_blocks{0};
std::atomic<int> g_mmgr_initialized{0};
std::atomic<int> g_mmgr_terminated{0};

void* counted_allocate(std::size_t bytes, int* index, const char* file) {
    // Without this check the sum below could wrap round to a small size, giving a block too short
    // for the request.
    if (bytes > static_cast<std::size_t>(-1) - sizeof(BlockHeader)) throw std::bad_alloc();
    const int slot = quor_index_slot(index, file);
    auto* header = static_cast<BlockHeader*>(quor_block_take(sizeof(BlockHeader) + bytes));
    header->record = BlockRecord{bytes, slot};
    // Counted after the block is taken, so a bad_alloc leaves the counts as they were.
    quor_index_slot_count(slot, 1);
    g_live_blocks.fetch_add(1, std::memory_order_relaxed);
    g_live_bytes.fetch_add(static_cast<long long>(bytes), std::memory_order_relaxed);
    g_total_blocks.fetch_add(1, std::memory_order_relaxed);
    return header + 1;
}

} // namespace

void* quor_allocate(std::size_t bytes, QuorMemType, QuorCallKind, const char* file, int, int* alloc_index) {
    return counted_allocate(bytes, alloc_index, file);
}

void quor_free(void* block) {
    if (block == nullptr) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    const BlockRecord record = header->record;
    quor_index_slot_count(record.slot, -1);
    g_live_blocks.fetch_sub(1, std::memory_order_relaxed);
    g_live_bytes.fetch_sub(static_cast<long long>(record.bytes), std::memory_order_relaxed);
    // The store picks its free list by size, so the header is added again: with a 32-byte header,
    // 100 bytes are taken and given back as 132.
    quor_block_give(header, sizeof(BlockHeader) + record.bytes);
}

void QUOR_STD_TYPE_OBJECT::operator delete[](void* block) noexcept { quor_free(block); }

void* QUOR_OBJECT::operator new(std::size_t bytes) { return counted_allocate(bytes, nullptr, nullptr); }

void* QUOR_OBJECT::operator new(std::size_t bytes, QuorMemType, const char* file, int, int* alloc_index) {
    return counted_allocate(bytes, alloc_index, file);
}

void QUOR_OBJECT::operator delete(void* block) noexcept { quor_free(block); }

// The language calls this form when a constructor throws after the matching operator new.
void QUOR_OBJECT::operator delete(void* block, QuorMemType, const char*, int, int*) noexcept { quor_free(block); }

// Each counter is loaded on its own, so figures read while other threads allocate may not belong
// to one instant.
quor_memory_stats quor_get_memory_stats() {
    quor_memory_stats s;
    s.live_blocks = g_live_blocks.load(std::memory_order_relaxed);
    s.live_bytes = g_live_bytes.load(std::memory_order_relaxed);
    s.total_blocks = g_total_blocks.load(std::memory_order_relaxed);
    s.mmgr_initialized = g_mmgr_initialized.load(std::memory_order_relaxed);
    s.mmgr_terminated = g_mmgr_terminated.load(std::memory_order_relaxed);
    return s;
}

void initialize_mmgr_system() { g_mmgr_initialized.fetch_add(1, std::memory_order_relaxed); }

void terminate_mmgr_system() { g_mmgr_terminated.fetch_add(1, std::memory_order_relaxed); }
