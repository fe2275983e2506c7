/*
 * Keeps every chain in one array and records where each ends, so an edge's index in the list also
 * picks its slice.
 */
#include "EdgeChains.h"

#include "Faceter.h"
#include "QuorKernel/Topology.h"
#include "ThreadScratch.h"

void EdgeChains::add(const EDGE* edge, int segments) {
    const std::size_t start = points_.size();
    try {
        append_chain_points(*edge, segments, points_);
        // The edge goes in last, so edges_ still holds the old count if this line throws.
        ends_.push_back(points_.size());
        edges_.add(const_cast<EDGE*>(edge), 0);
    } catch (...) {
        points_.resize(start);
        ends_.resize(edges_.count());
        throw;
    }
}

ChainPoints EdgeChains::find(const EDGE* edge) const {
    const int at = edges_.lookup(edge);
    return at < 0 ? ChainPoints() : (*this)[static_cast<std::size_t>(at)];
}

ChainPoints EdgeChains::operator[](std::size_t i) const {
    // With ends_ {3, 7}, chain 1 starts at 3 and has 4 points.
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return ChainPoints{points_.data() + start, ends_[i] - start};
}

void EdgeChains::clear() {
    recycle(edges_);
    recycle(points_);
    recycle(ends_);
}
