#include "ExtentTree.h"
#include <algorithm>
#include <cmath>

namespace QuorViz {

namespace {

// An empty box reports zero corners, which a union ignores; they are positive zeros.
bool hasNegativeZero(const QELbox& box) {
    const QELposition low = box.low(), high = box.high();
    const double coordinates[6] = {low.x(), low.y(), low.z(), high.x(), high.y(), high.z()};
    for (double value : coordinates)
        if (value == 0.0 && std::signbit(value)) return true;
    return false;
}

} // namespace

void ExtentTree::assign(const std::vector<QELbox>& boxes) {
    // Node k > 1 has parent k / 2, so nodes 1 to 2n - 1 form one tree over the n leaves for any n:
    // no padding to a power of two is needed.
    leaves_ = std::max<std::size_t>(boxes.size(), 1);
    nodes_.assign(2 * leaves_, QELbox());
    signedZero_.assign(boxes.size(), 0);
    signedZeros_ = 0;
    for (std::size_t at = 0; at < boxes.size(); ++at) {
        nodes_[leaves_ + at] = boxes[at];
        signedZero_[at] = hasNegativeZero(boxes[at]) ? 1 : 0;
        signedZeros_ += static_cast<std::size_t>(signedZero_[at]);
    }
    for (std::size_t node = leaves_ - 1; node >= 1; --node)
        unite(node);
}

void ExtentTree::set(std::size_t at, const QELbox& box) {
    const char zero = hasNegativeZero(box) ? 1 : 0;
    signedZeros_ += static_cast<std::size_t>(zero) - static_cast<std::size_t>(signedZero_[at]);
    signedZero_[at] = zero;
    std::size_t node = leaves_ + at;
    nodes_[node] = box;
    for (node /= 2; node >= 1; node /= 2)
        unite(node);
}

void ExtentTree::unite(std::size_t node) {
    QELbox united = nodes_[2 * node];
    united |= nodes_[2 * node + 1];
    nodes_[node] = united;
}

const QELbox& ExtentTree::total() const { return nodes_[1]; }

} // namespace QuorViz
