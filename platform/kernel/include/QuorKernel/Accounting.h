#pragma once

/// The kernel's accounting of its memory, for tests and tools: every block handed out through
/// `quor_allocate` or `QUOR_OBJECT::operator new` is counted until it is given back, so a caller
/// can prove that a piece of work returned what it allocated. Thread-safe.
struct quor_memory_stats {
    long long live_blocks = 0;
    long long live_bytes = 0;
    long long total_blocks = 0; ///< blocks ever allocated
    int mmgr_initialized = 0;   ///< calls of initialize_mmgr_system
    int mmgr_terminated = 0;    ///< calls of terminate_mmgr_system
};
quor_memory_stats quor_get_memory_stats();
/// The blocks allocated through the allocation indexes that `file` passed (the `file` and
/// `alloc_index` arguments of the allocator, matched by name): per-file accounting that shows
/// which source file holds memory. Zero for a file that passed no index, and for null.
struct quor_file_memory_stats {
    long long live_blocks = 0;
    long long total_blocks = 0; ///< blocks ever allocated
};
quor_file_memory_stats quor_get_file_memory_stats(const char* file);
