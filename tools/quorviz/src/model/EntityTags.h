#pragma once
#include <cstdint>

class ENTITY;

namespace QuorVizTool {

/// The tag by which the renderer names an entity in the scene: the value of its id attribute
/// when it has one, otherwise its kernel id plus 1.
std::uint64_t EntityTag(ENTITY* entity);

} // namespace QuorVizTool
