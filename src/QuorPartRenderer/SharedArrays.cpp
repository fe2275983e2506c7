#include "KernelArrays.h"
#include <QuorKernel/Memory.h>
#include <QuorViz/SharedArrays.h>
#include <memory>

namespace QuorViz {

void FloatArrayDeleter::operator()(float* p) const { QUOR_STD_TYPE_OBJECT::operator delete[](p); }

void IntArrayDeleter::operator()(int* p) const { QUOR_STD_TYPE_OBJECT::operator delete[](p); }

namespace {

/// Allocates and zero-fills `count` elements of T and hands them to a shared pointer with
/// `Deleter`; if the shared pointer cannot be made, it gives the block back itself.
template <class T, class Deleter>
std::shared_ptr<T> allocateArray(std::size_t count, const AllocationSite& site, int line) {
    void* block = quor_allocate(count * sizeof(T), QUOR_MEM_GENERAL, QUOR_CALL_ARRAY, site.file, line, site.index);
    T* array = static_cast<T*>(block);
    std::uninitialized_fill_n(array, count, T());
    return std::shared_ptr<T>(array, Deleter());
}

} // namespace

std::shared_ptr<float> allocateFloatArray(std::size_t count, const AllocationSite& site, int line) {
    return allocateArray<float, FloatArrayDeleter>(count, site, line);
}

std::shared_ptr<int> allocateIntArray(std::size_t count, const AllocationSite& site, int line) {
    return allocateArray<int, IntArrayDeleter>(count, site, line);
}

} // namespace QuorViz
