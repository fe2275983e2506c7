#pragma once
#include "Export.h"
#include <vector>

namespace QuorViz {

/// Empties `out`, reserves 3 * count and appends the 3 * count doubles of `coordinates` (x, y,
/// z per vertex, as a facet body's face mesh keeps them) narrowed to float, in order. A null
/// array or a count below 1 leaves `out` empty. Any thread; `out` is the caller's.
QUORVIZ_API void copyCoordinatesToFloats(int count, const double* coordinates, std::vector<float>& out);

} // namespace QuorViz
