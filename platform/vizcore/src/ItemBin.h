#pragma once
#include <QELVizCore/GeometryItems.h>

#include <memory>
#include <mutex>
#include <vector>

namespace QELVizCore {

/// Freed geometry items kept for reuse: items of exactly the three plain types whose arrays
/// are small, so that reusing one never holds on to a large block. Locked, since a factory
/// makes items on any thread while its scene gives them back.
class ItemBin {
public:
    /// Hands items back to the bin, holding its lock for its lifetime. An item the bin does not
    /// keep is freed when the return ends, after the lock is let go: a host's own item may run
    /// any code in its destructor.
    class Return {
    public:
        explicit Return(ItemBin& bin);
        ~Return();
        Return(const Return&) = delete;
        Return& operator=(const Return&) = delete;
        /// Takes `item` (null is ignored); never throws.
        void Give(std::unique_ptr<AGeometryItem> item);

    private:
        ItemBin& bin_;
        std::unique_lock<std::mutex> lock_;
        std::size_t kept_before_[3]; ///< what the bin held of each kind when the return began
        std::vector<std::unique_ptr<AGeometryItem>> unkept_;
    };

    /// A kept item of the plain type of `kind`, or null when none is kept. Items come out in
    /// the order they were given back in one return, so a scene built again in the order of
    /// the old one reuses its memory front to back, as the heap's prefetching likes.
    std::unique_ptr<AGeometryItem> Take(GeometryKind kind);

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<AGeometryItem>> kept_[3]; ///< by GeometryKind
};

} // namespace QELVizCore
