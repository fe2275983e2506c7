#pragma once
#include "GeometryItems.h"
#include "SceneBuilder.h"
#include <string>

namespace QELVizCore {

/// Test knobs of a scene builder (SceneBuilder::TestKnobs): make contexts refuse to open or
/// GetCurrentRenderId fail. A refused context is not OK and changes nothing.
struct SceneBuilder::Knobs {
    int refuseKind = -1;             ///< a NodeKind value (as int) whose contexts do not open; -1 none
    bool refuseConstruction = false; ///< construction contexts do not open
    std::string refuseName;          ///< contexts of this name (UTF-8) do not open; empty none
    int refuseAfter = -1;            ///< node opens allowed before every further one is refused; -1 none
    bool failCurrentRenderId = false;
};

/// Faults of a geometry item factory (AGeometryItemFactory::SetFault): every further call for
/// the kind comes back null (ReturnNull), throws std::runtime_error("CreateMesh failed" and so
/// on: ThrowStd) or throws a non-standard exception (an int: ThrowOther), until cleared.
enum class AGeometryItemFactory::Fault : int { None, ReturnNull, ThrowStd, ThrowOther };

} // namespace QELVizCore
