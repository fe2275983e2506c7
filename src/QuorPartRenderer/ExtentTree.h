#pragma once
#include <QuorKernel/Values.h>
#include <cstddef>
#include <vector>

namespace QuorViz {

/// The union of a row of boxes, kept as a tree of partial unions so that replacing one box
/// costs O(log n) and the union is read in constant time. The kernel's union takes fmin and
/// fmax per coordinate, which are associative and commutative except between a negative and a
/// positive zero: while no box has a negative zero coordinate (`exact`), the union is, bit for
/// bit, the one that merging the row from the left gives.
class ExtentTree {
public:
    /// Takes the row `boxes` (an empty box adds nothing), forgetting the one before.
    void assign(const std::vector<QELbox>& boxes);
    /// Puts `box` at place `at` of the row.
    void set(std::size_t at, const QELbox& box);
    /// The union of the boxes.
    const QELbox& total() const;
    /// Whether the union equals the left-to-right merge of the row.
    bool exact() const { return signedZeros_ == 0; }

private:
    void unite(std::size_t node);  ///< node `node` from its two children
    std::size_t leaves_ = 0;       ///< the number of boxes, at least 1
    std::vector<QELbox> nodes_;    ///< node i unites nodes 2i and 2i + 1; leaves from `leaves_`
    std::vector<char> signedZero_; ///< per place: its box has a negative zero coordinate
    std::size_t signedZeros_ = 0;
};

} // namespace QuorViz
