/*
 * Ties the kernel's memory system to this module's static lifetime.
 */
#include "common/MemorySession.h"

namespace {
QuorViz::MemorySession utilsMemory;
}
