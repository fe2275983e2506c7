#pragma once
#include <cstddef>
#include <cstdint>

namespace QuorVizFuzz {

/// Fuzz input read as a stream of decisions. Past the end every read gives zero, so any input,
/// the empty one included, describes a complete (if small) run.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte();
    bool Flag() { return (Byte() & 1) != 0; }
    /// 0 .. count - 1 (0 for a count of 0).
    std::size_t Pick(std::size_t count);
    /// A length: mostly 1/16 .. 15, sometimes an edge value (0, negative, tiny, huge, not finite).
    double Size();
    /// A coordinate: mostly -15 .. 14.875 in steps of 1/8, sometimes an edge value.
    double Coordinate();
    /// A colour component or transparency: mostly 0 .. 1, sometimes outside it or not finite.
    double Unit();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

} // namespace QuorVizFuzz
