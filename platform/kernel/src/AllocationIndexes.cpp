#include "AllocationIndexes.h"
#include "QuorKernel/Accounting.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

struct FileSlot {
    const char* file = "";
    std::atomic<long long> live{0};
    std::atomic<long long> total{0};
};

constexpr int kChunkSlots = 256;
constexpr int kChunks = 256;

// Slots come in chunks that never move, so counting needs no lock; only assigning one does.
struct SlotTable {
    std::mutex lock;
    int used = 0; // slots assigned, numbered from 1
    std::atomic<FileSlot*> chunks[kChunks] = {};
};

SlotTable& slot_table() {
    static SlotTable* const table = new SlotTable(); // outlives every static that frees blocks
    return *table;
}

FileSlot& slot_at(SlotTable& table, int slot) {
    return table.chunks[(slot - 1) / kChunkSlots].load(std::memory_order_acquire)[(slot - 1) % kChunkSlots];
}

} // namespace

// The index is a plain int of the caller that several threads may allocate through at once,
// so it is only read and written atomically.
int quor_index_slot(int* index, const char* file) {
    if (index == nullptr) return 0;
    const int known = __atomic_load_n(index, __ATOMIC_ACQUIRE);
    if (known != 0) return known > 0 ? known : 0;
    SlotTable& table = slot_table();
    const std::lock_guard<std::mutex> hold(table.lock);
    const int assigned = __atomic_load_n(index, __ATOMIC_ACQUIRE);
    if (assigned != 0) return assigned > 0 ? assigned : 0;
    if (table.used == kChunks * kChunkSlots) {
        __atomic_store_n(index, -1, __ATOMIC_RELEASE); // no slot: counted in the totals only
        return 0;
    }
    const int slot = table.used + 1;
    std::atomic<FileSlot*>& chunk = table.chunks[(slot - 1) / kChunkSlots];
    if (chunk.load(std::memory_order_relaxed) == nullptr)
        chunk.store(new FileSlot[kChunkSlots], std::memory_order_release);
    slot_at(table, slot).file = file != nullptr ? file : "";
    table.used = slot;
    __atomic_store_n(index, slot, __ATOMIC_RELEASE);
    return slot;
}

void quor_index_slot_count(int slot, int delta) {
    if (slot == 0) return;
    FileSlot& counts = slot_at(slot_table(), slot);
    counts.live.fetch_add(delta, std::memory_order_relaxed);
    if (delta > 0) counts.total.fetch_add(delta, std::memory_order_relaxed);
}

quor_file_memory_stats quor_get_file_memory_stats(const char* file) {
    quor_file_memory_stats stats;
    if (file == nullptr) return stats;
    SlotTable& table = slot_table();
    const std::lock_guard<std::mutex> hold(table.lock);
    for (int slot = 1; slot <= table.used; ++slot) {
        const FileSlot& counts = slot_at(table, slot);
        if (std::strcmp(counts.file, file) != 0) continue;
        stats.live_blocks += counts.live.load(std::memory_order_relaxed);
        stats.total_blocks += counts.total.load(std::memory_order_relaxed);
    }
    return stats;
}
