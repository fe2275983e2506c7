#pragma once
#include "Export.h"
#include <QELVizCore/Color.h>
#include <vector>

class ENTITY;

namespace QuorViz {

/// Refines `color` in place with the entity's own rgb colour (red, green, blue) and its
/// material transparency (alpha), each only when the entity has it. Components are clamped to
/// 0..1 before c * 255 is truncated. Returns whether the entity has an rgb colour.
QUORVIZ_API bool getEntityRGBAColor(ENTITY* entity, QELVizCore::RGBAColor& color);

/// Empties `out`, reserves 3 * count and appends the 3 * count doubles narrowed to float.
QUORVIZ_API void copyCoordinatesToFloats(int count, const double* coordinates, std::vector<float>& out);

} // namespace QuorViz
