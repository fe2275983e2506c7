#pragma once
#include "Export.h"

namespace QuorViz {

/// Gives a float array allocated from the kernel's memory back to it; null is accepted. For
/// std::shared_ptr<float>; any thread.
struct QUORVIZ_API FloatArrayDeleter {
    void operator()(float* p) const;
};
/// The same for an int array.
struct QUORVIZ_API IntArrayDeleter {
    void operator()(int* p) const;
};

} // namespace QuorViz
