#pragma once
#include "Export.h"
#include <QELVizCore/Color.h>

class ENTITY;

namespace QuorViz {

/// Refines `color` in place with the entity's own rgb colour (red, green, blue) and its
/// material transparency (alpha), each only when the entity has it. Components are clamped to
/// 0..1 before c * 255 is truncated. Returns whether the entity has an rgb colour (false for
/// null, `color` untouched). Reads the entity only: any thread that may read the model.
QUORVIZ_API bool getEntityRGBAColor(ENTITY* entity, QELVizCore::RGBAColor& color);

} // namespace QuorViz
