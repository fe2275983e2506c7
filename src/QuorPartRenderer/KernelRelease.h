#pragma once
#include "common/KernelCallOutcome.h"
#include <utility>

namespace QuorViz {

/// Gives something back to the kernel (facets, a facet-point chain) on every way out of a
/// scope; `Release` is a kernel call that returns its outcome. The normal path calls `Now()`,
/// so an exception the kernel raises there passes on to the caller's handler. When the scope
/// is left otherwise (an exception, that one included), the destructor makes the call once
/// more: a kernel call that raised has changed nothing, so the release is still owed. It runs
/// under the scope objects' one policy (outcomeOfKernelCall), and its outcome is not needed: the
/// exception already on its way is the one that reaches the handler.
template <class Release> class KernelRelease {
public:
    explicit KernelRelease(Release release) : release(std::move(release)) {}
    ~KernelRelease() {
        if (owed) outcomeOfKernelCall(release).ignore();
    }
    KernelRelease(const KernelRelease&) = delete;
    KernelRelease& operator=(const KernelRelease&) = delete;

    /// Releases now; an exception passes on and leaves the release owed to the destructor.
    void Now() {
        release().ignore();
        owed = false;
    }

private:
    Release release;
    bool owed = true;
};

} // namespace QuorViz
