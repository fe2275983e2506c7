#pragma once
#include "Export.h"
#include <cstdint>

class ENTITY;

namespace QuorViz {

/// The tag by which the renderers name an entity in the scene: the value of its id attribute
/// when it has one, otherwise its kernel id plus 1 (so that no tag is 0).
QUORVIZ_API std::uint64_t entityTag(ENTITY* entity);

} // namespace QuorViz
