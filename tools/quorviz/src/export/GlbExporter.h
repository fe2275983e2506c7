#pragma once
#include <QELVizCore/Renderer.h>
#include <QELVizCore/SceneBuilder.h>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace QuorVizTool {

/// The names the model file gives its entities, by the tag the scene shows for them.
using EntityNames = std::unordered_map<std::uint64_t, std::string>;

/// The scene as a binary glTF 2.0 file (GLB), in memory, compact for large scenes while every
/// face, edge and vertex stays traceable (docs/GLB.md describes the layout for viewer authors):
/// - geometry merged per material into one mesh: triangles (NORMAL only where a face is
///   curved), LINES for polylines, POINTS for points, each vertex with a feature id
///   (`_FEATURE_ID_0`, EXT_mesh_features);
/// - a feature table in the file's extras: per feature (a scene node holding geometry) its
///   outline node, render id, entity id and tooltip;
/// - an outline of empty nodes: the scene's top nodes and containers, and one node per shown
///   top-level entity, named after `names` (else the scene's name and tag).
/// One material per distinct colour (alpha blend below 255, double-sided); the model's +Z up
/// becomes glTF's +Y up. Ids equal to the part id (the host model's address) are written
/// "part", so the same model gives the same bytes. `renderer` is asked for conversions and
/// tooltips only. Throws OutputError when the scene holds more features than a float feature
/// id can count exactly (2^24).
std::string ExportGlb(const QELVizCore::SceneBuilder& scene, QELVizCore::ARenderer& renderer, const EntityNames& names);

} // namespace QuorVizTool
