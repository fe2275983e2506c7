#pragma once
#include "QuorKernel/EntityList.h"
#include "QuorKernel/Values.h"

#include <cstddef>
#include <vector>

class EDGE;

/// The chain points of one edge as EdgeChains holds them; valid until a chain is added.
struct ChainPoints {
    const QELposition* first = nullptr;
    std::size_t count = 0;

    std::size_t size() const { return count; }
    const QELposition* begin() const { return first; }
    const QELposition* end() const { return first + count; }
    const QELposition& operator[](std::size_t i) const { return first[i]; }
};

/// Chain points of the edges of one faceting call, by edge, in the order the edges were added.
/// Every chain lies in one shared array, and the edges are held in an ENTITY_LIST, so a body's
/// few edges need no allocation per edge, and none at all once the buffers are reused.
class EdgeChains {
public:
    void reserve(std::size_t edges) { ends_.reserve(edges); }
    /// Adds the chain of `edge`, which has none yet, cut into `segments` pieces (see
    /// append_chain_points).
    void add(const EDGE* edge, int segments);
    /// The chain of `edge`; empty when it has none.
    ChainPoints find(const EDGE* edge) const;
    /// The chain added `i`-th.
    ChainPoints operator[](std::size_t i) const;
    /// Empties the chains for another call.
    void clear();

private:
    ENTITY_LIST edges_; // holds the pointers only
    std::vector<QELposition> points_;
    std::vector<std::size_t> ends_; // one past the last point of each chain in `points_`
};
