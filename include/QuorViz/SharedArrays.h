#pragma once
#include "Export.h"

namespace QuorViz {

/// Deleters for kernel-allocated arrays held by std::shared_ptr; null is accepted.
struct QUORVIZ_API FloatArrayDeleter {
    void operator()(float* p) const;
};
struct QUORVIZ_API IntArrayDeleter {
    void operator()(int* p) const;
};

} // namespace QuorViz
