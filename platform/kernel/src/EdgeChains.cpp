#include "EdgeChains.h"

#include "QuorKernel/Topology.h"

#include <utility>

void EdgeChains::add(const EDGE* edge, std::vector<QELposition> points) {
    points_.push_back(std::move(points));
    try {
        edges_.add(const_cast<EDGE*>(edge), 0);
    } catch (...) {
        points_.pop_back();
        throw;
    }
}

const std::vector<QELposition>* EdgeChains::find(const EDGE* edge) const {
    const int at = edges_.lookup(edge);
    return at < 0 ? nullptr : &points_[static_cast<std::size_t>(at)];
}
