#pragma once
#include <cstddef>

/// Kernel memory: blocks for arrays (`quor_allocate`) and kernel objects (`QUOR_OBJECT`), each
/// counted until it is given back (Accounting.h reads the counts). All functions are thread-safe.

enum QuorMemType : int { QUOR_MEM_DEFAULT = 0, QUOR_MEM_GENERAL = 1 };
enum QuorCallKind : int { QUOR_CALL_OBJECT = 0, QUOR_CALL_ARRAY = 10 };

/// Allocates `bytes` (0 allowed: a unique non-null block). `file`/`line` name the caller
/// (`file` must live as long as the process, like a literal; it names the index's slot);
/// `alloc_index` points to the caller's per-file bookkeeping int (may be null): 0 before the
/// first allocation, then kept by the allocator (the slot that counts the file's blocks, see
/// quor_get_file_memory_stats) and never written by the caller. Throws std::bad_alloc when
/// memory is exhausted.
void* quor_allocate(std::size_t bytes, QuorMemType type, QuorCallKind kind, const char* file, int line,
                    int* alloc_index);
/// Gives back a block from `quor_allocate`; null is ignored.
void quor_free(void* block);

/// Array release used with `quor_allocate`d arrays: `QUOR_STD_TYPE_OBJECT::operator delete[](p)`.
struct QUOR_STD_TYPE_OBJECT {
    static void operator delete[](void* block) noexcept;
};

/// Base of kernel objects; instances are allocated through the counted allocator, the placement
/// form keeping `alloc_index` as quor_allocate does.
class QUOR_OBJECT {
public:
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t bytes, QuorMemType type, const char* file, int line, int* alloc_index);
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, QuorMemType type, const char* file, int line, int* alloc_index) noexcept;
    virtual ~QUOR_OBJECT() = default;
};

/// Counted start and end of a module's use of the memory system.
void initialize_mmgr_system();
void terminate_mmgr_system();
