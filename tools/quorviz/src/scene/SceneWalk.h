#pragma once
#include <QELVizCore/Ids.h>
#include <QELVizCore/SceneNode.h>
#include <functional>

namespace QuorVizTool {

/// Calls `visit` for every node of a scene tree below its invisible root, parents before
/// children, children in order, with the node's render id (leading value 0, the node ids
/// from the top-level node down) and its depth (0 for top-level nodes).
void WalkScene(
    const QELVizCore::SceneNode& root,
    const std::function<void(const QELVizCore::SceneNode& node, const QELVizCore::RenderId& path, int depth)>& visit);

/// Calls `visit` for the nodes below the invisible root, parents before children, children in
/// order, and descends into a node's children only where `visit` returns true. Builds no render
/// ids, so a search that needs none (the body-level nodes, a node's first item) stays cheap on
/// large scenes.
void VisitScene(const QELVizCore::SceneNode& root, const std::function<bool(const QELVizCore::SceneNode& node)>& visit);

/// The id of the first "PART" container of the scene (the renderer's part id), or 0.
std::uint64_t FindPartId(const QELVizCore::SceneNode& root);

} // namespace QuorVizTool
