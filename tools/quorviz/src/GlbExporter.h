#pragma once
#include <QELVizCore/Renderer.h>
#include <QELVizCore/SceneBuilder.h>
#include <string>

namespace QuorVizTool {

/// The scene as a binary glTF 2.0 file (GLB), in memory. Every scene node becomes a glTF node
/// of the same name and place in the hierarchy; its items become the primitives of one mesh:
/// triangles (POSITION, NORMAL where the item has unit normals, indices), polylines as
/// LINE_STRIP, points as POINTS. One material per distinct colour (alpha blend when alpha is
/// below 255, double-sided). Node extras hold "kind", "id" (decimal text: ids are 64-bit),
/// "entity_type", the "entity_id" and "tooltip" that `renderer` gives for the node, and
/// "color" for entity nodes. The top-level nodes turn the model's +Z up into glTF's +Y up.
/// `renderer` is asked for conversions and tooltips only.
std::string ExportGlb(const QELVizCore::SceneBuilder& scene, QELVizCore::ARenderer& renderer);

} // namespace QuorVizTool
