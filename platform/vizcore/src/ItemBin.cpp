#include "ItemBin.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <typeinfo>

namespace QELVizCore {

namespace {

// The most elements an array of a kept item may hold room for (a face of a few dozen vertices).
const std::size_t kKeptElements = 256;

// How far from its back the bin prefetches its slots: four cache lines of pointers.
const std::size_t kPrefetchSlots = 32;

template <class T> bool Small(const std::vector<T>& v) { return v.capacity() <= kKeptElements; }

bool Reusable(const AGeometryItem& item) {
    switch (item.Kind()) {
    case GeometryKind::Mesh: {
        if (typeid(item) != typeid(MeshItem)) return false;
        const auto& mesh = static_cast<const MeshItem&>(item);
        return Small(mesh.Positions()) && Small(mesh.Normals()) && Small(mesh.Indices());
    }
    case GeometryKind::Polyline:
        return typeid(item) == typeid(PolylineItem) && Small(static_cast<const PolylineItem&>(item).Points());
    case GeometryKind::Point:
        return typeid(item) == typeid(PointItem);
    }
    return false;
}

} // namespace

ItemBin::Return::Return(ItemBin& bin) : bin_(bin), lock_(bin.mutex_) {
    for (int kind = 0; kind < 3; ++kind)
        kept_before_[kind] = bin.kept_[kind].size();
}

ItemBin::Return::~Return() {
    // Taken from the back: the first item given back in this return is the first taken.
    for (int kind = 0; kind < 3; ++kind) {
        auto& kept = bin_.kept_[kind];
        std::reverse(kept.begin() + static_cast<std::ptrdiff_t>(kept_before_[kind]), kept.end());
    }
    lock_.unlock();
    unkept_.clear();
}

void ItemBin::Return::Give(std::unique_ptr<AGeometryItem> item) {
    if (!item) return;
    // Keeping is only a saving: an item with no room in the bin is freed like any other.
    try {
        if (Reusable(*item))
            bin_.kept_[static_cast<int>(item->Kind())].push_back(std::move(item));
        else
            unkept_.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        item.reset();
    }
}

std::unique_ptr<AGeometryItem> ItemBin::Take(GeometryKind kind) {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto& kept = kept_[static_cast<int>(kind)];
    if (kept.empty()) return nullptr;
    std::unique_ptr<AGeometryItem> item = std::move(kept.back());
    kept.pop_back();
    // The bin is read from its back, one slot per item made: prefetch the slots a few cache
    // lines on, which a large scene's release left out of the cache long ago.
    if (kept.size() > kPrefetchSlots) __builtin_prefetch(kept.data() + kept.size() - kPrefetchSlots);
    return item;
}

} // namespace QELVizCore
