#pragma once
#include <QELVizCore/Renderer.h>
#include <QELVizCore/SceneBuilder.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace QuorVizTool {

/// The names the model file gives its entities, by the tag the scene shows for them.
using EntityNames = std::unordered_map<std::uint64_t, std::string>;

/// A body that is a placed copy of a shape: bodies of one `shape` hold the same geometry in
/// their own frames, and `matrix` (columns: the frame's x, y and z axes, then its origin, in
/// model coordinates) places this one.
struct BodyPlacement {
    std::uint64_t shape = 0;
    double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};
/// Placements by the tag the scene shows for the body.
using BodyPlacements = std::unordered_map<std::uint64_t, BodyPlacement>;

/// The scene as a binary glTF 2.0 file (GLB), in memory, compact for large scenes while every
/// face, edge and vertex stays traceable (the README describes the layout for viewer authors):
/// - geometry merged per opacity and shape into one mesh (GlbGeometry): triangles (NORMAL only
///   where a face is curved), LINES for polylines, POINTS for points, each vertex with a
///   feature id (`_FEATURE_ID_0`, EXT_mesh_features) and colour;
/// - a feature table in the file's extras: per feature (a scene node holding geometry) its
///   render id, entity id and tooltip, written as runs of features whose ids count up;
/// - an outline of empty nodes: the scene's top nodes and containers, and one node per shown
///   top-level entity, named after `names` (else the scene's name and tag);
/// - bodies that `placements` names copies of one shape, when their geometry is that large
///   (kInstanceVertices) and is the same in their frames, written once and drawn by their
///   outline nodes (a mesh and a matrix each), with feature ids counted from the node's first.
/// One material per primitive (alpha blend below 255, double-sided); the model's +Z up becomes
/// glTF's +Y up. Ids equal to the part id (the host model's address) are written
/// "part", so the same model gives the same bytes. `renderer` is asked for conversions and
/// tooltips only. Throws OutputError when the scene holds more features than a float feature
/// id can count exactly (2^24).
std::string ExportGlb(const QELVizCore::SceneBuilder& scene, QELVizCore::ARenderer& renderer, const EntityNames& names,
                      const BodyPlacements& placements = {});

/// The fewest vertices a body must hold to be written once for all its copies: smaller ones
/// are merged with the rest, where a node and its draw calls would cost more than they save.
constexpr std::size_t kInstanceVertices = 256;

} // namespace QuorVizTool
