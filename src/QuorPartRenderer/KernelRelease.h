#pragma once
#include <utility>

namespace QuorViz {

/// Gives something back to the kernel (facets, a facet-point chain) on every way out of a
/// scope. The normal path calls `Now()`, so an exception the kernel raises there passes on to
/// the caller's handler. When the scope is left otherwise (an exception, that one included),
/// the destructor makes the call once more: a kernel call that raised has changed nothing, so
/// the release is still owed. What that second call raises is dropped, so the exception
/// already on its way is the one that reaches the handler and unwinding never terminates.
template <class Release> class KernelRelease {
public:
    explicit KernelRelease(Release release) : release(std::move(release)) {}
    ~KernelRelease() {
        if (!owed) return;
        try {
            release();
        } catch (...) {
            // The first exception is on its way; this one is not the caller's to see.
        }
    }
    KernelRelease(const KernelRelease&) = delete;
    KernelRelease& operator=(const KernelRelease&) = delete;

    /// Releases now; an exception passes on and leaves the release owed to the destructor.
    void Now() {
        release();
        owed = false;
    }

private:
    Release release;
    bool owed = true;
};

} // namespace QuorViz
