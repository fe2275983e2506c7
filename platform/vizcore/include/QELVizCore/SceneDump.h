#pragma once
#include "SceneNode.h"
#include <string>

namespace QELVizCore {

/// Text dump of a subtree, one node a line, two spaces of indent per depth, children in the
/// order they were opened:
///   NAME [KIND id=ID]   KIND: scene, container (adds " type=T"), body, group (no id, adds
///   " type=T"), entity (adds " color=R,G,B,A", then " flag=false" when its context's boolean
///   was false)
/// then each item one indent deeper:
///   - mesh id=ID vertices=N triangles=T normals=yes|no color=R,G,B,A   (" flags=F" before the
///     colour when the mesh was made with flags other than 1)
///   - polyline id=ID points=N color=R,G,B,A (x,y,z) ...   (points listed when at most 8)
///   - point id=ID at=(x,y,z) color=R,G,B,A
/// Floats print with %g. `node` itself is the first line; SceneBuilder::Dump leaves out the
/// invisible root and dumps its children at depth 0.
std::string DumpNode(const SceneNode& node, int depth = 0);

} // namespace QELVizCore
