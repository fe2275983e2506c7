#include "SmallBlocks.h"

#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QUOR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_ASAN 1
#endif
#endif

#ifdef QUOR_ASAN
#include <sanitizer/asan_interface.h>
#define QUOR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUOR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QUOR_POISON(p, n) ((void)(p), (void)(n))
#define QUOR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kQuorSmallBlockBytes / kGrain;
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

struct FreeBlock {
    FreeBlock* next;
};

// The head of every chunk: the chunks are listed from the newest, so that each stays held for
// the process. The links of free blocks cannot do that: they lie in poisoned memory, where the
// leak checker does not look for pointers, and a chunk whose blocks are all free would count as
// lost. A grain long, so blocks keep malloc's alignment.
struct alignas(kGrain) ChunkHead {
    ChunkHead* older;
};

// Plain globals with constant initialisation and no destructor: blocks may be given back by
// static objects of other units while the process ends.
std::mutex g_mutex;
FreeBlock* g_free[kClasses] = {};
ChunkHead* g_chunks = nullptr;
char* g_next = nullptr; // unused room of the newest chunk
char* g_end = nullptr;

// A zero-byte request takes the smallest class.
std::size_t class_of(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }

} // namespace

void* quor_block_take(std::size_t bytes) {
    if (bytes > kQuorSmallBlockBytes) {
        void* block = std::malloc(bytes);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    const std::size_t cls = class_of(bytes);
    const std::size_t size = (cls + 1) * kGrain;
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (FreeBlock* block = g_free[cls]) {
        QUOR_UNPOISON(block, size);
        g_free[cls] = block->next;
        return block;
    }
    if (g_next == nullptr || static_cast<std::size_t>(g_end - g_next) < size) {
        // The rest of the old chunk is left unused: at most one block's worth per chunk.
        auto* chunk = static_cast<char*>(std::malloc(kChunkBytes));
        if (chunk == nullptr) throw std::bad_alloc();
        g_chunks = new (chunk) ChunkHead{g_chunks};
        g_next = chunk + sizeof(ChunkHead);
        g_end = chunk + kChunkBytes;
        QUOR_POISON(g_next, static_cast<std::size_t>(g_end - g_next));
    }
    void* block = g_next;
    g_next += size;
    QUOR_UNPOISON(block, size);
    return block;
}

void quor_block_give(void* block, std::size_t bytes) noexcept {
    if (bytes > kQuorSmallBlockBytes) {
        std::free(block);
        return;
    }
    const std::size_t cls = class_of(bytes);
    const std::lock_guard<std::mutex> lock(g_mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = g_free[cls];
    g_free[cls] = freed;
    QUOR_POISON(block, (cls + 1) * kGrain);
}
