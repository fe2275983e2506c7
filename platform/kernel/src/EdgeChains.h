#pragma once
#include "QuorKernel/EntityList.h"
#include "QuorKernel/Values.h"

#include <cstddef>
#include <vector>

class EDGE;

/// Chain points of the edges of one faceting call, by edge, in the order the edges were added.
/// The edges are held in an ENTITY_LIST, so a body's few edges need no allocation per edge.
class EdgeChains {
public:
    void reserve(std::size_t edges) { points_.reserve(edges); }
    /// Adds the chain of `edge`, which has none yet.
    void add(const EDGE* edge, std::vector<QELposition> points);
    /// The chain of `edge`, or null when it has none.
    const std::vector<QELposition>* find(const EDGE* edge) const;
    /// The chain added `i`-th.
    const std::vector<QELposition>& operator[](std::size_t i) const { return points_[i]; }

private:
    ENTITY_LIST edges_; // holds the pointers only
    std::vector<std::vector<QELposition>> points_;
};
