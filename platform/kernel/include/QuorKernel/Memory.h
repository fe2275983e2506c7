#pragma once
#include <cstddef>

/// Kernel memory: every block handed out through `quor_allocate` or `QUOR_OBJECT::operator new`
/// is counted until it is given back, so a caller can prove that a piece of work returned what
/// it allocated. All functions are thread-safe.

enum QuorMemType : int { QUOR_MEM_DEFAULT = 0, QUOR_MEM_GENERAL = 1 };
enum QuorCallKind : int { QUOR_CALL_OBJECT = 0, QUOR_CALL_ARRAY = 10 };

/// Allocates `bytes` (0 allowed: a unique non-null block). `file`/`line` name the caller;
/// `alloc_index` points to the caller's per-file bookkeeping int (may be null). Throws
/// std::bad_alloc when memory is exhausted.
void* quor_allocate(std::size_t bytes, QuorMemType type, QuorCallKind kind, const char* file, int line,
                    int* alloc_index);
/// Gives back a block from `quor_allocate`; null is ignored.
void quor_free(void* block);

/// Array release used with `quor_allocate`d arrays: `QUOR_STD_TYPE_OBJECT::operator delete[](p)`.
struct QUOR_STD_TYPE_OBJECT {
    static void operator delete[](void* block) noexcept;
};

/// Base of kernel objects; instances are allocated through the counted allocator.
class QUOR_OBJECT {
public:
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t bytes, QuorMemType type, const char* file, int line, int* alloc_index);
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, QuorMemType type, const char* file, int line, int* alloc_index) noexcept;
    virtual ~QUOR_OBJECT() = default;
};

/// Live accounting, for tests and tools.
struct quor_memory_stats {
    long long live_blocks = 0;
    long long live_bytes = 0;
    long long total_blocks = 0; ///< blocks ever allocated
    int mmgr_initialized = 0;   ///< calls of initialize_mmgr_system
    int mmgr_terminated = 0;    ///< calls of terminate_mmgr_system
};
quor_memory_stats quor_get_memory_stats();

/// Counted start and end of a module's use of the memory system.
void initialize_mmgr_system();
void terminate_mmgr_system();
