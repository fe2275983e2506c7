#pragma once
#include "ModelData.h"
#include <string>

namespace QuorVizTool {

/// What makes a body's geometry in its own frame, as text: bodies of equal keys are built
/// alike by the kernel and differ only by their transforms (a part placed many times). Empty
/// for kinds that are no body. Colours, names and ids are not part of it.
std::string ShapeKey(const EntityData& data);

/// The same for one body of a "cad" entity: placements of one part share its shape.
std::string CadBodyShapeKey(const CadBody& body);

} // namespace QuorVizTool
