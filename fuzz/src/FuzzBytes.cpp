/*
 * Turns input bytes into choices and numbers, one byte per value. In the three number readers the
 * highest byte values select from an edge table and the rest map linearly onto the ordinary range.
 */
#include "FuzzBytes.h"
#include <limits>

namespace QuorVizFuzz {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// Values at the edges of what the kernel accepts, and beyond.
constexpr double kEdgeValues[16] = {0.0,  -1.0, 1e-9, 1e-6,   1e-3, 1e3,       1e6,        1e9,
                                    1e12, 1e30, -0.0, 5e-324, kNaN, kInfinity, -kInfinity, 1e300};

constexpr double kUnitEdges[8] = {-0.5, 1.5, kNaN, kInfinity, -kInfinity, 2.0, -0.0, 1e300};

} // namespace

std::uint8_t FuzzBytes::Byte() { return next_ < size_ ? data_[next_++] : 0; }

// A count of 0 returns before Byte() is called, so it consumes no input.
std::size_t FuzzBytes::Pick(std::size_t count) { return count == 0 ? 0 : Byte() % count; }

double FuzzBytes::Size() {
    const std::uint8_t b = Byte();
    // 0x00 gives 1/16 and 0xEF gives 15; 0xF1 takes entry 1, -1.0.
    return b < 0xF0 ? (b + 1) / 16.0 : kEdgeValues[b & 0x0F];
}

double FuzzBytes::Coordinate() {
    const std::uint8_t b = Byte();
    return b < 0xF0 ? (static_cast<int>(b) - 120) / 8.0 : kEdgeValues[b & 0x0F];
}

double FuzzBytes::Unit() {
    const std::uint8_t b = Byte();
    // 0xF7 is 247 and gives exactly 1.0; the eight values above it index kUnitEdges.
    return b < 0xF8 ? b / 247.0 : kUnitEdges[b & 0x07];
}

} // namespace QuorVizFuzz
