#pragma once
#include <QuorKernel/Memory.h>

namespace QuorViz {

/// One per source unit: starts the kernel's memory system when the module loads and ends it
/// when the module unloads.
struct MemorySession {
    MemorySession() { initialize_mmgr_system(); }
    ~MemorySession() { terminate_mmgr_system(); }
    MemorySession(const MemorySession&) = delete;
    MemorySession& operator=(const MemorySession&) = delete;
};

} // namespace QuorViz
