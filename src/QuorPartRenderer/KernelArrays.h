#pragma once
#include "common/SourceFileName.h"
#include <QuorViz/SharedArrays.h>
#include <cstddef>
#include <memory>

namespace QuorViz {

/// Where an emitter's arrays come from: its source file's short name and the file's allocation
/// index, which the kernel's allocator keeps its bookkeeping in (the library never writes it).
struct AllocationSite {
    const char* file;
    int* index;
};

/// A kernel array of `count` floats, all 0, given back to the kernel when the last owner goes.
/// Allocated with quor_allocate(4 * count, general memory, array call, site file, `line`,
/// site index). Throws std::bad_alloc when the kernel has no memory.
std::shared_ptr<float> allocateFloatArray(std::size_t count, const AllocationSite& site, int line);
/// The same for ints.
std::shared_ptr<int> allocateIntArray(std::size_t count, const AllocationSite& site, int line);

} // namespace QuorViz
