// Every benchmark program runs with one fixed heap policy, set before main: blocks below 32 MiB
// come from the heap and freed memory stays in the process for reuse, as in a long-running
// viewer. glibc's default adapts its thresholds to the blocks freed so far, so a figure would
// depend on what ran before it in the process, and big freed blocks would go back to the
// system, making every pass pay a page fault per 4 KiB again, while the memcpy floors copy
// into warm memory. Peak-memory runs give freed memory back explicitly (malloc_trim).
#include <malloc.h>

namespace {

struct KeepFreedMemory {
    KeepFreedMemory() {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    }
};

const KeepFreedMemory keepFreedMemory;

} // namespace
